#pragma once
// Pictures that carry text: exhibit labels, hall signs, the credit portraits and the three
// plaques the butterfly writes in.

#include <string_view>

#include "Content/Art/Image.h"
#include "Content/Museum/Exhibits.h"

namespace museum {

// 256 x 64 brass label naming an exhibit.
art::Image ExhibitLabel(const Exhibit& exhibit);
// 256 x 64 sign over a hall's entrance.
art::Image HallSign(std::string_view text);
// 256 x 256 portrait in a gold frame over a brass plaque naming handle and role.
art::Image Portrait(const Credit& credit, int index);
// 256 x 64 plaque whose alpha orders its reveal: 9 on the plate, rising from 10 to 255
// along the writing, glyph by glyph and left to right within a glyph.
art::Image ButterflyText(std::string_view line);
// The plain navy board the butterfly plaques are mounted on.
art::Image PlaqueBoard();
// Shown for a level texture that has no image: an unmistakable chequer.
art::Image MissingTexture();

}  // namespace museum
