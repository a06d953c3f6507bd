#pragma once
// Text set with FreeType in the DejaVu fonts: plaques, credits, signs, the scroller's font.

#include <memory>
#include <string>
#include <string_view>

#include "Content/Art/Image.h"

namespace art {

enum class FontStyle { Sans, SansBold, Serif, SerifBold, Mono };

// The installed font file of a style (fonts-dejavu-core).
std::string FontPath(FontStyle style);

// Coverage of a line of text, plus the order in which its pixels are written: 0 at the
// start of the first glyph, rising glyph by glyph and, inside a glyph, from left to right,
// up to 1 at the end of the last one.
struct TextMask {
    Field coverage;
    Field order;
};

class Font {
public:
    // Null when the file cannot be opened as a font.
    static std::unique_ptr<Font> Open(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Width in pixels of `text` (UTF-8, Latin-1 range) at `pixelSize`.
    int Measure(std::string_view text, int pixelSize);
    // Renders one line into a mask of exactly Measure() x (pixelSize * 5 / 4) pixels, the
    // baseline at pixelSize.
    TextMask Render(std::string_view text, int pixelSize);

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// Paints a mask onto a picture at (x, y) in `colour`.
void DrawMask(Image& image, const Field& coverage, int x, int y, const Colour& colour);

// Convenience: one line of text centred horizontally on cx with its top at y; false when
// the font cannot be loaded.
bool DrawTextCentred(Image& image, FontStyle style, int pixelSize, std::string_view text, int cx,
                     int y, const Colour& colour);
bool DrawText(Image& image, FontStyle style, int pixelSize, std::string_view text, int x, int y,
              const Colour& colour);

}  // namespace art
