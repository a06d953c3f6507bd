#pragma once
// Layout of the packed store blob written by Tools/storepack and read by the store runtime.
// All numbers little-endian.
//
//   magic "HVSTORE1" (8 bytes), u32 item count, then per item:
//     u32 kind number, u32 name number   (0 when the kind / name is a text)
//     u16 kind text length, u16 name text length   (0 when it is a number)
//     u32 data offset from the start of the blob, u32 data size
//     kind text bytes, name text bytes (upper case, no terminator)
//   item data, each block starting on a 16-byte boundary.

#include <cstdint>

namespace store_format {

inline constexpr char kMagic[8] = {'H', 'V', 'S', 'T', 'O', 'R', 'E', '1'};
inline constexpr std::uint32_t kDataAlignment = 16;
inline constexpr std::uint32_t kMaxNumber = 0xFFFF;  // numbers are 16-bit, as MAKEINTRESOURCE's

}  // namespace store_format
