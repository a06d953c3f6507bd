/*
 * Turns image file bytes into a device texture. The bytes are decoded first; the texture's size,
 * format and level count are then planned against the device's largest texture side. The texture
 * is created and filled level by level, either by copying the file's compressed blocks or by
 * resampling texels through LevelSource. The disk-file and store entry points only fetch bytes and
 * hand them to the in-memory form, and the short forms supply defaults. On any failure the out
 * pointer is left null and a partly filled texture is released.
 */
#include "Platform/d3dx/d3dx9tex.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/d3dx/ImageDecoders.h"
#include "Platform/d3dx/TexturePlan.h"
#include "Platform/common/FileProblem.h"
#include "Platform/common/InputFile.h"

namespace {

// The utility library rejects files it would take minutes to decode; so do we, before
// reading one whole into memory.
constexpr DWORD kMaxImageFileBytes = 256u * 1024u * 1024u;

// Describes the decoded file itself (its size and its own level count), not the texture that was
// planned from it. Depth is 1 because only 2D textures are made.
D3DXIMAGE_INFO DescribeImage(const DecodedImage& image) {
    D3DXIMAGE_INFO info{};
    info.Width = image.width;
    info.Height = image.height;
    info.Depth = 1;
    info.MipLevels = static_cast<UINT>(image.levels.size());
    info.Format = FormatOfImage(image);
    info.ResourceType = D3DRTYPE_TEXTURE;
    info.ImageFileFormat = static_cast<D3DXIMAGE_FILEFORMAT>(image.fileKind);
    return info;
}

// Takes the smaller of the two limits, so the plan sees a single square bound. Returns 0 when the
// caps query fails.
UINT LargestTextureSide(IDirect3DDevice9* device) {
    D3DCAPS9 caps{};
    if (FAILED(device->GetDeviceCaps(&caps))) return 0;
    return std::min(caps.MaxTextureWidth, caps.MaxTextureHeight);
}

// The texels of each level in turn: level 0 resized from the image, the others either the
// file's own smaller levels (when the texture keeps the image's size) or filtered down from
// the level above.
class LevelSource {
public:
    LevelSource(const DecodedImage& image, const TexturePlan& plan, const TextureRequest& request)
        : m_image(image), m_plan(plan), m_request(request) {}

