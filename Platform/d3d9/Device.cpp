/*
 * Creates, resets, presents and tears down the device over an OpenGL context. Create runs the
 * constructor and then Initialise, which makes the context current, reads its features, makes the
 * device's own GL objects (vertex array, streaming rings, white texture, samplers), builds the
 * swap chain and then sets default state. Reset repeats the last two steps, CreateSwapChain
 * followed by ResetState, so the back buffer exists before ResetState points the render target at
 * it. Present copies the back buffer into the window, letterboxed and flipped, and marks the
 * target and raster state dirty because it changes them.
 */
#include "Platform/d3d9/Device.h"

#include <algorithm>
#include <cstring>

#include "Platform/d3d9/Caps.h"
#include "Platform/system/Letterbox.h"

namespace {

// Streaming rings: 8u << 20 is 8,388,608 bytes for vertices, and 1u << 20 is 1,048,576 bytes for
// indices.
constexpr std::size_t kTransientBytes = 8u << 20;
constexpr std::size_t kTransientIndexBytes = 1u << 20;

D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Render states are stored as DWORDs, so float states keep their bit pattern; memcpy copies the
// bits without breaking aliasing rules.
DWORD FloatBits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

// d3d may be null; when not, it gets a reference that the destructor gives back.
Device::Device(IDirect3D9* d3d, std::unique_ptr<GlContext> context)
    : d3d_(d3d), context_(std::move(context)) {
    if (d3d_) d3d_->AddRef();
}

// refs_ starts at 1, so on a failed Initialise the Release below deletes the half-built device,
// and *device stays null.
HRESULT Device::Create(IDirect3D9* d3d, std::unique_ptr<GlContext> context,
                       const D3DPRESENT_PARAMETERS& params, Device** device) {
    *device = nullptr;
    if (!context) return D3DERR_NOTAVAILABLE;
    Device* created = new Device(d3d, std::move(context));
    const HRESULT hr = created->Initialise(params);
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    *device = created;
    return D3D_OK;
}

ULONG Device::Release() {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

// The context is made current first so every glDelete below acts on this device's objects;
// bindings are dropped before the back buffer is released, and the context goes only after all GL
// objects are deleted.
Device::~Device() {
    Activate();
    recording_.reset();
    for (auto& texture : textures_) texture.Set(nullptr);
    stream_.buffer.Set(nullptr);
    indices_.Set(nullptr);
    renderTarget_.Set(nullptr);
    if (backBuffer_) backBuffer_->Release();
    for (auto& [key, program] : programs_) glDeleteProgram(program.name);
    glDeleteSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &transient_.buffer);
    glDeleteBuffers(1, &transientIndices_.buffer);
    glDeleteVertexArrays(1, &vertexArray_);
    DestroyDepthStencils();
    DestroyMultisampleTarget();
    DestroyScaledFrame();
    context_.reset();
    if (d3d_) d3d_->Release();
}

// Features come from the device's own context, not from ProbedGlFeatures.
void Device::DetectFeatures() { features_ = context_->Features(); }

HRESULT Device::Initialise(const D3DPRESENT_PARAMETERS& params) {
    // Pending errors are discarded so the glGetError check at the end sees only errors from this
    // set-up.
    if (!Activate()) return D3DERR_NOTAVAILABLE;
    DetectFeatures();
    DiscardPendingGlErrors();
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &transient_.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, transient_.buffer);
    // Storage is allocated with no data; the recorded size is what the ring wraps against.
    glBufferData(GL_ARRAY_BUFFER, kTransientBytes, nullptr, GL_STREAM_DRAW);
    transient_.size = kTransientBytes;
    // Binding the element array buffer here changes what the tracked index binding assumes, hence
    // the invalidation.
    if (IndicesStreamApart()) {
        glGenBuffers(1, &transientIndices_.buffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, transientIndices_.buffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, kTransientIndexBytes, nullptr, GL_STREAM_DRAW);
        transientIndices_.size = kTransientIndexBytes;
        InvalidateIndexBinding();
    }

