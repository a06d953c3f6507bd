#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "Code/Effects/Effect_Torpedo.h"
#include "Content/Art/Text.h"
#include "Content/Pictures/Pictures.h"

namespace pictures {

using namespace art;

namespace {

constexpr int kAtlas = 256;
constexpr int kCell = 16;
constexpr int kPixelSize = 13;
constexpr int kBaseline = 12;  // texel row of the baseline inside a cell

// FreeType's library and face, released together.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Draws the glyph of `code` (Latin-1) into its cell, squeezed or widened so that its advance
// is exactly `width` texels, and kept inside the first `width` columns of the cell.
void DrawGlyph(FT_Face face, unsigned code, int width, Field& coverage) {
    if (width <= 0 || FT_Load_Char(face, code, FT_LOAD_NO_BITMAP) != 0) return;
    const float advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    if (advance <= 0.0f) return;
    const float scale = static_cast<float>(width) / advance;
    FT_Matrix squeeze = {static_cast<FT_Fixed>(scale * 65536.0f), 0, 0, 0x10000};
    FT_Set_Transform(face, &squeeze, nullptr);
    const FT_Error error = FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT);
    FT_Set_Transform(face, nullptr, nullptr);
    if (error != 0) return;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    const int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
    // Ink that would spill over the advance is moved back inside it.
    int left = slot->bitmap_left;
    if (left + bw > width) left = width - bw;
    if (left < 0) left = 0;
    const int cellX = static_cast<int>(code % 16) * kCell, cellY = static_cast<int>(code / 16) * kCell;
    const int top = kBaseline - slot->bitmap_top;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const int cx = left + x, cy = top + y;
            if (cx < 0 || cy < 0 || cx >= std::min(width, kCell) || cy >= kCell) continue;
            const float c = static_cast<float>(bm.buffer[y * bm.pitch + x]) / 255.0f;
            float& cov = coverage.at(cellX + cx, cellY + cy);
            cov = std::max(cov, c);
        }
}

}  // namespace

Image FontAtlas() {
    Face f;
    if (FT_Init_FreeType(&f.library) != 0) return {};
    if (FT_New_Face(f.library, FontPath(FontStyle::SansBold).c_str(), 0, &f.face) != 0) {
        f.face = nullptr;
        return {};
    }
    if (FT_Set_Pixel_Sizes(f.face, 0, kPixelSize) != 0) return {};
    Field coverage(kAtlas, kAtlas);
    // Printable ASCII and the printable half of Latin-1; control codes stay empty.
    for (unsigned code = 33; code < 256; ++code) {
        if (code >= 127 && code < 161) continue;
        DrawGlyph(f.face, code, kTorpedoCharWidths.width[code], coverage);
    }
    // White letters, a touch warmer towards their feet, so the yellow tint has some depth.
    Image img(kAtlas, kAtlas, Colour{1, 1, 1, 0});
    for (int y = 0; y < kAtlas; ++y)
        for (int x = 0; x < kAtlas; ++x) {
            const float row = static_cast<float>(y % kCell) / kCell;
            const float k = 1.0f - 0.25f * row;
            img.at(x, y) = {k, k, k * 0.92f, coverage.at(x, y)};
        }
    return img;
}

}  // namespace pictures
