/*
 * Keeps the device's fixed-function state and records which parts of the drawing setup must be
 * rebuilt, by ORing flags into dirty_. Each setter checks its arguments; while a StateRecording
 * exists, it writes only into that recording. Otherwise it stores the value in the device's own
 * fields and marks the matching flags. Several setters return early when the value is unchanged,
 * so repeating a value costs no rebuild. Getters always read the device's fields, so during a
 * recording they return the state from before it began. BeginStateBlock opens a recording and
 * EndStateBlock moves it into a new StateBlock.
 */
#include <cstring>

#include "Platform/d3d9/Device.h"

// While a state block is being recorded, the calls land in the recording and leave the
// device as it was.

void Device::MarkRenderStateDirty(D3DRENDERSTATETYPE state) {
    // Each render state is sorted into one of three flags: kDirtyConstants for the listed numeric
    // values, kDirtyProgram for the listed switches that select shading behaviour, and
    // kDirtyRaster for every other state, including ones not named here.
    switch (state) {
        case D3DRS_AMBIENT:
        case D3DRS_TEXTUREFACTOR:
        case D3DRS_ALPHAREF:
        case D3DRS_POINTSIZE:
        case D3DRS_POINTSIZE_MIN:
        case D3DRS_POINTSIZE_MAX:
        case D3DRS_POINTSCALE_A:
        case D3DRS_POINTSCALE_B:
        case D3DRS_POINTSCALE_C:
            dirty_ |= kDirtyConstants;
            break;
        case D3DRS_LIGHTING:
        case D3DRS_SPECULARENABLE:
        case D3DRS_NORMALIZENORMALS:
        case D3DRS_LOCALVIEWER:
        case D3DRS_COLORVERTEX:
        case D3DRS_DIFFUSEMATERIALSOURCE:
        case D3DRS_AMBIENTMATERIALSOURCE:
        case D3DRS_SPECULARMATERIALSOURCE:
        case D3DRS_EMISSIVEMATERIALSOURCE:
        case D3DRS_VERTEXBLEND:
        case D3DRS_POINTSCALEENABLE:
        case D3DRS_POINTSPRITEENABLE:
        case D3DRS_ALPHATESTENABLE:
        case D3DRS_ALPHAFUNC:
        case D3DRS_SHADEMODE:
            dirty_ |= kDirtyProgram;
            break;
        default:
            dirty_ |= kDirtyRaster;
            break;
    }
}

float Device::RenderStateFloat(D3DRENDERSTATETYPE state) const {
    // Float render states such as the point sizes are kept as the raw bits of their DWORD; memcpy
    // reads those bits back as a float without breaking the aliasing rules.
    float value;
    std::memcpy(&value, &renderStates_[state], sizeof value);
    return value;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // The state indexes a fixed table, so any value at or past its size is rejected before it is
    // used as an index, even while recording.
    if (state >= D3DRS_TABLE_SIZE) return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->renderStates[state] = value;
        return D3D_OK;
    }
    // An unchanged value returns before any flag is set.
    if (renderStates_[state] == value) return D3D_OK;
    renderStates_[state] = value;
    MarkRenderStateDirty(state);
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state >= D3DRS_TABLE_SIZE || !value) return D3DERR_INVALIDCALL;
    *value = renderStates_[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= kMaxStages || type >= D3DTSS_TABLE_SIZE) return D3DERR_INVALIDCALL;
    if (recording_) {
        // The recording is keyed by the (stage, type) pair, so a later set of the same pair
        // replaces the earlier value.
        recording_->stageStates[{stage, type}] = value;
        return D3D_OK;
    }
    if (stageStates_[stage][type] == value) return D3D_OK;
    stageStates_[stage][type] = value;
    // Every texture-stage state is treated as part of the program.
    dirty_ |= kDirtyProgram;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (stage >= kMaxStages || type >= D3DTSS_TABLE_SIZE || !value) return D3DERR_INVALIDCALL;
    *value = stageStates_[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler >= kMaxStages || type >= D3DSAMP_TABLE_SIZE) return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->samplerStates[{sampler, type}] = value;
        return D3D_OK;
    }
    if (samplerStates_[sampler][type] == value) return D3D_OK;
    samplerStates_[sampler][type] = value;
    // Every sampler change marks the samplers; the checks below add further flags for particular
    // states.
    dirty_ |= kDirtySamplers;
    // Where the shaders draw the border or apply the LOD bias, they read these two from the
    // constants, and border addressing and a LOD bias change their code.
    if (type == D3DSAMP_BORDERCOLOR || type == D3DSAMP_MIPMAPLODBIAS) dirty_ |= kDirtyConstants;
    // The program is marked only for what the context cannot do itself: a U or V addressing change
    // when there is no border colour support, and a LOD bias change when there is no sampler LOD
    // bias. Addressing in W never marks it here.
    if ((!features_.Has(GlFeature::BorderColour) &&
         (type == D3DSAMP_ADDRESSU || type == D3DSAMP_ADDRESSV)) ||
        (!features_.Has(GlFeature::SamplerLodBias) && type == D3DSAMP_MIPMAPLODBIAS))
        dirty_ |= kDirtyProgram;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (sampler >= kMaxStages || type >= D3DSAMP_TABLE_SIZE || !value) return D3DERR_INVALIDCALL;
    *value = samplerStates_[sampler][type];
    return D3D_OK;
}

