#pragma once
// The pictures the textured exhibits draw: the rotozoomer's tile, the zoom's nested series,
// the flowing water, the crossfade's pair, the party flag, the fire strip and the
// scroller's font. Each painter is deterministic: the same picture on every build.

#include "Content/Art/Image.h"

namespace pictures {

// 128 x 128, tiling without a seam: a brass-rimmed compass rose on navy and teal.
art::Image RotozoomTile();

// The zoom's series: 14 pictures of 256 x 256, slot 0 the widest view; each slot shows the
// centre of the one before at twice the magnification.
constexpr int kZoomPictures = 14;
constexpr int kZoomSize = 256;
art::Image ZoomPicture(int slot);

// 256 x 256, tiling without a seam: caustic light on harbour water.
art::Image FlowPicture();

// 256 x 512: the harbour warehouse at night (upper half) over the same view at dusk (lower).
art::Image CrossfadePicture();

// 256 x 256: the party flag in sea-teal and signal orange.
art::Image PartyFlag();

// 256 x 64: the sine fire's strip, white-hot at the left (u = 0) to dark red at the right.
art::Image FireStrip();

// 256 x 256 with alpha: 16 x 16 cells of 16 x 16 texels, character code c in row c / 16 and
// column c % 16, each glyph fitted to the scroller's width of its code. White letters whose
// coverage is in the alpha channel. Empty when the font cannot be loaded.
art::Image FontAtlas();

}  // namespace pictures
