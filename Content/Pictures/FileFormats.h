#pragma once
// The two file formats of the pictures that are neither JPEG nor PNG: a device-independent
// bitmap as the store keeps bitmaps (the 40-byte information header first, no file header),
// and a DirectDraw surface of 32-bit A8R8G8B8 texels.

#include "Content/Art/Encode.h"
#include "Content/Art/Image.h"

namespace pictures {

// 24 bits a pixel, rows bottom-up, each padded to four bytes.
art::Bytes EncodeDib(const art::Image& image);
// One level, rows top-down, alpha kept.
art::Bytes EncodeDdsArgb(const art::Image& image);

}  // namespace pictures
