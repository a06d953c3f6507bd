#pragma once
// The museum's colours: navy and teal shadows, brass and amber lights, off-white walls,
// dark oak, and the party's sea-teal and signal orange.

#include "Content/Art/Image.h"

namespace museum::palette {

inline art::Colour Navy() { return art::Hex(0x101A33); }
inline art::Colour DeepNavy() { return art::Hex(0x070C1C); }
inline art::Colour Teal() { return art::Hex(0x1FB5A8); }
inline art::Colour DarkTeal() { return art::Hex(0x0E4A4C); }
inline art::Colour Orange() { return art::Hex(0xF07830); }
inline art::Colour Brass() { return art::Hex(0xB08A3E); }
inline art::Colour LightBrass() { return art::Hex(0xE2C27A); }
inline art::Colour Amber() { return art::Hex(0xFFB84D); }
inline art::Colour OffWhite() { return art::Hex(0xE9E4D8); }
inline art::Colour Oak() { return art::Hex(0x4A2E1A); }
inline art::Colour DarkOak() { return art::Hex(0x2A180C); }
inline art::Colour Black() { return art::Hex(0x0B0B0E); }

}  // namespace museum::palette
