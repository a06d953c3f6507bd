// Writes the program's icon for the desktop's icon theme: the emblem the window and the
// settings dialog carry, painted at each size as a PNG with transparency.
//   make_icons <out dir> <size>...
// writes <out dir>/<size>x<size>/havrenna.png for each size.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Content/Art/Encode.h"
#include "Content/Dialog/DialogArt.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons <out dir> <size>...\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 512) {
            std::fprintf(stderr, "make_icons: %s is not a size from 16 to 512\n", argv[i]);
            return 2;
        }
        const std::string side = std::to_string(size);
        const std::string path = dir + "/" + side + "x" + side + "/havrenna.png";
        if (!art::WriteFile(path, art::EncodePng(dialogart::PaintEmblem(size), true))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
