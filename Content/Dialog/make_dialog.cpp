// Writes the settings dialog's template, its picture and the program's icons into a folder:
//   make_dialog <out dir>
// dialog135.bin, picture137.jpg, icon1.bin (16x16), icon2.bin (32x32), icon3.bin (32x32),
// group101.bin (icons 1 and 2), group134.bin (icon 3); and for a Windows build's resource
// compiler the same dialog and icons as it takes them: dialog135.rc, icon101.ico, icon134.ico.

#include <cstdio>
#include <string>

#include "Content/Art/Encode.h"
#include "Content/Dialog/DialogArt.h"
#include "Content/Dialog/DialogScriptWriter.h"
#include "Content/Dialog/DialogTemplateWriter.h"
#include "Content/Dialog/IconWriter.h"
#include "Content/Dialog/LoaderDialog.h"

namespace {

// Sixteen colours of the party's palette for the icons.
const std::vector<std::uint32_t> kIconPalette = {
    0x000000, 0x0B1530, 0x14284A, 0x1B4A62, 0x0F5E5A, 0x127A73, 0x1FB5A8, 0x7FD8CF,
    0xF07830, 0xF0B040, 0xC8A050, 0x8A6A30, 0xF2EDE0, 0xFFFFFF, 0x808080, 0x404040,
};

bool Write(const std::string& path, const art::Bytes& bytes) {
    if (bytes.empty() || !art::WriteFile(path, bytes)) {
        std::fprintf(stderr, "make_dialog: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool Write(const std::string& path, const std::string& text) {
    return Write(path, art::Bytes(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_dialog <out dir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const art::Bytes icon16 = WriteIconImage(dialogart::PaintEmblem(16), kIconPalette);
    const art::Bytes icon32 = WriteIconImage(dialogart::PaintEmblem(32), kIconPalette);
    const bool ok =
        Write(dir + "/dialog135.bin", WriteDialogTemplate(LoaderDialogTemplate())) &&
        Write(dir + "/picture137.jpg",
              art::EncodeJpeg(dialogart::PaintDialogPicture(320, 246), 90)) &&
        Write(dir + "/icon1.bin", icon16) && Write(dir + "/icon2.bin", icon32) &&
        Write(dir + "/icon3.bin", icon32) &&
        Write(dir + "/group101.bin", WriteIconGroup({{16, std::uint32_t(icon16.size()), 1},
                                                     {32, std::uint32_t(icon32.size()), 2}})) &&
        Write(dir + "/group134.bin", WriteIconGroup({{32, std::uint32_t(icon32.size()), 3}})) &&
        Write(dir + "/dialog135.rc", WriteDialogScript(LoaderDialogTemplate(), 135)) &&
        Write(dir + "/icon101.ico", WriteIconFile({icon16, icon32}, {16, 32})) &&
        Write(dir + "/icon134.ico", WriteIconFile({icon32}, {32}));
    return ok ? 0 : 1;
}