    // Stages without a texture read opaque white, so untextured geometry keeps its colours.
    const std::uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    // A 1x1 RGBA8 texel; all four bytes are 0xFF, so byte order does not matter.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // One sampler object per shader stage, as many as samplers_ holds.
    glGenSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());

    if (features_.programPointSizeSwitch) glEnable(GL_PROGRAM_POINT_SIZE);
    // Rows run top-down in every framebuffer, so the sprite's first row is OpenGL's lower left.
    // Without, the origin stays upper left and the fragment shader turns it round.
    if (features_.Has(GlFeature::SpriteOrigin))
        glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    // Without, flat shading takes the last vertex and the draws turn round (see DrawRewritten).
    if (features_.Has(GlFeature::FirstVertexFlatShading))
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Rows are packed with no padding: a 5-pixel row of 16-bit texels is read and written as
    // exactly 10 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Zero-to-one depth matches Direct3D's clip-space depth range.
    if (features_.Has(GlFeature::ClipControl)) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);

    const HRESULT hr = CreateSwapChain(params);
    if (FAILED(hr)) return hr;
    ResetState();
    // Any GL error left from set-up fails creation with D3DERR_DRIVERINTERNALERROR.
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

// Works on a copy so that params_ changes only when every step succeeds.
HRESULT Device::CreateSwapChain(const D3DPRESENT_PARAMETERS& params) {
    D3DPRESENT_PARAMETERS adjusted = params;
    // Zero sizes are taken from the window's drawable; with no window they stay zero and fail the
    // check below.
    if (context_->HasWindow() &&
        (adjusted.BackBufferWidth == 0 || adjusted.BackBufferHeight == 0)) {
        int width = 0, height = 0;
        context_->GetDrawableSize(&width, &height);
        if (adjusted.BackBufferWidth == 0) adjusted.BackBufferWidth = static_cast<UINT>(width);
        if (adjusted.BackBufferHeight == 0) adjusted.BackBufferHeight = static_cast<UINT>(height);
    }
    if (adjusted.BackBufferFormat == D3DFMT_UNKNOWN) adjusted.BackBufferFormat = D3DFMT_X8R8G8B8;
    const FormatInfo* format = FindFormat(adjusted.BackBufferFormat);
    if (!format || !format->renderable || adjusted.BackBufferWidth == 0 ||
        adjusted.BackBufferHeight == 0 ||
        adjusted.BackBufferWidth > static_cast<UINT>(features_.maxTextureSize) ||
        adjusted.BackBufferHeight > static_cast<UINT>(features_.maxTextureSize))
        return D3DERR_INVALIDCALL;

    // The render target holds the back buffer's surface, so it is dropped before the back buffer
    // is released.
    renderTarget_.Set(nullptr);
    if (backBuffer_) {
        backBuffer_->Release();
        backBuffer_ = nullptr;
    }
    const HRESULT hr = Texture::Create(this, adjusted.BackBufferWidth, adjusted.BackBufferHeight, 1,
                                       D3DUSAGE_RENDERTARGET, adjusted.BackBufferFormat,
                                       D3DPOOL_DEFAULT, true, &backBuffer_);
    if (FAILED(hr)) return hr;
    renderTarget_.Set(backBuffer_->LevelSurface(0));

    // Depth buffers are always rebuilt at the back buffer's size; depthFormat_ is recorded even
    // when auto depth is off.
    DestroyDepthStencils();
    hasDepthStencil_ = adjusted.EnableAutoDepthStencil != FALSE;
    depthFormat_ = DepthFormatOf(adjusted.AutoDepthStencilFormat);
    if (hasDepthStencil_ &&
        !EnsureDepthStencil(adjusted.BackBufferWidth, adjusted.BackBufferHeight))
        return D3DERR_OUTOFVIDEOMEMORY;

    DestroyMultisampleTarget();
    DestroyScaledFrame();  // the back buffer's format may have changed
    const HRESULT multisampled = CreateMultisampleTarget(
        *format, adjusted.BackBufferWidth, adjusted.BackBufferHeight, adjusted.MultiSampleType);
    if (FAILED(multisampled)) return multisampled;

    params_ = adjusted;
    // Only D3DPRESENT_INTERVAL_IMMEDIATE turns vsync off; every other interval, including the
    // default, gives 1.
    context_->SetSwapInterval(adjusted.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0
                                                                                             : 1);
    return D3D_OK;
}

