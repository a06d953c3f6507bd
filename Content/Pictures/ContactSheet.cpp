/*
 * Lays the items out row by row in a grid of 256-pixel cells, each with a 22-pixel label strip
 * below and 8-pixel gaps around. With 5 items in 3 columns, the sheet has 2 rows and measures 800
 * × 580.
 */
#include "Content/Pictures/ContactSheet.h"

#include <algorithm>

#include "Content/Art/Draw.h"
#include "Content/Art/Text.h"
#include "Content/Museum/Palette.h"

namespace pictures {

namespace pal = museum::palette;

namespace {

constexpr int kCell = 256;
constexpr int kGap = 8;
constexpr int kLabel = 22;

}  // namespace

art::Image ContactSheet(const std::vector<SheetItem>& items, int columns) {
    // A column count below 1 is taken as 1, so the row count never divides by zero.
    columns = std::max(1, columns);
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    art::Image sheet(kGap + columns * (kCell + kGap), kGap + rows * (kCell + kLabel + kGap), pal::Black());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        const int x = kGap + col * (kCell + kGap), y = kGap + row * (kCell + kLabel + kGap);
        art::FillRect(sheet, x, y, kCell, kCell, pal::DeepNavy());
        const art::Image& image = items[i].image;
        // Centred in its cell; alpha blends over the navy.
        art::Paste(sheet, image, x + (kCell - image.width()) / 2, y + (kCell - image.height()) / 2);
        art::DrawText(sheet, art::FontStyle::Sans, 13, items[i].label, x + 2, y + kCell + 3, pal::OffWhite());
    }
    return sheet;
}

}  // namespace pictures
