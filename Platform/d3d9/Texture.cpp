/*
 * Texture builds one OpenGL texture with a clamped mip chain and, except for render targets, a
 * zero-filled CPU copy of every level. LockRect hands out a pointer into that copy, and UnlockRect
 * sends the whole level to OpenGL unless the lock was read-only. The upload path follows the
 * device's features: repacked texels when BGRA is missing, compressed upload when S3TC is present,
 * and CPU DXT decoding otherwise. Each Surface stands for one level, forwards its queries to its
 * texture and its references to its owner, and makes its framebuffer on first use. Destruction
 * deletes the surfaces' framebuffers before the texture and then invalidates the device's texture
 * state.
 */
#include "Platform/d3d9/Texture.h"

#include "Platform/d3d9/Device.h"
#include "Platform/d3d9/DxtDecoder.h"

// ---------------------------------------------------------------------------------------------
// Surface

Surface::Surface(Texture* texture, UINT level, IUnknown* owner, InternallyReferenced* internalOwner)
    : texture_(texture), level_(level), owner_(owner), internalOwner_(internalOwner) {}

Surface::~Surface() {
    // A zero name means Framebuffer was never called, so there is nothing to delete.
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
}

HRESULT Surface::GetDevice(IDirect3DDevice9** device) { return texture_->GetDevice(device); }

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) { return texture_->GetLevelDesc(level_, desc); }

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    return texture_->LockRect(level_, locked, rect, flags);
}

HRESULT Surface::UnlockRect() { return texture_->UnlockRect(level_); }

UINT Surface::Width() const { return texture_->LevelWidth(level_); }
UINT Surface::Height() const { return texture_->LevelHeight(level_); }

GLuint Surface::Framebuffer(GLuint depthStencil, unsigned generation, bool hasStencil) {
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               texture_->Name(), static_cast<GLint>(level_));
        // A fresh framebuffer has no depth attached, so a first call with (0, 0) correctly skips
        // the depth attach below.
        attachedDepth_ = 0;
        attachedGeneration_ = 0;
    }
    // Either a different name or a newer generation forces a re-attach: depth 5 of generation 1
    // followed by depth 5 of generation 2 re-attaches, because the second buffer reused the name.
    if (attachedDepth_ != depthStencil || attachedGeneration_ != generation) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        // Without stencil the depth-stencil point is cleared to 0 first, so a stencil buffer
        // attached earlier does not stay bound alongside the new depth-only buffer.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  hasStencil ? depthStencil : 0);
        if (!hasStencil)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      depthStencil);
        attachedDepth_ = depthStencil;
        attachedGeneration_ = generation;
    }
    return framebuffer_;
}

// When no framebuffer exists yet, one is made with no depth; Framebuffer(0, 0) on a new
// framebuffer makes no renderbuffer calls.
GLuint Surface::ColourFramebuffer() { return framebuffer_ ? framebuffer_ : Framebuffer(0, 0); }

// ---------------------------------------------------------------------------------------------
// Texture

Texture::Texture(Device* device, const FormatInfo& format, DWORD usage, D3DPOOL pool,
                 bool deviceOwned)
    : DeviceChild(device, !deviceOwned),
      device_(device),
      format_(&format),
      usage_(usage),
      pool_(pool) {}

Texture::~Texture() {
    // Activated first so that the deletes below act on this device's context.
    device_->Activate();
    levels_.clear();  // the surfaces' framebuffers go first
    if (name_) glDeleteTextures(1, &name_);
    device_->InvalidateTextures();  // its name may come back for another texture
}