    // Must be called with level 0 first and then with each following level in turn, because
    // generated levels are resampled from m_previous. For example, with a 200x150 image planned as
    // 256x256, sameSize is false: level 0 is resampled to 256x256, and level 1 (128x128) is
    // filtered down from that picture.
    bool Next(UINT level, TexelPicture& out) {
        const UINT width = MipExtent(m_plan.width, level), height = MipExtent(m_plan.height, level);
        const bool sameSize = m_plan.width == m_image.width && m_plan.height == m_image.height;
        // Level 0 always comes from the image. The file's own smaller levels are used only when
        // the texture keeps the image's size, so their extents match the plan.
        if (level == 0 || (sameSize && level < m_image.levels.size())) {
            TexelPicture picture = ExpandLevel(m_image, level);
            // An empty picture means the level could not be expanded, and the caller reports
            // invalid data.
            if (picture.argb.empty()) return false;
            // The colour key is applied before resampling, so it is matched against the file's own
            // texel colours rather than filtered ones.
            ApplyColorKey(picture, m_request.colorKey);
            m_previous = Resample(picture, width, height, m_request.filter);
        } else {
            DWORD mipFilter = m_request.mipFilter;
            // D3DX_DEFAULT has low byte 0xFF, which is above BOX, so it becomes a box filter. NONE
            // becomes POINT. The replacement value carries none of the request's flag bits.
            if ((mipFilter & 0xFF) == D3DX_FILTER_NONE || (mipFilter & 0xFF) > D3DX_FILTER_BOX ||
                (mipFilter & 0xFF) == 0) {
                // No filter named (or "none", which would leave the level empty): a box.
                mipFilter =
                    (mipFilter & 0xFF) == D3DX_FILTER_NONE ? D3DX_FILTER_POINT : D3DX_FILTER_BOX;
            }
            m_previous = Resample(m_previous, width, height, mipFilter);
        }
        // The picture is copied out, and m_previous stays as the source for the next level.
        out = m_previous;
        return true;
    }

private:
    // These are references, so a LevelSource must not outlive the image, plan and request it was
    // built from.
    const DecodedImage& m_image;
    const TexturePlan& m_plan;
    const TextureRequest& m_request;
    TexelPicture m_previous;
};

// Locks each level in full, writes it, and unlocks it, stopping at the first failure.
HRESULT FillTexture(IDirect3DTexture9* texture, const DecodedImage& image, const TexturePlan& plan,
                    const TextureRequest& request) {
    LevelSource source(image, plan, request);
    for (UINT level = 0; level < plan.levels; ++level) {
        TexelPicture picture;
        // In block-copy mode no texel picture is produced; the level's blocks go straight from the
        // image into the locked memory.
        if (!plan.copyBlocks && !source.Next(level, picture)) return D3DXERR_INVALIDDATA;
        D3DLOCKED_RECT locked{};
        HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
        if (FAILED(hr)) return hr;
        const bool written = plan.copyBlocks
                                 ? CopyBlocks(image, level, locked.pBits, locked.Pitch)
                                 : WriteTexels(picture, plan.format, locked.pBits, locked.Pitch);
        // Unlocks before the write result is checked, so a failed write never leaves a level
        // locked. A write failure is then reported ahead of an unlock failure.
        hr = texture->UnlockRect(level);
        if (!written) return D3DXERR_INVALIDDATA;
        if (FAILED(hr)) return hr;
    }
    return D3D_OK;
}

HRESULT CreateFromImage(IDirect3DDevice9* device, const DecodedImage& image,
                        const TextureRequest& request, DWORD usage, D3DPOOL pool,
                        D3DXIMAGE_INFO* srcInfo, IDirect3DTexture9** texture) {
    const TexturePlan plan = PlanTexture(image, request, LargestTextureSide(device));
    IDirect3DTexture9* created = nullptr;
    HRESULT hr = device->CreateTexture(plan.width, plan.height, plan.levels, usage, plan.format,
                                       pool, &created, nullptr);
    if (FAILED(hr)) return hr;
    hr = FillTexture(created, image, plan, request);
    // Releases the new texture when filling fails, so the caller never receives a half-filled one.
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    // srcInfo is written only on success.
    if (srcInfo) *srcInfo = DescribeImage(image);
    *texture = created;
    return D3D_OK;
}

}  // namespace

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size,
                                            UINT width, UINT height, UINT mipLevels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                            DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* /*palette*/,
                                            IDirect3DTexture9** texture) {
    // Nulling the out pointer first means every failure path below leaves it null.
    if (texture) *texture = nullptr;
    if (!device || !data || size == 0 || !texture) return D3DERR_INVALIDCALL;
    DecodedImage image;
    std::string error;
    if (!DecodeImage(data, size, image, error)) {
        // Records the decoder's message for the file-problem report before returning the generic
        // error.
        SetFileProblem(error);
        return D3DXERR_INVALIDDATA;
    }
    // Aggregate initialisation: the order of values must match the field order of TextureRequest.
    const TextureRequest request{width, height, mipLevels, format, filter, mipFilter, colorKey};
    return CreateFromImage(device, image, request, usage, pool, srcInfo, texture);
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                          IDirect3DTexture9** texture) {
    // Defaults: image-derived size rounded to a power of two, a full mip chain, the image's
    // format, default filters, managed pool, and a colour key of 0.
    return D3DXCreateTextureFromFileInMemoryEx(
        device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                     D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                     IDirect3DTexture9** texture) {
    if (texture) *texture = nullptr;
    if (!device || !path || !texture) return D3DERR_INVALIDCALL;
    InputFile file;
    DWORD size = 0;
    if (!file.Open(path) || !file.Size(size)) return D3DXERR_INVALIDDATA;
    // The limit is 268,435,456 bytes, so a 300 MB file is refused here without being read.
    if (size == 0 || size > kMaxImageFileBytes) {
        SetFileProblem(size == 0 ? "is empty" : "is larger than the 256 MB an image may have");
        return D3DXERR_INVALIDDATA;
    }
    std::vector<BYTE> bytes(size);
    // A short read is treated as damaged data, not as a smaller image.
    if (file.Read(bytes.data(), size) != size) return D3DXERR_INVALIDDATA;
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), size, width, height, mipLevels,
                                               usage, format, pool, filter, mipFilter, colorKey,
                                               srcInfo, palette, texture);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR path,
                                   IDirect3DTexture9** texture) {
    return D3DXCreateTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                        0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateTextureFromResourceExA(IDirect3DDevice9* device, HMODULE module, LPCSTR name,
                                         UINT width, UINT height, UINT mipLevels, DWORD usage,
                                         D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                         DWORD mipFilter, D3DCOLOR colorKey,
                                         D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                         IDirect3DTexture9** texture) {
    if (texture) *texture = nullptr;
    if (!device || !name || !texture) return D3DERR_INVALIDCALL;
    // Bitmaps are looked for first, then complete image files.
    HRSRC item = FindResourceA(module, name, RT_BITMAP);
    if (!item) item = FindResourceA(module, name, RT_RCDATA);
    if (!item) return D3DXERR_INVALIDDATA;
    const DWORD size = SizeofResource(module, item);
    // The returned pointer points into the loaded module and is never freed here.
    const void* data = LockResource(LoadResource(module, item));
    // A missing item, no data or a zero size all give D3DXERR_INVALIDDATA.
    if (!data || size == 0) return D3DXERR_INVALIDDATA;
    return D3DXCreateTextureFromFileInMemoryEx(device, data, size, width, height, mipLevels, usage,
                                               format, pool, filter, mipFilter, colorKey, srcInfo,
                                               palette, texture);
}

// Short form with the same defaults as D3DXCreateTextureFromFileInMemory.
HRESULT D3DXCreateTextureFromResourceA(IDirect3DDevice9* device, HMODULE module, LPCSTR name,
                                       IDirect3DTexture9** texture) {
    return D3DXCreateTextureFromResourceExA(
        device, module, name, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}
