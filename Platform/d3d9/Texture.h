#pragma once
// Textures and their level surfaces. Every texture keeps its texel rows top-down: row 0 of
// level 0 is texture coordinate v = 0, in OpenGL as in memory.

#include <memory>
#include <vector>

#include "Platform/d3d9/DeviceChild.h"
#include "Platform/d3d9/Formats.h"
#include "Platform/d3d9/Gl.h"

class Device;
class Texture;

// One level of a texture. Its references are its texture's.
class Surface final : public IDirect3DSurface9 {
public:
    // owner receives the surface's references: the texture, or the device for its back buffer.
    Surface(Texture* texture, UINT level, IUnknown* owner, InternallyReferenced* internalOwner);
    ~Surface();

    HRESULT QueryInterface(REFIID riid, void** object) override {
        return AnswerUnknownQuery(this, riid, object);
    }
    ULONG AddRef() override { return owner_->AddRef(); }
    ULONG Release() override { return owner_->Release(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    void AddInternalRef() { internalOwner_->AddInternalRef(); }
    void ReleaseInternalRef() { internalOwner_->ReleaseInternalRef(); }

    Texture* GetTexture() const { return texture_; }
    UINT Level() const { return level_; }
    UINT Width() const;
    UINT Height() const;
    // A framebuffer drawing into this level with the given depth-stencil renderbuffer (0 for
    // none); made on first use and re-attached when the depth buffer changes. generation counts
    // the depth buffers the device made, as a new one may reuse an old one's name. A depth
    // buffer without stencil bits (D16) is attached as depth alone.
    GLuint Framebuffer(GLuint depthStencil, unsigned generation, bool hasStencil = true);
    // The same framebuffer as it stands, for reading its colour (depth left as attached).
    GLuint ColourFramebuffer();

private:
    Texture* texture_;
    UINT level_;
    IUnknown* owner_;
    InternallyReferenced* internalOwner_;
    GLuint framebuffer_ = 0;
    GLuint attachedDepth_ = 0;
    unsigned attachedGeneration_ = 0;
};

class Texture final : public DeviceChild<IDirect3DTexture9> {
public:
    // levels 0 asks for a full chain. deviceOwned textures (the back buffer) hold no
    // reference on the device and hand their surface's references to it.
    static HRESULT Create(Device* device, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, bool deviceOwned, Texture** texture);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    GLuint Name() const { return name_; }
    const FormatInfo& Format() const { return *format_; }
    bool IsRenderTarget() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
    Surface* LevelSurface(UINT level) const { return levels_[level].surface.get(); }
    UINT LevelWidth(UINT level) const { return levels_[level].width; }
    UINT LevelHeight(UINT level) const { return levels_[level].height; }
    Device* GetOwner() const { return device_; }

private:
    struct Level {
        UINT width = 0;
        UINT height = 0;
        std::vector<BYTE> bytes;  // the CPU copy LockRect hands out (not kept for render targets)
        std::unique_ptr<Surface> surface;
        bool locked = false;
        bool readOnly = false;
    };

    Texture(Device* device, const FormatInfo& format, DWORD usage, D3DPOOL pool, bool deviceOwned);
    ~Texture() override;
    HRESULT Allocate(UINT width, UINT height, UINT levels, bool deviceOwned);
    void UploadLevel(UINT level);
    void SendRepackedLevel(UINT level, bool allocate);

    Device* device_;
    const FormatInfo* format_;
    DWORD usage_;
    D3DPOOL pool_;
    GLuint name_ = 0;
    std::vector<Level> levels_;
};