// Direct3D shares one depth-stencil buffer among all render targets, each drawing into its
// upper left part. With MixedSizeAttachments the device does the same and grows the buffer
// when a target outgrows it. Without (WebGL 2 takes no framebuffer whose attachments differ in
// size) each size of target has a buffer of its own: targets of one size share their depth as
// before, while depth drawn into a target of another size is not seen, which a caller that
// clears depth after switching to a target (as Direct3D callers do) cannot tell apart.
bool Device::EnsureDepthStencil(UINT width, UINT height) {
    // Nothing is made when auto depth is off or a fitting buffer already exists.
    if (!hasDepthStencil_ || DepthStencilFor(width, height)) return true;
    // The generation is one past the last, and is kept only once storage succeeds.
    DepthStencilBuffer made{0, width, height, depthGeneration_ + 1};
    const bool shared = features_.Has(GlFeature::MixedSizeAttachments);
    // When shared, the buffer only grows: existing 800x600 and a request of 1024x512 make
    // 1024x600.
    if (shared && !depthStencils_.empty()) {
        made.width = std::max(width, depthStencils_.front().width);
        made.height = std::max(height, depthStencils_.front().height);
    }
    DiscardPendingGlErrors();
    glGenRenderbuffers(1, &made.name);
    glBindRenderbuffer(GL_RENDERBUFFER, made.name);
    glRenderbufferStorage(GL_RENDERBUFFER, depthFormat_.internalFormat,
                          static_cast<GLsizei>(made.width), static_cast<GLsizei>(made.height));
    // On failure the old buffers are untouched; they are destroyed only after the new one has
    // storage.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteRenderbuffers(1, &made.name);
        return false;
    }
    if (shared) DestroyDepthStencils();
    depthStencils_.push_back(made);
    depthGeneration_ = made.generation;
    // The framebuffer must attach the new depth buffer before the next draw.
    dirty_ |= kDirtyTarget;
    return true;
}

const Device::DepthStencilBuffer* Device::DepthStencilFor(UINT width, UINT height) const {
    for (const DepthStencilBuffer& buffer : depthStencils_) {
        // When shared, any buffer at least as large fits; otherwise only an exact size matches.
        const bool fits = features_.Has(GlFeature::MixedSizeAttachments)
                              ? buffer.width >= width && buffer.height >= height
                              : buffer.width == width && buffer.height == height;
        if (fits) return &buffer;
    }
    return nullptr;
}

void Device::DestroyDepthStencils() {
    for (const DepthStencilBuffer& buffer : depthStencils_) glDeleteRenderbuffers(1, &buffer.name);
    depthStencils_.clear();
    dirty_ |= kDirtyTarget;
}

