// Writes the exhibits' meshes and pictures into one folder:
//   make_meshes <output folder>
// "TEAPOT.X", "DUCK.X", "GLENZ_INNER.X", "GLENZ_OUTER.X", "TUNNEL.X" (text form), "AMIGA.X"
// (compressed form), "VBALL.PNG", "TUNNEL_TEX.JPG", "TEXTURETUNNEL.JPG", "TUNNELLINES.JPG".

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Content/Art/Encode.h"
#include "Content/Meshes/AmigaBall.h"
#include "Content/Meshes/Duck.h"
#include "Content/Meshes/Glenz.h"
#include "Content/Meshes/Teapot.h"
#include "Content/Meshes/Tunnel.h"
#include "Content/Meshes/VectorBall.h"
#include "Content/Models/XFileWriter.h"

namespace {

// Converts the text form into bytes so text and compressed outputs fit the same list.
art::Bytes Text(const xfile::File& file) {
    const std::string text = xfile::WriteXFileText(file);
    return art::Bytes(text.begin(), text.end());
}

}  // namespace

// Exit codes: 2 for wrong usage, 1 for the first file that cannot be written, 0 when all files are
// written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_meshes <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // Every mesh and picture is built and encoded in memory before any file is written.
    const std::vector<std::pair<const char*, art::Bytes>> files = {
        {"TEAPOT.X", Text(meshes::MakeTeapot())},
        {"DUCK.X", Text(meshes::MakeDuck())},
        {"GLENZ_INNER.X", Text(meshes::MakeGlenzInner())},
        {"GLENZ_OUTER.X", Text(meshes::MakeGlenzOuter())},
        {"TUNNEL.X", Text(meshes::MakeTunnel())},
        {"AMIGA.X", xfile::WriteXFileCompressed(meshes::MakeAmigaBall())},
        {"VBALL.PNG", art::EncodePng(meshes::PaintVectorBall(), true)},
        {"TUNNEL_TEX.JPG", art::EncodeJpeg(meshes::PaintTunnelTexture(), 90)},
        {"TEXTURETUNNEL.JPG", art::EncodeJpeg(meshes::PaintTextureTunnelPicture(), 85)},
        {"TUNNELLINES.JPG", art::EncodeJpeg(meshes::PaintTunnelLines(), 85)},
    };
    for (const auto& [name, bytes] : files) {
        // An empty buffer counts as a failure, just like a failed write. Writing stops at the
        // first failure, and the files written before it stay in the folder.
        if (bytes.empty() || !art::WriteFile(folder + "/" + name, bytes)) {
            std::fprintf(stderr, "make_meshes: cannot write %s into %s\n", name, folder.c_str());
            return 1;
        }
    }
    return 0;
}
