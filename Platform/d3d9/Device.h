#pragma once
// The device: Direct3D 9's state machine drawn with OpenGL through generated shaders.
//
// Everything is drawn into framebuffers of the device's own, the back buffer included, with
// row 0 at the top; Present copies the back buffer to the window when there is one.

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/d3d9/Buffers.h"
#include "Platform/d3d9/DeviceChild.h"
#include "Platform/d3d9/GlContext.h"
#include "Platform/d3d9/HeadlessDevice.h"
#include "Platform/d3d9/ShaderGen.h"
#include "Platform/d3d9/StateBlock.h"
#include "Platform/d3d9/Texture.h"
#include "Platform/d3d9/VertexLayout.h"

constexpr DWORD kMaxStages = 8;
constexpr DWORD kMaxLights = 8;

class Device final : public IDirect3DDevice9 {
public:
    // Takes a current context; d3d may be null (the headless device makes its own).
    static HRESULT Create(IDirect3D9* d3d, std::unique_ptr<GlContext> context,
                          const D3DPRESENT_PARAMETERS& params, Device** device);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return AnswerUnknownQuery(this, riid, object);
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;

    // Device life (Device.cpp).
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow,
                    const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;

    // Resources (DeviceResources.cpp).
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;

    // Scene and drawing (Draw.cpp).
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                 UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indexData,
                                   D3DFORMAT indexFormat, const void* vertexData,
                                   UINT vertexStride) override;

    // State (DeviceState.cpp).
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** block) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetSoftwareVertexProcessing(BOOL software) override;
    BOOL GetSoftwareVertexProcessing() override { return softwareVertexProcessing_; }
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offsetInBytes,
                            UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offsetInBytes,
                            UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;

    // For the objects the device creates and the headless helpers.
    bool Activate() { return context_->MakeCurrent(); }
    const GlFeatures& Features() const { return features_; }
    // Textures were bound behind the device's back (uploads): bind the stages' again.
    void InvalidateTextures() {
        dirty_ |= kDirtyTextures;
        boundTextures_.fill(~0u);
    }
    // Index buffers were bound or deleted behind the device's back: bind the draw's again.
    void InvalidateIndexBinding() { boundIndexBuffer_ = ~0u; }
    // A framebuffer was bound behind the device's back (read-back): bind the target again.
    void InvalidateTarget() { dirty_ |= kDirtyTarget; }
    // A multisampled back buffer is drawn apart; this brings its pixels into the back buffer
    // texture (reading back and presenting call it).
    void ResolveBackBuffer();
    Surface* BackBuffer() const { return backBuffer_->LevelSurface(0); }
    // Whether Present shows the frame in a window (else it stays in the back buffer).
    bool PresentsToWindow() const { return context_->HasWindow(); }
    // The presentation parameters as the device took them (sizes filled in from the window).
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return params_; }
    void SetLossState(DeviceLossState state) { lossState_ = state; }
    // The context's dialect and GL_VERSION string.
    GlDialect Dialect() const { return features_.dialect; }
    const std::string& GlVersion() const { return features_.version; }
    // Programs compiled since the device was made (a frame seen before compiles nothing).
    std::size_t ProgramsCompiled() const { return programsCompiled_; }

