#pragma once
// Decoders for the image files the textures are made from. Every decoder reads through a
// ByteCursor and treats its input as untrusted: a corrupt, truncated or unsupported file
// gives false and a short reason, never a read outside the block.

#include <cstddef>
#include <string>

#include "Platform/d3dx/ImageTypes.h"
#include "Platform/common/ByteCursor.h"

bool DecodeJpeg(ByteCursor data, DecodedImage& out, std::string& error);
bool DecodePng(ByteCursor data, DecodedImage& out, std::string& error);
bool DecodeTga(ByteCursor data, DecodedImage& out, std::string& error);
// A bitmap file starting with "BM", or a device-independent bitmap that starts directly
// with its information header (how bitmaps sit in the embedded store).
bool DecodeBmp(ByteCursor data, DecodedImage& out, std::string& error);
bool DecodeDds(ByteCursor data, DecodedImage& out, std::string& error);

// Recognises the format from the first bytes (TGA, which has no signature, last) and decodes.
bool DecodeImage(const void* data, std::size_t size, DecodedImage& out, std::string& error);