HRESULT Texture::Create(Device* device, UINT width, UINT height, UINT levels, DWORD usage,
                        D3DFORMAT format, D3DPOOL pool, bool deviceOwned, Texture** texture) {
    // From here on, every failure leaves *texture null.
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const FormatInfo* info = FindFormat(format);
    if (!info) return D3DERR_INVALIDCALL;
    const UINT limit = static_cast<UINT>(device->Features().maxTextureSize);
    if (width == 0 || height == 0 || width > limit || height > limit) return D3DERR_INVALIDCALL;
    // A render target needs a renderable format in the default pool; any other pool is refused.
    if ((usage & D3DUSAGE_RENDERTARGET) && (!info->renderable || pool != D3DPOOL_DEFAULT))
        return D3DERR_INVALIDCALL;
    if (!device->Activate()) return D3DERR_DRIVERINTERNALERROR;

    Texture* created = new Texture(device, *info, usage, pool, deviceOwned);
    const HRESULT hr = created->Allocate(width, height, levels, deviceOwned);
    // The half-made texture is released and Allocate's error is passed on, so *texture stays null.
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT Texture::Allocate(UINT width, UINT height, UINT levels, bool deviceOwned) {
    const UINT fullChain = FullMipCount(width, height);
    // A request of 0 or above the full chain is clamped to it: with a full chain of 9, levels 12
    // gives 9 and levels 3 gives 3.
    const UINT count = (levels == 0 || levels > fullChain) ? fullChain : levels;
    // Render targets get no CPU copy, so their levels have empty bytes and LockRect refuses them.
    const bool keepCopy = !IsRenderTarget();
    DiscardPendingGlErrors();  // the check at the end answers for this texture alone
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Capping the max level at the allocated count keeps a partial chain complete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(count - 1));
    // Without swizzles (WebGL 2 has none) the internal formats of opaque formats have no alpha
    // (or a set alpha bit) anyway.
    const GlFeatures& features = device_->Features();
    if (format_->opaque && features.Has(GlFeature::TextureSwizzle))
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);

    const bool repack = !features.Has(GlFeature::BgraTexels);
    const bool decodeOnCpu = format_->compressed && !features.Has(GlFeature::S3tc);
    levels_.resize(count);
    UINT w = width, h = height;
    for (UINT level = 0; level < count; ++level) {
        Level& l = levels_[level];
        l.width = w;
        l.height = h;
        if (keepCopy) l.bytes.assign(LevelBytes(*format_, w, h), 0);
        // Back-buffer surfaces hand their references to the device; every other surface hands them
        // to this texture.
        IUnknown* owner =
            deviceOwned ? static_cast<IUnknown*>(device_) : static_cast<IUnknown*>(this);
        l.surface = std::make_unique<Surface>(this, level, owner, this);
        const auto gw = static_cast<GLsizei>(w), gh = static_cast<GLsizei>(h);
        // Repacking is used whenever BGRA is missing, except for compressed data the driver
        // accepts as S3TC; without S3TC, compressed levels get uncompressed RGBA8 storage that
        // decoded texels fill later.
        if (repack && !(format_->compressed && !decodeOnCpu))
            SendRepackedLevel(level, true);
        else if (format_->compressed && !decodeOnCpu)
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                                   format_->internalFormat, gw, gh, 0,
                                   static_cast<GLsizei>(l.bytes.size()), l.bytes.data());
        else if (format_->compressed)
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, gw, gh, 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                         static_cast<GLint>(format_->internalFormat), gw, gh, 0,
                         format_->uploadFormat, format_->uploadType,
                         keepCopy ? l.bytes.data() : nullptr);
        // Each side halves and stops at 1: 256x64 runs 128x32, 64x16, and on down to 2x1 and 1x1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // glBindTexture above changed the bound texture without the device's knowledge.
    device_->InvalidateTextures();
    // Any GL error raised since the discard is reported as out of video memory.
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= levels_.size()) return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{
        format_->format,      D3DRTYPE_SURFACE,     usage_, pool_, D3DMULTISAMPLE_NONE, 0,
        levels_[level].width, levels_[level].height};
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Checked after *surface is nulled, so an out-of-range level still leaves the output null.
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    *surface = levels_[level].surface.get();
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (!locked || level >= levels_.size()) return D3DERR_INVALIDCALL;
    Level& l = levels_[level];
    // A level already locked cannot be locked again until it is unlocked.
    if (l.locked || l.bytes.empty()) return D3DERR_INVALIDCALL;  // render targets are not lockable
    const UINT pitch = RowPitch(*format_, l.width);
    std::size_t offset = 0;
    if (rect) {
        const bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < rect->right &&
                            rect->top < rect->bottom && static_cast<UINT>(rect->right) <= l.width &&
                            static_cast<UINT>(rect->bottom) <= l.height;
        if (!inside) return D3DERR_INVALIDCALL;
        const UINT unit = format_->compressed ? 4u : 1u;
        if (format_->compressed && (rect->left % 4 != 0 || rect->top % 4 != 0))
            return D3DERR_INVALIDCALL;
        // Compressed data is addressed in 4x4 blocks: top 4 and left 8 give one block row (pitch)
        // plus two blocks of bytesPerUnit each; uncompressed top 2 and left 3 give 2*pitch +
        // 3*bytesPerUnit.
        offset =
            static_cast<std::size_t>(static_cast<UINT>(rect->top) / unit) * pitch +
            static_cast<std::size_t>(static_cast<UINT>(rect->left) / unit) * format_->bytesPerUnit;
    }
    l.locked = true;
    l.readOnly = (flags & D3DLOCK_READONLY) != 0;
    locked->Pitch = static_cast<INT>(pitch);
    // The pointer runs to the end of the level's copy; a rectangle only moves its start.
    locked->pBits = l.bytes.data() + offset;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level >= levels_.size() || !levels_[level].locked) return D3DERR_INVALIDCALL;
    levels_[level].locked = false;
    // The whole level is re-sent, whatever rectangle was locked.
    if (!levels_[level].readOnly) UploadLevel(level);
    return D3D_OK;
}

