#pragma once
// The party's pictures for the settings dialog and the program's icons: the emblem (a
// teal ring around a lighthouse whose orange beam crosses a wave) and the dialog's picture
// (the harbour warehouse by night under the party's name).

#include <cstdint>
#include <vector>

#include "Content/Art/Image.h"

namespace dialogart {

// The emblem on a transparent background, `size` pixels square.
art::Image PaintEmblem(int size);
// The dialog's picture (it is stretched over its frame, whatever its own size).
art::Image PaintDialogPicture(int width, int height);

}  // namespace dialogart
