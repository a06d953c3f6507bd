// Level textures and lightmaps: finding each texture's image in the store or on disk (".jpg"
// before ".tga", "NOTEX.JPG" when there is none), brightening the lightmaps by the gamma
// factor and writing them into 32-bit textures, and the all-white lightmap of unlit faces.

#include <windows.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Code/BSP/LevelPlatform.h"
#include "Code/BSP/qx_Bsp.h"
#include "Code/Core/DataBuffer.h"
#include "Code/Core/kvUtility.h"
#include "Platform/common/FileProblem.h"
#include "Platform/common/InputFile.h"

#include "Platform/d3dx/d3dx9tex.h"

namespace {

constexpr std::size_t kTextureNameSize = sizeof(BspTexture::name);
// The order sets the preference: a texture that has both images gets the ".jpg".
const char* const kImageExtensions[2] = {".jpg", ".tga"};

// Appends `extension` to the name in place when it fits in the name field.
bool AppendExtension(char* name, const char* extension) {
    const std::size_t length = std::strlen(name);
    // The sum must stay below the field size so the terminating zero fits; a name that is too long
    // is left without an extension.
    if (length + std::strlen(extension) >= kTextureNameSize) return false;
    std::strcat(name, extension);
    return true;
}

// Finds either extension anywhere in the name, not only at its end.
bool HasImageExtension(const char* name) {
    return std::strstr(name, ".jpg") != nullptr || std::strstr(name, ".tga") != nullptr;
}

// Only a regular file counts, and the probe never waits on what it finds: a pipe with no
// writer would hold a plain open forever. A candidate that exists but cannot be read is
// named with its reason, since its texture then falls back to the substitute.
bool FileOpensForReading(const std::string& path, const char* name) {
    const int fd = OpenRegularFileForReading(path.c_str());
    if (fd < 0) {
        const std::string reason = TakeFileProblem();
        // rfind from position 0 is a prefix test. Only reasons that start with "no such file" stay
        // silent, since a missing candidate is the usual case while the other extension is tried.
        if (reason.rfind("no such file", 0) != 0) kvFileProblem(name, reason.c_str());
        return false;
    }
    ::close(fd);
    return true;
}

// Falls back to "." when getcwd fails, for instance when the path does not fit the 4096-byte
// buffer.
std::string WorkingDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

HRESULT TextureFromMemory(const void* data, DWORD size, IDirect3DTexture9** texture) {
    return D3DXCreateTextureFromFileInMemory(g_d3d_device, data, size, texture);
}

HRESULT TextureFromFile(const char* path, IDirect3DTexture9** texture) {
    return D3DXCreateTextureFromFileA(g_d3d_device, path, texture);
}

HRESULT TextureFromResource(const char* name, IDirect3DTexture9** texture) {
    return D3DXCreateTextureFromResourceA(g_d3d_device, nullptr, name, texture);
}

// Writes RGB texels as blue, green, red, alpha rows `pitch` bytes apart.
void WriteLightmapTexels(const std::uint8_t* rgb, int width, int height, std::uint8_t* out,
                         INT pitch) {
    // rgb is read as width times height packed triplets; destination rows may be wider than width
    // * 4, so each row starts at its pitch.
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x, rgb += 3) {
            // A8R8G8B8 lies in memory as blue, green, red, alpha, so red and blue trade places and
            // alpha is opaque.
            row[x * 4 + 0] = rgb[2];
            row[x * 4 + 1] = rgb[1];
            row[x * 4 + 2] = rgb[0];
            row[x * 4 + 3] = 255;
        }
    }
}

}  // namespace

// Tries the name with each extension as a resource of type BSP_TEXTURE and appends the first one
// found. When none exists, or the extension does not fit, the name stays as it was.
void QX_BSP::FindTextureExtension(char* name) {
    for (const char* extension : kImageExtensions) {
        const std::string candidate = std::string(name) + extension;
        if (FindResourceA(nullptr, candidate.c_str(), "BSP_TEXTURE")) {
            AppendExtension(name, extension);
            return;
        }
    }
}

// Does the same search on disk; the probe uses the absolute path, while the texture is later
// loaded by the relative name.
void QX_BSP::FindTextureFileExtension(char* name) {
    // Names come from the level file: only paths below the working directory are looked at.
    if (!IsSafeTextureName(name)) return;
    const std::string directory = WorkingDirectory();
    for (const char* extension : kImageExtensions) {
        if (FileOpensForReading(directory + "/" + name + extension,
                                (std::string(name) + extension).c_str())) {
            AppendExtension(name, extension);
            return;
        }
    }
}

