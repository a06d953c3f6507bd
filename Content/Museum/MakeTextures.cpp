// Paints every museum texture and writes it under the data folder by its path with its
// extension, plus the substitute image "NOTEX.JPG". The list must match the manifest the
// build registers in the store; a difference stops the build.
//
//   museum_textures <data folder> <manifest>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "Content/Art/Encode.h"
#include "Content/Museum/TextureCatalogue.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: museum_textures <data folder> <manifest>\n");
        return 2;
    }
    const std::string out = argv[1];
    std::set<std::string> manifest;
    std::ifstream list(argv[2]);
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') manifest.insert(line);
    std::set<std::string> catalogue;
    for (const auto& spec : museum::MuseumTextures()) catalogue.insert(spec.FileName());
    if (manifest != catalogue) {
        for (const auto& name : catalogue)
            if (!manifest.count(name)) std::fprintf(stderr, "museum_textures: %s is not in the manifest\n", name.c_str());
        for (const auto& name : manifest)
            if (!catalogue.count(name)) std::fprintf(stderr, "museum_textures: %s has no recipe\n", name.c_str());
        return 1;
    }
    for (const auto& spec : museum::MuseumTextures()) {
        const auto bytes = museum::EncodeTexture(spec, spec.paint());
        if (bytes.empty() || !art::WriteFile(out + "/" + spec.FileName(), bytes)) {
            std::fprintf(stderr, "museum_textures: cannot write %s\n", spec.FileName().c_str());
            return 1;
        }
    }
    if (!art::WriteFile(out + "/NOTEX.JPG", museum::EncodeMissingTexture())) {
        std::fprintf(stderr, "museum_textures: cannot write NOTEX.JPG\n");
        return 1;
    }
    return 0;
}
