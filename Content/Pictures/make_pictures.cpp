// Paints the pictures of the textured exhibits and writes them under the data folder by
// their store names, with a contact sheet of all of them and the scroller's text beside.
//
//   make_pictures <data folder>

#include <cstdio>
#include <string>
#include <vector>

#include "Code/Effects/Effect_Torpedo.h"
#include "Content/Art/Draw.h"
#include "Content/Art/Encode.h"
#include "Content/Pictures/ContactSheet.h"
#include "Content/Pictures/FileFormats.h"
#include "Content/Pictures/Pictures.h"

namespace {

// Quality passed to every JPEG encode below; the BMP, DDS and PNG outputs do not use it.
constexpr int kJpegQuality = 92;

// Writes one output as dir/name and reports only the name on failure. An empty encoding counts as
// a failure and writes nothing, so a picture that failed to encode leaves no empty file behind.
bool Write(const std::string& dir, const std::string& name, const art::Bytes& bytes) {
    if (bytes.empty() || !art::WriteFile(dir + "/" + name, bytes)) {
        std::fprintf(stderr, "make_pictures: cannot write %s\n", name.c_str());
        return false;
    }
    return true;
}

// The picture repeated twice each way at half size: shows that it tiles.
art::Image TiledPreview(const art::Image& tile) {
    // The canvas is twice the tile each way, so a 512-square tile gives 1024 square. Every pixel
    // is fetched through wrapped, so the second copy repeats the first. The resize to 256 square
    // then shows all four copies at once.
    art::Image out(tile.width() * 2, tile.height() * 2);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.at(x, y) = tile.wrapped(x, y);
    return art::Resize(out, 256, 256);
}

// Takes a square as wide as the image, from row top down. With top equal to the width it is the
// second square, so a picture twice as tall as wide splits into its upper and lower halves.
art::Image Half(const art::Image& image, int top) {
    art::Image out(image.width(), image.width());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.at(x, y) = image.at(x, top + y);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the folder, is accepted; anything else exits with 2, kept apart from
    // the 1 used for write and font failures.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures <data folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<pictures::SheetItem> sheet;
    // Every write's result is folded in with &=, so one failure does not stop the rest; the exit
    // code reports it at the end.
    bool ok = true;

    const art::Image roto = pictures::RotozoomTile();
    ok &= Write(dir, "ROTOZOOM.JPG", art::EncodeJpeg(roto, kJpegQuality));
    sheet.push_back({"ROTOZOOM.JPG (tiled 2x2)", TiledPreview(roto)});

    for (int slot = 0; slot < pictures::kZoomPictures; ++slot) {
        // The number in the name counts down from 25: slot 0 is MZOOM_25.JPG, slot 1 is
        // MZOOM_24.JPG, and so on for kZoomPictures slots.
        const std::string name = "MZOOM_" + std::to_string(25 - slot) + ".JPG";
        const art::Image zoom = pictures::ZoomPicture(slot);
        ok &= Write(dir, name, art::EncodeJpeg(zoom, kJpegQuality));
        sheet.push_back({name, zoom});
    }

    const art::Image flow = pictures::FlowPicture();
    ok &= Write(dir, "EFFECT_TEXTURE_FLOW.JPG", art::EncodeJpeg(flow, kJpegQuality));
    sheet.push_back({"EFFECT_TEXTURE_FLOW.JPG", flow});

    const art::Image cross = pictures::CrossfadePicture();
    ok &= Write(dir, "QX_CROSSFADE.JPG", art::EncodeJpeg(cross, kJpegQuality));
    // The sheet shows the crossfade as two separate squares, not as the whole picture.
    sheet.push_back({"QX_CROSSFADE.JPG (upper)", Half(cross, 0)});
    sheet.push_back({"QX_CROSSFADE.JPG (lower)", Half(cross, cross.width())});

    const art::Image flag = pictures::PartyFlag();
    ok &= Write(dir, "FLAG.BMP", pictures::EncodeDib(flag));
    sheet.push_back({"FLAG.BMP", flag});

    const art::Image fire = pictures::FireStrip();
    ok &= Write(dir, "FIRE.BMP", pictures::EncodeDib(fire));
    sheet.push_back({"FIRE.BMP", fire});

    const art::Image font = pictures::FontAtlas();
    // An empty atlas stops the run with 1 at once. The files written above stay, but FONT.DDS, the
    // text and the contact sheet are not written.
    if (font.empty()) {
        std::fprintf(stderr, "make_pictures: the font cannot be loaded\n");
        return 1;
    }
    ok &= Write(dir, "FONT.DDS", pictures::EncodeDdsArgb(font));
    sheet.push_back({"FONT.DDS", font});

    const std::string text = kTorpedoText;
    // The scroller's text is written byte for byte, without a terminating zero.
    ok &= Write(dir, "invitation.txt", art::Bytes(text.begin(), text.end()));
    // The sheet is built last, from every entry collected above in that order.
    ok &= Write(dir, "pictures_sheet.png", art::EncodePng(pictures::ContactSheet(sheet, 6), false));
    return ok ? 0 : 1;
}