void Texture::UploadLevel(UINT level) {
    // When the context cannot be activated, nothing is sent and the changes stay only in the CPU
    // copy.
    if (!device_->Activate()) return;
    const Level& l = levels_[level];
    const auto gw = static_cast<GLsizei>(l.width), gh = static_cast<GLsizei>(l.height);
    glBindTexture(GL_TEXTURE_2D, name_);
    const GlFeatures& features = device_->Features();
    // The same choice of path as in Allocate, so each level is replaced in the storage format it
    // was allocated with.
    if (!features.Has(GlFeature::BgraTexels) &&
        !(format_->compressed && features.Has(GlFeature::S3tc))) {
        SendRepackedLevel(level, false);
    } else if (!format_->compressed) {
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, gw, gh,
                        format_->uploadFormat, format_->uploadType, l.bytes.data());
    } else if (features.Has(GlFeature::S3tc)) {
        glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, gw, gh,
                                  format_->internalFormat, static_cast<GLsizei>(l.bytes.size()),
                                  l.bytes.data());
    } else {
        // Decoded into BGRA words to fill the RGBA8 storage that Allocate gave compressed formats
        // without S3TC.
        const std::vector<std::uint32_t> texels =
            DecodeDxt(format_->format, l.bytes.data(), l.width, l.height);
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, gw, gh, GL_BGRA,
                        GL_UNSIGNED_BYTE, texels.data());
    }
    device_->InvalidateTextures();
}

// Without BGRA texels (as on ES, which also packs 16-bit texels the other way round) the
// level's texels are repacked (compressed ones decoded first) and then allocated or replaced.
// A render target has no texels to send.
void Texture::SendRepackedLevel(UINT level, bool allocate) {
    const Level& l = levels_[level];
    const EsStorage& storage = format_->es;
    const auto gw = static_cast<GLsizei>(l.width), gh = static_cast<GLsizei>(l.height);
    std::vector<BYTE> texels;
    // Render targets have no bytes, so texels stay empty: allocation gets null data and a replace
    // sends nothing.
    if (!l.bytes.empty()) {
        // Texels, not bytes; RepackForEs takes the pixel count.
        const std::size_t count = static_cast<std::size_t>(l.width) * l.height;
        if (format_->compressed) {
            // Compressed storage starts out without texels, as it does unrepacked.
            if (!allocate) {
                const std::vector<std::uint32_t> decoded =
                    DecodeDxt(format_->format, l.bytes.data(), l.width, l.height);
                texels = RepackForEs(storage, reinterpret_cast<const BYTE*>(decoded.data()), count);
            }
        } else {
            texels = RepackForEs(storage, l.bytes.data(), count);
        }
    }
    // An empty result becomes null, so allocation reserves storage only and the replace below is
    // skipped.
    const void* data = texels.empty() ? nullptr : texels.data();
    if (allocate)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                     static_cast<GLint>(storage.internalFormat), gw, gh, 0, storage.uploadFormat,
                     storage.uploadType, data);
    else if (data)
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, gw, gh,
                        storage.uploadFormat, storage.uploadType, data);
}