// The state a new or reset device starts from.
void Device::ResetState() {
    // All states start at zero and only the non-zero defaults are set below; depth testing follows
    // whether there is an auto depth buffer.
    renderStates_.fill(0);
    auto rs = [this](D3DRENDERSTATETYPE state, DWORD value) { renderStates_[state] = value; };
    rs(D3DRS_ZENABLE, hasDepthStencil_ ? D3DZB_TRUE : D3DZB_FALSE);
    rs(D3DRS_FILLMODE, D3DFILL_SOLID);
    rs(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    rs(D3DRS_ZWRITEENABLE, TRUE);
    rs(D3DRS_LASTPIXEL, TRUE);
    rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
    rs(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    rs(D3DRS_CULLMODE, D3DCULL_CCW);
    rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    rs(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_FOGEND, FloatBits(1.0f));
    rs(D3DRS_FOGDENSITY, FloatBits(1.0f));
    // 1 is D3DSTENCILOP_KEEP for all three stencil outcomes.
    rs(D3DRS_STENCILFAIL, 1);
    rs(D3DRS_STENCILZFAIL, 1);
    rs(D3DRS_STENCILPASS, 1);
    rs(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_STENCILMASK, 0xFFFFFFFFu);
    rs(D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu);
    rs(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
    rs(D3DRS_CLIPPING, TRUE);
    rs(D3DRS_LIGHTING, TRUE);
    rs(D3DRS_COLORVERTEX, TRUE);
    rs(D3DRS_LOCALVIEWER, TRUE);
    rs(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    rs(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
    rs(D3DRS_POINTSIZE, FloatBits(1.0f));
    rs(D3DRS_POINTSIZE_MIN, FloatBits(1.0f));
    rs(D3DRS_POINTSCALE_A, FloatBits(1.0f));
    rs(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
    rs(D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu);
    rs(D3DRS_POINTSIZE_MAX, FloatBits(64.0f));
    rs(D3DRS_COLORWRITEENABLE, 0xF);
    rs(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    rs(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    rs(D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO);
    rs(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);

    // Stage 0 modulates texture by current colour and takes alpha from the texture; later stages
    // are disabled, and each stage reads the texture coordinates of its own index.
    for (DWORD stage = 0; stage < kMaxStages; ++stage) {
        auto& tss = stageStates_[stage];
        tss.fill(0);
        tss[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        tss[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        tss[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        tss[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        tss[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        tss[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        tss[D3DTSS_TEXCOORDINDEX] = stage;
        tss[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        tss[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        tss[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        auto& samp = samplerStates_[stage];
        samp.fill(0);
        samp[D3DSAMP_ADDRESSU] = samp[D3DSAMP_ADDRESSV] = samp[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        samp[D3DSAMP_MAGFILTER] = samp[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        samp[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        samp[D3DSAMP_MAXANISOTROPY] = 1;
        textures_[stage].Set(nullptr);
        textureTransforms_[stage] = Identity();
    }
    view_ = projection_ = Identity();
    // All four world matrices reset to identity.
    world_.fill(Identity());
    material_ = D3DMATERIAL9{};
    lightSet_.fill(false);
    lightEnabled_.fill(false);
    fvf_ = 0;
    stream_.buffer.Set(nullptr);
    stream_.offset = stream_.stride = 0;
    indices_.Set(nullptr);
    recording_.reset();
    // Needs backBuffer_, which CreateSwapChain has made before every call of this.
    renderTarget_.Set(backBuffer_->LevelSurface(0));
    // The viewport covers the whole back buffer, with depth 0 to 1.
    viewport_ = D3DVIEWPORT9{0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
    inScene_ = false;
    // Marks everything dirty so the next draw sends every piece of state again.
    dirty_ = kDirtyAll;
    // The sentinel values in a fresh AttributeBinding force the next draw to respecify attribute
    // pointers.
    attributes_ = AttributeBinding{};
}

HRESULT Device::TestCooperativeLevel() {
    switch (lossState_) {
        case DeviceLossState::Lost:
            return D3DERR_DEVICELOST;
        case DeviceLossState::NotReset:
            return D3DERR_DEVICENOTRESET;
        default:
            return D3D_OK;
    }
}

// *d3d is written even when there is none, leaving it null with D3DERR_NOTAVAILABLE.
HRESULT Device::GetDirect3D(IDirect3D9** d3d) {
    if (!d3d) return D3DERR_INVALIDCALL;
    *d3d = d3d_;
    if (!d3d_) return D3DERR_NOTAVAILABLE;
    d3d_->AddRef();
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    FillDeviceCaps(features_, caps);
    return D3D_OK;
}

// Reports the back buffer's size and format with a fixed refresh rate of 60.
HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
    if (swapChain != 0 || !mode) return D3DERR_INVALIDCALL;
    *mode = D3DDISPLAYMODE{params_.BackBufferWidth, params_.BackBufferHeight, 60,
                           params_.BackBufferFormat};
    return D3D_OK;
}

// Refused only while Lost; NotReset and Operational devices rebuild, and on success the caller's
// parameters receive the filled-in sizes and format.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params) {
    if (!params) return D3DERR_INVALIDCALL;
    if (lossState_ == DeviceLossState::Lost) return D3DERR_DEVICELOST;
    if (!Activate()) return D3DERR_DRIVERINTERNALERROR;
    const HRESULT hr = CreateSwapChain(*params);
    if (FAILED(hr)) return hr;
    *params = params_;
    ResetState();
    lossState_ = DeviceLossState::Operational;
    return D3D_OK;
}

// Source and destination rectangles, override window and dirty region are ignored. Without a
// window the frame stays in the back buffer and is only flushed.
HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*) {
    if (lossState_ != DeviceLossState::Operational) return D3DERR_DEVICELOST;
    if (!Activate()) return D3DERR_DRIVERINTERNALERROR;
    if (!context_->HasWindow()) {
        glFlush();
        return D3D_OK;
    }
    int width = 0, height = 0;
    context_->GetDrawableSize(&width, &height);
    ResolveBackBuffer();
    // A frame of another size than the window (a mode on a bigger desktop, a window shrunk to
    // fit the desktop) keeps its aspect, centred between black bars.
    const LetterboxRect shown =
        FitWithAspect(static_cast<int>(params_.BackBufferWidth),
                      static_cast<int>(params_.BackBufferHeight), width, height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLuint source = BackBuffer()->ColourFramebuffer();
    GLint sourceWidth = static_cast<GLint>(params_.BackBufferWidth);
    GLint sourceHeight = static_cast<GLint>(params_.BackBufferHeight);
    // Integer scales copy pixels exactly with GL_NEAREST; any other scale filters linearly.
    bool filtered = !shown.integerScale;
    // Filtering a sixteen-bit frame into the window would blend its colours into ones it
    // cannot hold; it is scaled within its own format first and then copied as it is.
    const FormatInfo* format = FindFormat(params_.BackBufferFormat);
    // If the scaled frame cannot be made, the frame falls back to a direct linear blit.
    if (filtered && format && format->bytesPerUnit == 2) {
        if (const GLuint scaled = ScaledFrame(shown.width, shown.height, format->internalFormat)) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaled);
            glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, 0, shown.width, shown.height,
                              GL_COLOR_BUFFER_BIT, GL_LINEAR);
            source = scaled;
            sourceWidth = shown.width;
            sourceHeight = shown.height;
            filtered = false;
        }
    }
    // Destination y bounds are swapped to flip rows: with a window height of 720, shown.y 60 and
    // shown.height 600, rows land from 660 down to 60.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Scissor is off and all colour channels are writable, so this clear blacks the whole window
    // and leaves the bars around the frame.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The back buffer keeps its top row first; the window's first row is its bottom.
    glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, shown.x, height - shown.y,
                      shown.x + shown.width, height - shown.y - shown.height, GL_COLOR_BUFFER_BIT,
                      filtered ? GL_LINEAR : GL_NEAREST);
    context_->SwapBuffers();
    // Present changed framebuffer bindings, scissor and colour mask, so the next draw rebinds
    // them.
    dirty_ |= kDirtyTarget | kDirtyRaster;
    return D3D_OK;
}

// Reused only when the size matches; a format change is handled by CreateSwapChain destroying the
// frame.
GLuint Device::ScaledFrame(int width, int height, GLenum internalFormat) {
    if (scaledFramebuffer_ && width == scaledWidth_ && height == scaledHeight_)
        return scaledFramebuffer_;
    DestroyScaledFrame();
    DiscardPendingGlErrors();
    glGenRenderbuffers(1, &scaledColour_);
    glBindRenderbuffer(GL_RENDERBUFFER, scaledColour_);
    glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    glGenFramebuffers(1, &scaledFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledColour_);
    // An incomplete framebuffer or any GL error destroys the objects and returns 0.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
        glGetError() != GL_NO_ERROR) {
        DestroyScaledFrame();
        return 0;
    }
    scaledWidth_ = width;
    scaledHeight_ = height;
    return scaledFramebuffer_;
}

// GL ignores name 0, so this may run when nothing was made.
void Device::DestroyScaledFrame() {
    glDeleteFramebuffers(1, &scaledFramebuffer_);
    glDeleteRenderbuffers(1, &scaledColour_);
    scaledFramebuffer_ = scaledColour_ = 0;
    scaledWidth_ = scaledHeight_ = 0;
}

// Only swap chain 0 and back buffer 0 exist; the type is ignored, and the caller gets a new
// reference.
HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE,
                              IDirect3DSurface9** surface) {
    if (!surface || swapChain != 0 || index != 0) return D3DERR_INVALIDCALL;
    *surface = BackBuffer();
    (*surface)->AddRef();
    return D3D_OK;
}
