// How a level texture name finds its image: in the store or beside the level on disk,
// ".jpg" before ".tga", and never outside the working directory.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "Code/BSP/qx_Bsp.h"
#include "Platform/system/Store.h"
#include "tests/support/TempDir.h"

namespace {

// One lookup case: the name put into the buffer and the buffer's expected contents afterwards.
struct Lookup {
    const char* name;
    const char* expected;  // the name after the lookup
};

// Copies the name into a zeroed 64-byte buffer, always leaving a terminator, then lets the disk or
// store lookup append an extension in place. The 64 bytes are the field size the last test depends
// on.
std::string Looked(QX_BSP& level, const char* name, bool fromDisk) {
    char buffer[64] = {};
    std::strncpy(buffer, name, sizeof buffer - 1);
    if (fromDisk) {
        level.FindTextureFileExtension(buffer);
    } else {
        level.FindTextureExtension(buffer);
    }
    return buffer;
}

}  // namespace

TEST(TextureLookup, StoreImagesAreFoundWithoutRegardToCaseJpgFirst) {
    // Store names are uppercase while the lookups use lowercase. BOTH has both images and must
    // resolve to .jpg. The item under kind BINARY must be ignored.
    RegisterStoreItem("BSP_TEXTURE", "TEXTURES/LOOKUP/BOTH.JPG", "j", 1);
    RegisterStoreItem("BSP_TEXTURE", "TEXTURES/LOOKUP/BOTH.TGA", "t", 1);
    RegisterStoreItem("BSP_TEXTURE", "TEXTURES/LOOKUP/PLAQUE.TGA", "t", 1);
    RegisterStoreItem("BINARY", "TEXTURES/LOOKUP/OTHERKIND.JPG", "j", 1);
    auto level = std::make_unique<QX_BSP>();
    const Lookup cases[] = {
        {"textures/lookup/both", "textures/lookup/both.jpg"},
        {"textures/lookup/plaque", "textures/lookup/plaque.tga"},
        {"textures/common/caulk", "textures/common/caulk"},
        {"textures/lookup/otherkind", "textures/lookup/otherkind"},
    };
    for (const Lookup& c : cases) EXPECT_EQ(Looked(*level, c.name, false), c.expected) << c.name;
}

TEST(TextureLookup, DiskImagesAreFoundBelowTheWorkingDirectoryOnly) {
    TempDir outside;
    outside.write("secret.jpg", "x");
    TempDir dir(true);
    std::filesystem::create_directories(dir.path() / "textures/museum");
    dir.write("textures/museum/both.jpg", "x");
    dir.write("textures/museum/both.tga", "x");
    dir.write("textures/museum/plaque.tga", "x");
    // A relative name that climbs out through a parent step, and an absolute name. Both point at a
    // real file, yet both must come back with no extension added.
    const std::string escape = "../" + outside.path().filename().string() + "/secret";
    const std::string absolute = (outside.path() / "secret").string();
    auto level = std::make_unique<QX_BSP>();
    // The cases expect relative names to resolve inside dir; a missing image leaves the name
    // unchanged.
    const Lookup cases[] = {
        {"textures/museum/both", "textures/museum/both.jpg"},
        {"textures/museum/plaque", "textures/museum/plaque.tga"},
        {"textures/museum/missing", "textures/museum/missing"},
        {escape.c_str(), escape.c_str()},
        {absolute.c_str(), absolute.c_str()},
    };
    for (const Lookup& c : cases) EXPECT_EQ(Looked(*level, c.name, true), c.expected) << c.name;
}

TEST(TextureLookup, NameThatFillsItsFieldGetsNoExtension) {
    TempDir dir(true);
    // 61 characters plus ".jpg" plus the terminator need 66 bytes, more than the 64-byte buffer,
    // so neither the disk lookup nor the store lookup may add the extension even though both
    // images exist.
    const std::string longName(61, 'a');
    dir.write(longName + ".jpg", "x");
    RegisterStoreItem("BSP_TEXTURE", (std::string(61, 'A') + ".JPG").c_str(), "j", 1);
    auto level = std::make_unique<QX_BSP>();
    EXPECT_EQ(Looked(*level, longName.c_str(), true), longName);
    EXPECT_EQ(Looked(*level, longName.c_str(), false), longName);
}