// Fills m_textures[j] from disk or from the program's resources. A name that ends up with an image
// extension is loaded as it is, including one that already carried it, such as "wall.jpg". A name
// without one gets the NOTEX.JPG resource. Returns false only when creating the texture fails,
// after an error box.
bool QX_BSP::LoadTextureImage(int j, char* name, bool fromDisk) {
    if (fromDisk) {
        FindTextureFileExtension(name);
    } else {
        FindTextureExtension(name);
    }
    // An unsafe name is never opened, even when it already carries an image extension.
    if (HasImageExtension(name) && (!fromDisk || IsSafeTextureName(name))) {
        HRESULT hr;
        if (fromDisk) {
            hr = TextureFromFile(name, &m_textures[j]);
        } else {
            CDataBuffer image;
            // The resource bytes are copied into a buffer and decoded from memory; a resource that
            // cannot be loaded counts as E_FAIL.
            hr = image.LoadFromResource(name, "BSP_TEXTURE")
                     ? TextureFromMemory(image.GetData(), image.GetSize(), &m_textures[j])
                     : E_FAIL;
        }
        if (FAILED(hr)) {
            if (fromDisk) kvFileProblem(name);
            kvErrorBox(
                "Failure to load texture in QX_BSP.\nThe exe may be corrupt, or video mode too "
                "aggressive.\n"
                "Please try again with lower resolution.",
                hr);
            return false;
        }
        return true;
    }
    kvLogText("Warning: Subsituted:", name, " texture with NOTEX.JPG:", "", "");
    const HRESULT hr = TextureFromResource("NOTEX.JPG", &m_textures[j]);
    if (FAILED(hr)) {
        kvErrorBox(
            "Failure to load default texture in QX_BSP.\nThe exe may be corrupt, or video mode too "
            "aggressive.\n"
            "Please try again with lower resolution.",
            hr);
        return false;
    }
    return true;
}

// Brightens rgb in place by m_fGamma, so the caller's bytes change, then creates a single-level
// managed 32-bit texture in m_lightmaps[i] and fills it. A failed create or lock is logged, shows
// an error box and returns its HRESULT.
HRESULT QX_BSP::CreateLightmapTexture(int i, std::uint8_t* rgb, int width, int height) {
    kvTrace("Entry:", __FILE__, "CreateLightmapTexture", __LINE__);
    // width * height * 3 is the byte count of the packed triplets.
    ChangeGamma(rgb, width * height * 3, m_fGamma);
    HRESULT hr =
        g_d3d_device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0,
                                    D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_lightmaps[i], nullptr);
    if (FAILED(hr)) {
        kvLog("QX_BSP::CreateLightmapTexture - Failed to create lightmap texture", hr);
        kvErrorBox(
            "Failure to create a light map texture.\nPlease try in a lower video resolution, new "
            "video card "
            "driver, and/or a different video card.\nThe application will now exit.",
            hr);
        return hr;
    }
    D3DLOCKED_RECT locked;
    hr = m_lightmaps[i]->LockRect(0, &locked, nullptr, D3DLOCK_NOSYSLOCK);
    if (FAILED(hr)) {
        kvLog("QX_BSP::Failed to lock the rect on lightmap texture", hr);
        kvErrorBox(
            "Failure to lock light map texture.\nProblem with Direct 3d or your video "
            "card!\nCritical "
            "Failure!\nApplication will now exit.",
            hr);
        return hr;
    }
    WriteLightmapTexels(rgb, width, height, static_cast<std::uint8_t*>(locked.pBits), locked.Pitch);
    m_lightmaps[i]->UnlockRect(0);
    kvTrace("Exit:", __FILE__, "CreateLightmapTexture", __LINE__);
    return hr;
}

// Makes m_lightmaps[i] pure white; since the level stages multiply by the lightmap, faces that use
// it show their texture at full strength.
HRESULT QX_BSP::CreateLightmapFullBrightTexture(int i, int width, int height) {
    kvTrace("Entry:", __FILE__, "CreateLightmapFullBrightTexture", __LINE__);
    HRESULT hr =
        g_d3d_device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0,
                                    D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_lightmaps[i], nullptr);
    if (FAILED(hr)) {
        kvLog("QX_BSP::CreateLightmapFullBrightTexture - Failed to create lightmap texture", hr);
        kvErrorBox(
            "Failure to create a full bright light map texture.\nPlease try in a lower video "
            "resolution, new "
            "video card \ndriver, and/or a different video card.\nThe application will now exit.",
            hr);
        return hr;
    }
    D3DLOCKED_RECT locked;
    hr = m_lightmaps[i]->LockRect(0, &locked, nullptr, D3DLOCK_NOSYSLOCK);
    if (FAILED(hr)) {
        kvLog("QX_BSP::Failed to lock the rect on full bright lightmap texture", hr);
        kvErrorBox(
            "Failure to lock light map on full bright texture.\nProblem with Direct 3d or your "
            "video card!\n"
            "Critical Failure!\nApplication will now exit.",
            hr);
        return hr;
    }
    // Only width * 4 bytes of each row are set; the padding up to the pitch is left as it is.
    for (int y = 0; y < height; ++y)
        std::memset(static_cast<std::uint8_t*>(locked.pBits) +
                        static_cast<std::ptrdiff_t>(y) * locked.Pitch,
                    255, static_cast<std::size_t>(width) * 4);
    m_lightmaps[i]->UnlockRect(0);
    kvTrace("Exit:", __FILE__, "CreateLightmapFullBrightTexture", __LINE__);
    return hr;
}