namespace {

// Maps a transform state to the matrix that stores it: the view, the projection, the first four
// world matrices (D3DTS_WORLD through D3DTS_WORLD + 3), and one texture matrix per stage. For
// example, D3DTS_WORLD + 2 gives world[2] and D3DTS_TEXTURE0 + 1 gives texture[1]. Any other state
// gives null, which both callers turn into D3DERR_INVALIDCALL.
D3DMATRIX* TransformSlot(D3DTRANSFORMSTATETYPE state, D3DMATRIX& view, D3DMATRIX& projection,
                         std::array<D3DMATRIX, 4>& world,
                         std::array<D3DMATRIX, kMaxStages>& texture) {
    if (state == D3DTS_VIEW) return &view;
    if (state == D3DTS_PROJECTION) return &projection;
    if (state >= D3DTS_WORLD && state < D3DTS_WORLD + 4) return &world[state - D3DTS_WORLD];
    if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + kMaxStages)
        return &texture[state - D3DTS_TEXTURE0];
    return nullptr;
}

}  // namespace

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    D3DMATRIX* slot = TransformSlot(state, view_, projection_, world_, textureTransforms_);
    // The slot is looked up even while recording, so a recording rejects the same states the
    // device does.
    if (!slot || !matrix) return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->transforms[state] = *matrix;
        return D3D_OK;
    }
    *slot = *matrix;
    // There is no comparison with the old matrix, so every set marks the constants.
    dirty_ |= kDirtyConstants;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    D3DMATRIX* slot = TransformSlot(state, view_, projection_, world_, textureTransforms_);
    if (!slot || !matrix) return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->viewport = *viewport;
        return D3D_OK;
    }
    // The viewport must be non-empty and fit inside the bound render target. With an 800 x 600
    // target, X = 100 and Width = 700 end at 800 and pass, while Width = 701 fails. A recorded
    // viewport skips this check.
    Surface* target = renderTarget_.Get();
    if (viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > target->Width() ||
        viewport->Y + viewport->Height > target->Height())
        return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    dirty_ |= kDirtyViewport | kDirtyConstants;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->material = *material;
        return D3D_OK;
    }
    material_ = *material;
    dirty_ |= kDirtyConstants;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    *material = material_;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) {
    if (index >= kMaxLights || !light) return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->lights[index] = *light;
        return D3D_OK;
    }
    lights_[index] = *light;
    // lightSet_ marks a light that has been given values; GetLight fails for any index that was
    // never set or enabled.
    lightSet_[index] = true;
    dirty_ |= kDirtyConstants | kDirtyProgram;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light) {
    if (index >= kMaxLights || !light || !lightSet_[index]) return D3DERR_INVALIDCALL;
    *light = lights_[index];
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
    if (index >= kMaxLights) return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->lightEnables[index] = enable;
        return D3D_OK;
    }
    // Because lightSet_ becomes true here, a later GetLight returns this default.
    if (!lightSet_[index]) {
        // Enabling a light never set gives it the default: white, shining along +z.
        lights_[index] = D3DLIGHT9{};
        lights_[index].Type = D3DLIGHT_DIRECTIONAL;
        lights_[index].Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        lights_[index].Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        lightSet_[index] = true;
    }
    // Stored as a bool, so any non-zero BOOL enables the light.
    lightEnabled_[index] = enable != FALSE;
    dirty_ |= kDirtyConstants | kDirtyProgram;
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (stage >= kMaxStages) return D3DERR_INVALIDCALL;
    // Every texture of this layer is a Texture: the device made it.
    Texture* ours =
        texture ? static_cast<Texture*>(static_cast<IDirect3DTexture9*>(texture)) : nullptr;
    if (recording_) {
        recording_->SetTexture(stage, ours);
        return D3D_OK;
    }
    // Rebinding the same texture returns before the binding's references or the dirty flags are
    // touched.
    if (textures_[stage].Get() == ours) return D3D_OK;
    // The binding takes an internal reference on the new texture before it drops the old one, so
    // the texture stays alive while bound even after the caller releases it.
    textures_[stage].Set(ours);
    dirty_ |= kDirtyTextures;
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
    if (stage >= kMaxStages || !texture) return D3DERR_INVALIDCALL;
    *texture = textures_[stage].Get();
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetSoftwareVertexProcessing(BOOL software) {
    // Only stored: no dirty flag is set, and the value is not recorded.
    softwareVertexProcessing_ = software;
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
    if (recording_) {
        recording_->fvf = fvf;
        return D3D_OK;
    }
    // The comparison comes before the assignment, so only a real change marks both the program and
    // the vertex input.
    if (fvf_ != fvf) dirty_ |= kDirtyProgram | kDirtyVertexInput;
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offsetInBytes,
                                UINT stride) {
    // Only stream 0 exists; any other number is rejected, even while recording.
    if (stream != 0) return D3DERR_INVALIDCALL;
    auto* ours = static_cast<VertexBuffer*>(buffer);
    if (recording_) {
        recording_->SetStream(stream, ours, offsetInBytes, stride);
        return D3D_OK;
    }
    // Null unbinds the buffer. Offset and stride are always stored, and vertex input is marked
    // even when nothing changed.
    stream_.buffer.Set(ours);
    stream_.offset = offsetInBytes;
    stream_.stride = stride;
    dirty_ |= kDirtyVertexInput;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offsetInBytes,
                                UINT* stride) {
    if (stream != 0 || !buffer || !offsetInBytes || !stride) return D3DERR_INVALIDCALL;
    *buffer = stream_.buffer.Get();
    if (*buffer) (*buffer)->AddRef();
    *offsetInBytes = stream_.offset;
    *stride = stream_.stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer) {
    auto* ours = static_cast<IndexBuffer*>(buffer);
    if (recording_) {
        recording_->SetIndices(ours);
        return D3D_OK;
    }
    // No flag is needed, because the indexed draws bind the index buffer's storage themselves each
    // time.
    indices_.Set(ours);
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = indices_.Get();
    if (*buffer) (*buffer)->AddRef();
    return D3D_OK;
}

HRESULT Device::BeginStateBlock() {
    // Recordings cannot nest.
    if (recording_) return D3DERR_INVALIDCALL;
    recording_ = std::make_unique<StateRecording>();
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** block) {
    if (!block || !recording_) return D3DERR_INVALIDCALL;
    *block = new StateBlock(this, std::move(recording_));
    return D3D_OK;
}
