// The exhibits' pictures as the build wrote them: sizes and formats the effects expect, a
// zoom series that really continues from one picture into the next, tiles without seams,
// and a font whose glyphs keep inside their advance widths.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Code/Effects/Effect_Torpedo.h"
#include "Platform/d3dx/ImageDecoders.h"

namespace {

// HAVRENNA_DATA_DIR overrides the built data directory. A missing or unreadable file gives an
// empty vector, which Load counts as a failure.
std::vector<std::uint8_t> ReadDataFile(const std::string& name) {
    const char* dir = std::getenv("HAVRENNA_DATA_DIR");
    std::ifstream file(std::string(dir ? dir : HAVRENNA_BUILT_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Picture {
    DecodedImage image;
    // This flag is false whenever the file was empty or could not be decoded; callers check it
    // before they read the image.
    bool ok = false;
    // Channel 0 blue, 1 green, 2 red, 3 alpha.
    int At(std::uint32_t x, std::uint32_t y, int channel) const {
        // Reads level 0, which holds four bytes per pixel in rows of width pixels. The caller must
        // keep x below width and y below height, because the index is not checked.
        return image.levels[0][(static_cast<std::size_t>(y) * image.width + x) * 4 + static_cast<std::size_t>(channel)];
    }
    double Luma(double x, double y) const {
        // Fractional coordinates are truncated to the pixel they fall in. The weights sum to 1, so
        // the result stays in 0..255.
        const auto ix = static_cast<std::uint32_t>(x), iy = static_cast<std::uint32_t>(y);
        return 0.3 * At(ix, iy, 2) + 0.59 * At(ix, iy, 1) + 0.11 * At(ix, iy, 0);
    }
};

Picture Load(const std::string& name) {
    Picture p;
    const std::vector<std::uint8_t> bytes = ReadDataFile(name);
    std::string error;
    // Empty input never reaches the decoder. Any failure is reported once here, so callers only
    // check ok and skip the picture.
    p.ok = !bytes.empty() && DecodeImage(bytes.data(), bytes.size(), p.image, error);
    EXPECT_TRUE(p.ok) << name << ": " << error;
    return p;
}

TEST(PictureFiles, SizesAndFormatsAreWhatTheEffectsRead) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        ImageFileKind kind;
    };
    const Case cases[] = {
        {"ROTOZOOM.JPG", 128, 128, ImageFileKind::JPG},
        {"MZOOM_25.JPG", 256, 256, ImageFileKind::JPG},
        {"MZOOM_12.JPG", 256, 256, ImageFileKind::JPG},
        {"EFFECT_TEXTURE_FLOW.JPG", 256, 256, ImageFileKind::JPG},
        {"QX_CROSSFADE.JPG", 256, 512, ImageFileKind::JPG},
        {"FLAG.BMP", 256, 256, ImageFileKind::DIB},
        {"FIRE.BMP", 256, 64, ImageFileKind::DIB},
        {"FONT.DDS", 256, 256, ImageFileKind::DDS},
    };
    for (const Case& c : cases) {
        const Picture p = Load(c.name);
        // A failed load has already been reported by Load, so its sizes and kind are not compared.
        if (!p.ok) continue;
        EXPECT_EQ(p.image.width, c.width) << c.name;
        EXPECT_EQ(p.image.height, c.height) << c.name;
        EXPECT_EQ(p.image.fileKind, c.kind) << c.name;
    }
    // Bitmaps as the store keeps them: the information header first, no file header.
    const std::vector<std::uint8_t> flag = ReadDataFile("FLAG.BMP");
    ASSERT_GE(flag.size(), 4u);
    // Reads the first four bytes as a little-endian 32-bit number. An information header starts
    // with its own size, 40, whereas a file that begins with a file header starts with the letters
    // BM.
    EXPECT_EQ(flag[0] | flag[1] << 8 | flag[2] << 16 | flag[3] << 24, 40);
    EXPECT_EQ(Load("FONT.DDS").image.layout, ImageLayout::ARGB32);
}

TEST(ZoomSeries, EachPictureContinuesTheCentreOfTheOneBefore) {
    // Picture k + 1 halved must match the middle 128 x 128 of picture k; a neighbour two
    // steps away, or the middle moved by a few pixels, must not.
    std::vector<Picture> series;
    // n counts down, so series[0] is MZOOM_25 and each following entry is the next step of the
    // dive, fourteen pictures in all.
    for (int n = 25; n >= 12; --n) series.push_back(Load("MZOOM_" + std::to_string(n) + ".JPG"));
    for (const Picture& p : series) ASSERT_TRUE(p.ok);
    // Shrinks inner to 128 x 128 by averaging 2 x 2 blocks, then compares it with the 128 x 128 of
    // outer starting at (64 + shift, 64). The result is the mean absolute luma difference per
    // pixel. With shift 6 the furthest column read is 64 + 127 + 6 = 197, still inside 256.
    auto difference = [&](const Picture& outer, const Picture& inner, int shift) {
        double sum = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                double halved = 0;
                for (int k = 0; k < 4; ++k) halved += inner.Luma(2 * x + (k & 1), 2 * y + (k >> 1));
                sum += std::fabs(outer.Luma(64 + x + shift, 64 + y) - halved / 4.0);
            }
        return sum / (128.0 * 128.0);
    };
    for (std::size_t k = 0; k + 1 < series.size(); ++k) {
        const double same = difference(series[k], series[k + 1], 0);
        EXPECT_LT(same, 9.0) << "slot " << k;
        // A wrong match must be clearly worse than the right one. For example, same = 4 requires
        // more than 9.
        EXPECT_GT(difference(series[k], series[k + 1], 6), same * 1.5 + 3.0) << "slot " << k;
        if (k + 2 < series.size()) {
            EXPECT_GT(difference(series[k], series[k + 2], 0), same * 1.5 + 3.0) << "slot " << k;
        }
    }
    // Not a flat picture anywhere in the dive.
    for (const Picture& p : series) {
        double mean = 0, square = 0;
        // Sampling every second pixel in both directions gives 128 x 128 samples. The standard
        // deviation, taken as the mean of squares minus the squared mean, must exceed 20 luma
        // levels.
        for (std::uint32_t y = 0; y < 256; y += 2)
            for (std::uint32_t x = 0; x < 256; x += 2) {
                mean += p.Luma(x, y);
                square += p.Luma(x, y) * p.Luma(x, y);
            }
        mean /= 128.0 * 128.0;
        EXPECT_GT(std::sqrt(square / (128.0 * 128.0) - mean * mean), 20.0);
    }
}

TEST(TiledPictures, RepeatWithoutASeam) {
    // Across the wrap-around edge neighbouring pixels differ no more than anywhere inside.
    for (const char* name : {"ROTOZOOM.JPG", "EFFECT_TEXTURE_FLOW.JPG"}) {
        const Picture p = Load(name);
        if (!p.ok) continue;
        const std::uint32_t w = p.image.width, h = p.image.height;
        double seam = 0, inside = 0;
        for (std::uint32_t i = 0; i < h; ++i) {
            // For each i this adds the right/left column pair at row i and the bottom/top row pair
            // at column i % w. The modulo keeps the column inside a picture that is taller than it
            // is wide.
            seam += std::fabs(p.Luma(w - 1, i) - p.Luma(0, i)) + std::fabs(p.Luma(i % w, h - 1) - p.Luma(i % w, 0));
            inside += std::fabs(p.Luma(w / 2 - 1, i) - p.Luma(w / 2, i)) +
                      std::fabs(p.Luma(i % w, h / 2 - 1) - p.Luma(i % w, h / 2));
        }
        // The seam may exceed the inside comparison by half of it, plus an allowance of two levels
        // per row.
        EXPECT_LT(seam, inside * 1.5 + 2.0 * h) << name;
    }
}

TEST(FontImage, GlyphsSitInsideTheirCellsWithinTheirWidths) {
    const Picture font = Load("FONT.DDS");
    ASSERT_TRUE(font.ok);
    for (unsigned code = 0; code < 256; ++code) {
        const unsigned width = kTorpedoCharWidths.width[code];
        int ink = 0, outside = 0;
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned x = 0; x < 16; ++x) {
                // Glyph cells are 16 x 16 pixels in a grid of 16 columns. Code 65, for example, is
                // in column 1 and row 4, so its cell spans pixels 16..31 by 64..79.
                const int alpha = font.At((code % 16) * 16 + x, (code / 16) * 16 + y, 3);
                if (alpha == 0) continue;
                (x < width ? ink : outside) += 1;
            }
        EXPECT_EQ(outside, 0) << "code " << code;
        // Codes 33..126 and 161..255 must have more than three covered pixels. The space, the
        // control codes and 127..160 must have none.
        const bool printable = (code > 32 && code < 127) || code > 160;
        if (printable) {
            EXPECT_GT(ink, 3) << "code " << code;
        } else {
            EXPECT_EQ(ink, 0) << "code " << code;
        }
    }
    // Letters are white; coverage is in the alpha.
    EXPECT_GT(font.At(65 % 16 * 16 + 4, 65 / 16 * 16 + 6, 2), 200);
}

}  // namespace