private:
    enum Dirty : unsigned {
        kDirtyProgram = 1u << 0,
        kDirtyConstants = 1u << 1,
        kDirtyRaster = 1u << 2,
        kDirtyTextures = 1u << 3,
        kDirtySamplers = 1u << 4,
        kDirtyTarget = 1u << 5,
        kDirtyViewport = 1u << 6,
        kDirtyVertexInput = 1u << 7,
        kDirtyAll = 0xFFFFu,
    };

    struct Stream {
        Binding<VertexBuffer> buffer;
        UINT offset = 0;
        UINT stride = 0;
    };

    struct Program {
        GLuint name = 0;
        GLint constants = -1;                                // location of the constant array
        std::uint64_t constantsVersion = ~std::uint64_t{0};  // which constants it last received
    };

    // The vertex attribute pointers as last specified, to skip re-specifying them.
    struct AttributeBinding {
        GLuint buffer = 0;
        std::size_t baseOffset = ~std::size_t{0};
        UINT stride = 0;
        DWORD fvf = ~0u;
    };

    Device(IDirect3D9* d3d, std::unique_ptr<GlContext> context);
    ~Device();

    // Set-up (Device.cpp).
    HRESULT Initialise(const D3DPRESENT_PARAMETERS& params);
    HRESULT CreateSwapChain(const D3DPRESENT_PARAMETERS& params);
    void DetectFeatures();
    void ResetState();
    // A depth-stencil buffer a target of width x height can draw with, made when there is none.
    bool EnsureDepthStencil(UINT width, UINT height);
    struct DepthStencilBuffer {
        GLuint name = 0;
        UINT width = 0;
        UINT height = 0;
        unsigned generation = 0;  // counts the buffers made, as a new one may reuse a name
    };
    // The buffer a target of width x height draws with; null when none fits.
    const DepthStencilBuffer* DepthStencilFor(UINT width, UINT height) const;
    void DestroyDepthStencils();
    // Multisampling (Multisample.cpp).
    HRESULT CreateMultisampleTarget(const FormatInfo& format, UINT width, UINT height, DWORD type);
    void DestroyMultisampleTarget();
    // A framebuffer of width x height in the back buffer's format, made again when either
    // changes; 0 when it cannot be made.
    GLuint ScaledFrame(int width, int height, GLenum internalFormat);
    void DestroyScaledFrame();

    // Per-draw (DrawState.cpp).
    HRESULT PrepareDraw(const VertexLayout& layout);
    // Draws that need an index list of their own: a fill mode without polygon mode, flat
    // shading without the first-vertex convention.
    bool RewritesDraw(GLenum mode) const;
    void DrawRewritten(GLenum mode, const std::vector<std::uint32_t>& vertices);
    HRESULT DrawIndexedWithoutBaseVertex(const VertexLayout& layout, GLenum mode,
                                         INT baseVertexIndex, UINT startIndex, UINT indexCount);
    void ApplyTarget();
    void ApplyViewport();
    void ApplyRaster();
    void ApplySamplers();
    void ApplyTextures();
    HRESULT ApplyProgram(const VertexLayout& layout);
    void ApplyConstants();
    void BindVertexAttributes(const VertexLayout& layout, GLuint buffer, std::size_t baseOffset,
                              UINT stride);
    PipelineDesc DescribePipeline(const VertexLayout& layout) const;
    GLuint CompileProgram(const PipelineDesc& desc);
    void UploadConstants();
    // Data for one draw in a buffer that is started afresh when full. indices: the data is
    // indices, which go to a ring of their own when IndicesStreamApart().
    void ReserveTransient(std::size_t bytes, bool indices = false);
    std::size_t UploadTransient(const void* data, std::size_t bytes, std::size_t alignment,
                                GLuint* buffer, bool indices = false);
    struct TransientRing {
        GLuint buffer = 0;
        std::size_t size = 0;
        std::size_t head = 0;
    };
    // Streamed indices have a ring of their own where a buffer keeps the kind it was first
    // bound as, or where each upload replaces its buffer's storage (and so would replace the
    // vertices uploaded for the same draw).
    bool IndicesStreamApart() const {
        return !features_.Has(GlFeature::BuffersOfAnyKind) ||
               !features_.Has(GlFeature::MappedBuffers);
    }
    TransientRing& RingFor(bool indices) {
        return indices && IndicesStreamApart() ? transientIndices_ : transient_;
    }

    void MarkRenderStateDirty(D3DRENDERSTATETYPE state);
    float RenderStateFloat(D3DRENDERSTATETYPE state) const;
    friend class StateRecording;

    ULONG refs_ = 1;
    IDirect3D9* d3d_;
    std::unique_ptr<GlContext> context_;
    GlFeatures features_;
    D3DPRESENT_PARAMETERS params_{};
    DeviceLossState lossState_ = DeviceLossState::Operational;
    bool inScene_ = false;

    // Targets.
    Texture* backBuffer_ = nullptr;  // owned, its surface counts on the device
    Binding<Surface> renderTarget_;
    // One buffer at least as large as every target; without MixedSizeAttachments (WebGL 2 takes
    // no framebuffer whose attachments differ in size) one buffer for each size of target.
    std::vector<DepthStencilBuffer> depthStencils_;
    unsigned depthGeneration_ = 0;
    // The back buffer's multisampled stand-in and its own depth buffer, when multisampling.
    GLuint multisampleFramebuffer_ = 0;
    GLuint multisampleColour_ = 0;
    GLuint multisampleDepth_ = 0;
    // A sixteen-bit frame scaled for the window, kept in its own format (see Present).
    GLuint scaledFramebuffer_ = 0;
    GLuint scaledColour_ = 0;
    int scaledWidth_ = 0;
    int scaledHeight_ = 0;
    bool hasDepthStencil_ = false;
    DepthFormat depthFormat_ = DepthFormatOf(D3DFMT_D24S8);

    // Direct3D state.
    std::array<DWORD, D3DRS_TABLE_SIZE> renderStates_{};
    std::array<std::array<DWORD, D3DTSS_TABLE_SIZE>, kMaxStages> stageStates_{};
    std::array<std::array<DWORD, D3DSAMP_TABLE_SIZE>, kMaxStages> samplerStates_{};
    std::array<Binding<Texture>, kMaxStages> textures_;
    D3DMATRIX view_{};
    D3DMATRIX projection_{};
    std::array<D3DMATRIX, 4> world_{};
    std::array<D3DMATRIX, kMaxStages> textureTransforms_{};
    D3DMATERIAL9 material_{};
    std::array<D3DLIGHT9, kMaxLights> lights_{};
    std::array<bool, kMaxLights> lightSet_{};
    std::array<bool, kMaxLights> lightEnabled_{};
    D3DVIEWPORT9 viewport_{};
    DWORD fvf_ = 0;
    Stream stream_;
    Binding<IndexBuffer> indices_;
    BOOL softwareVertexProcessing_ = FALSE;
    std::unique_ptr<StateRecording> recording_;

    // OpenGL objects and what was last sent to them.
    unsigned dirty_ = kDirtyAll;
    GLuint vertexArray_ = 0;
    TransientRing transient_;
    TransientRing transientIndices_;  // when IndicesStreamApart()
    // What is bound, to skip binding it again: the index buffer, each stage's texture and the
    // active texture unit (~0: not known).
    GLuint boundIndexBuffer_ = ~0u;
    std::array<GLuint, kShaderStages> boundTextures_{~0u, ~0u};
    GLenum activeTextureUnit_ = ~0u;
    void BindIndexBuffer(GLuint name) {
        if (name == boundIndexBuffer_) return;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
        boundIndexBuffer_ = name;
    }
    GLuint whiteTexture_ = 0;
    std::array<GLuint, kShaderStages> samplers_{};
    std::unordered_map<ShaderKey, Program, ShaderKeyHash> programs_;
    std::size_t programsCompiled_ = 0;
    ShaderKey currentKey_{};
    Program* currentProgram_ = nullptr;
    std::uint64_t constantsVersion_ = 0;
    AttributeBinding attributes_;
    DWORD enabledAttributes_ = 0;
    FixedFunctionConstants constants_{};
};

// The byte offsets and GL enums of each primitive type; false for an unknown type.
bool PrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT* vertices, GLenum* mode);
