/*
 * Sets text with FreeType: Font::Open creates a library and face owned by Impl, Measure sums glyph
 * advances into a width, and Render rasterises each glyph into a coverage Field and an order Field
 * of that width. DrawText and DrawTextCentred fetch fonts through a per-style cache, render, and
 * paint the coverage with Blend. Render calls Measure first: the mask width comes from it, and
 * Measure also sets the face's pixel size that Render's glyph loads then use.
 */
#include "Content/Art/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <vector>

#include "Content/Art/Draw.h"

namespace art {

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face belongs to the library, so it is released first.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// Decodes UTF-8 into code points; malformed bytes become '?'.
std::vector<unsigned> CodePoints(std::string_view text) {
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            out.push_back(((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu));
            i += 2;
        } else {
            out.push_back('?');
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string FontPath(FontStyle style) {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    switch (style) {
        case FontStyle::Sans: return dir + "DejaVuSans.ttf";
        case FontStyle::SansBold: return dir + "DejaVuSans-Bold.ttf";
        case FontStyle::Serif: return dir + "DejaVuSerif.ttf";
        case FontStyle::SerifBold: return dir + "DejaVuSerif-Bold.ttf";
        case FontStyle::Mono: return dir + "DejaVuSansMono.ttf";
    }
    return dir + "DejaVuSans.ttf";
}

Font::Font(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) return nullptr;
    if (FT_New_Face(impl->library, path.c_str(), 0, &impl->face) != 0) {
        // Clearing the face keeps ~Impl from releasing it; the library is still released when impl
        // goes out of scope.
        impl->face = nullptr;
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

int Font::Measure(std::string_view text, int pixelSize) {
    FT_Face face = m_impl->face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1, pixelSize))) != 0) return 0;
    long pen = 0;
    for (unsigned cp : CodePoints(text)) {
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) continue;
        pen += face->glyph->advance.x;
    }
    // Advances are in 1/64 pixel; adding 63 rounds up, so 640 gives 10 and 641 gives 11.
    return static_cast<int>((pen + 63) / 64);
}

TextMask Font::Render(std::string_view text, int pixelSize) {
    const int width = Measure(text, pixelSize);
    // A quarter extra leaves room below the baseline at row pixelSize: size 32 gives 40 rows, 8
    // under the baseline.
    const int height = pixelSize * 5 / 4;
    // Order starts at 1, so pixels no glyph covers come last.
    TextMask mask{Field(width, height), Field(width, height, 1.0f)};
    FT_Face face = m_impl->face;
    const std::vector<unsigned> points = CodePoints(text);
    const float glyphs = static_cast<float>(std::max<std::size_t>(1, points.size()));
    long pen = 0;
    for (std::size_t g = 0; g < points.size(); ++g) {
        if (FT_Load_Char(face, points[g], FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const int ox = static_cast<int>(pen / 64) + slot->bitmap_left;
        const int oy = pixelSize - slot->bitmap_top;
        const int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                const int px = ox + x, py = oy + y;
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const float c = static_cast<float>(bm.buffer[y * bm.pitch + x]) / 255.0f;
                if (c <= 0.0f) continue;
                float& cov = mask.coverage.at(px, py);
                // Where glyphs overlap, the stronger coverage wins and sets the order.
                if (c > cov) {
                    cov = c;
                    // Inside a glyph the writing runs left to right, with a slight
                    // top-to-bottom lean so a vertical stroke is drawn downwards.
                    const float local = (static_cast<float>(x) + 0.25f * static_cast<float>(y)) /
                                        (static_cast<float>(bw) + 0.25f * static_cast<float>(bh) + 1.0f);
                    // Glyph g of n spans g/n up to (g+1)/n because local stays below 1; in a
                    // three-glyph line the second glyph fills 1/3 up to just under 2/3.
                    mask.order.at(px, py) = (static_cast<float>(g) + local) / glyphs;
                }
            }
        pen += slot->advance.x;
    }
    return mask;
}

void DrawMask(Image& image, const Field& coverage, int x, int y, const Colour& colour) {
    for (int my = 0; my < coverage.height(); ++my)
        for (int mx = 0; mx < coverage.width(); ++mx) {
            const float c = coverage.at(mx, my);
            if (c > 0.0f) Blend(image, x + mx, y + my, colour, c);
        }
}

namespace {

Font* CachedFont(FontStyle style) {
    // A failed Open is stored as null too, so a missing font is not retried and later DrawText
    // calls return false.
    static std::map<FontStyle, std::unique_ptr<Font>> cache;
    auto it = cache.find(style);
    if (it == cache.end()) it = cache.emplace(style, Font::Open(FontPath(style))).first;
    return it->second.get();
}

}  // namespace

bool DrawText(Image& image, FontStyle style, int pixelSize, std::string_view text, int x, int y,
              const Colour& colour) {
    Font* font = CachedFont(style);
    if (!font) return false;
    DrawMask(image, font->Render(text, pixelSize).coverage, x, y, colour);
    return true;
}

bool DrawTextCentred(Image& image, FontStyle style, int pixelSize, std::string_view text, int cx,
                     int y, const Colour& colour) {
    Font* font = CachedFont(style);
    if (!font) return false;
    const TextMask mask = font->Render(text, pixelSize);
    // Centring uses the measured mask width: a 120-pixel mask at cx 320 is placed from x = 260.
    DrawMask(image, mask.coverage, cx - mask.coverage.width() / 2, y, colour);
    return true;
}

}  // namespace art
