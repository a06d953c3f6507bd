#pragma once
// Every image the museum level names: its texture path, the extension its file carries and
// the recipe that paints it.

#include <functional>
#include <string>
#include <vector>

#include "Content/Art/Image.h"

namespace museum {

struct TextureSpec {
    std::string path;       // level texture name, lower case, without extension
    std::string extension;  // ".jpg" or ".tga"
    std::function<art::Image()> paint;

    std::string FileName() const { return path + extension; }
    // The store item name: the path with its extension, upper case.
    std::string StoreName() const;
};

// All textures with an image, in a fixed order.
const std::vector<TextureSpec>& MuseumTextures();
// The three level texture names that have no image ("noshader", caulk, hint).
const std::vector<std::string>& ImagelessTextures();

// Encodes a texture's picture in its file format (JPEG quality 90, or TGA with alpha).
std::vector<std::uint8_t> EncodeTexture(const TextureSpec& spec, const art::Image& image);

// The substitute image for textures without one ("NOTEX.JPG").
std::vector<std::uint8_t> EncodeMissingTexture();

}  // namespace museum
