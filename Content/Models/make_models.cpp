// Writes the meshes this folder generates, with their textures, into one folder:
//   make_models <output folder>
// "BUTT2.X" (text form) and "BUTTRFLY.TGA".

#include <cstdio>
#include <string>

#include "Content/Art/Encode.h"
#include "Content/Models/Butterfly.h"
#include "Content/Models/XFileWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_models <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string text = xfile::WriteXFileText(models::MakeButterfly());
    const art::Bytes mesh(text.begin(), text.end());
    const art::Bytes texture = art::EncodeTga(models::PaintButterflyTexture(), true);
    if (texture.empty() || !art::WriteFile(folder + "/BUTT2.X", mesh) ||
        !art::WriteFile(folder + "/BUTTRFLY.TGA", texture)) {
        std::fprintf(stderr, "make_models: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
