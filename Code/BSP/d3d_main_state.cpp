// The capability check and the base render state every drawing class starts from.

#include <cstdio>

#include "Code/BSP/d3d_main.h"
#include "Code/Core/kvDisplay.h"
#include "Code/Core/kvUtility.h"

// Logs a few texture limits of the created device, then checks the two optional settings in order,
// mip mapping first. A refused setting shows an error box and returns E_FAIL, so at most one box
// appears. Otherwise it returns S_OK.
HRESULT Check_Device_Caps() {
    kvTrace("Entry:", __FILE__, "Check_Device_Caps", __LINE__);
    kvLog("\nInteresting capability details:", 0);

    D3DCAPS9 caps{};
    g_d3d_device->GetDeviceCaps(&caps);
    // 64 bytes holds the fixed text plus any int, and snprintf truncates rather than writing past
    // the end.
    char line[64];
    std::snprintf(line, sizeof line, "Maximum texture size is:%d",
                  static_cast<int>(caps.MaxTextureWidth));
    kvLog(line, 0);

    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) {
        kvLog("Textures have to be square", 0);
    } else {
        kvLog("Texture do not have to be square", 0);
    }
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
        kvLog("Textures must be a power of 2 in size.", 0);
        // The conditional exemption only means something when the power-of-two rule applies, so it
        // is tested inside that branch.
        if (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) {
            kvLog("But, in certain cases textures can ignore the power of 2 limitation.", 0);
        }
    } else {
        kvLog("Textures do not need to be a power of 2 in size.", 0);
    }

    // What is tested is linear filtering between mip levels, and only when the setting asks for
    // mipmaps.
    if (g_settings->mipmapping && !(caps.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR)) {
        kvErrorBox(
            "Sorry!\n"
            "Your video card is unable to perform the Mip Mapping option.\n"
            "Please de-select the option and try again.",
            E_FAIL);
        return E_FAIL;
    }
    // Checked against the format the mode search chose: a device that was created without
    // multisampling because two samples were refused still ends the show here.
    if (g_settings->multisample &&
        kvCheckMultiSample(g_d3d, g_settings->fullscreen, g_d3d_format) == 0) {
        kvErrorBox(
            "Sorry!\n"
            "Your video card is unable to perform the multisampling option.\n"
            "Please de-select the option and try again.",
            E_FAIL);
        return E_FAIL;
    }

    kvTrace("Exit:", __FILE__, "Check_Device_Caps", __LINE__);
    return S_OK;
}

namespace {

// Chooses which of the three device setters a table step goes to.
enum class StateKind { Render, Stage, Sampler };

// One device state assignment. Render steps ignore unit and always list 0.
struct BaseStateStep {
    StateKind kind;
    DWORD unit;  // texture stage or sampler
    DWORD state;
    DWORD value;
    // Holds the __LINE__ of the table entry, so a failure trace points at the entry that was
    // refused rather than at the loop.
    int line;  // where the step is listed, for the failure trace
};

// The point size and point scale states take a float passed as its DWORD bits, and these constants
// carry those bits.
constexpr DWORD kFloatOne = 0x3F800000;
constexpr DWORD kFloatZero = 0x00000000;

// The base state, in the order it is set.
constexpr BaseStateStep kBaseState[] = {
    {StateKind::Render, 0, D3DRS_COLORVERTEX, TRUE, __LINE__},
    {StateKind::Render, 0, D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1, __LINE__},
    {StateKind::Render, 0, D3DRS_COLORWRITEENABLE, 0x0F, __LINE__},
    {StateKind::Render, 0, D3DRS_FILLMODE, D3DFILL_SOLID, __LINE__},
    {StateKind::Render, 0, D3DRS_FOGENABLE, FALSE, __LINE__},
    {StateKind::Render, 0, D3DRS_STENCILENABLE, FALSE, __LINE__},
    {StateKind::Render, 0, D3DRS_ZWRITEENABLE, FALSE, __LINE__},
    {StateKind::Render, 0, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, __LINE__},
    {StateKind::Render, 0, D3DRS_BLENDOP, D3DBLENDOP_ADD, __LINE__},
    {StateKind::Render, 0, D3DRS_ZFUNC, D3DCMP_LESSEQUAL, __LINE__},
    {StateKind::Render, 0, D3DRS_DITHERENABLE, TRUE, __LINE__},
    {StateKind::Render, 0, D3DRS_TEXTUREFACTOR, 0xFFFFFFFF, __LINE__},
    {StateKind::Render, 0, D3DRS_ALPHATESTENABLE, FALSE, __LINE__},
    {StateKind::Render, 0, D3DRS_AMBIENT, 0xFFFFFFFF, __LINE__},
    {StateKind::Render, 0, D3DRS_CULLMODE, D3DCULL_CCW, __LINE__},
    {StateKind::Render, 0, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, __LINE__},
    {StateKind::Render, 0, D3DRS_POINTSCALEENABLE, FALSE, __LINE__},
    {StateKind::Render, 0, D3DRS_POINTSPRITEENABLE, FALSE, __LINE__},
    {StateKind::Render, 0, D3DRS_ALPHAFUNC, D3DCMP_ALWAYS, __LINE__},
    {StateKind::Render, 0, D3DRS_ALPHAREF, 0, __LINE__},
    {StateKind::Render, 0, D3DRS_ALPHABLENDENABLE, FALSE, __LINE__},
    {StateKind::Render, 0, D3DRS_LIGHTING, FALSE, __LINE__},
    {StateKind::Render, 0, D3DRS_ZENABLE, D3DZB_FALSE, __LINE__},
    {StateKind::Render, 0, D3DRS_POINTSIZE, kFloatOne, __LINE__},
    {StateKind::Render, 0, D3DRS_POINTSIZE_MIN, kFloatOne, __LINE__},
    {StateKind::Render, 0, D3DRS_POINTSCALE_A, kFloatZero, __LINE__},
    {StateKind::Render, 0, D3DRS_POINTSCALE_B, kFloatZero, __LINE__},
    {StateKind::Render, 0, D3DRS_POINTSCALE_C, kFloatOne, __LINE__},

    {StateKind::Stage, 0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE, __LINE__},
    {StateKind::Stage, 0, D3DTSS_TEXCOORDINDEX, 0, __LINE__},
    {StateKind::Stage, 1, D3DTSS_TEXCOORDINDEX, 0, __LINE__},
    {StateKind::Stage, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE, __LINE__},
    {StateKind::Stage, 0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE, __LINE__},
    {StateKind::Stage, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE, __LINE__},
    {StateKind::Stage, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE, __LINE__},
    {StateKind::Stage, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG1, __LINE__},
    {StateKind::Stage, 0, D3DTSS_ALPHAOP, D3DTOP_DISABLE, __LINE__},
    {StateKind::Stage, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE, __LINE__},
    {StateKind::Stage, 1, D3DTSS_COLOROP, D3DTOP_DISABLE, __LINE__},
    {StateKind::Stage, 1, D3DTSS_COLORARG1, D3DTA_TEXTURE, __LINE__},
    {StateKind::Stage, 1, D3DTSS_COLORARG2, D3DTA_CURRENT, __LINE__},
    {StateKind::Stage, 0, D3DTSS_TEXCOORDINDEX, 0, __LINE__},

    {StateKind::Sampler, 0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP, __LINE__},
    {StateKind::Sampler, 0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP, __LINE__},
    {StateKind::Sampler, 0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR, __LINE__},
    {StateKind::Sampler, 0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR, __LINE__},
    {StateKind::Sampler, 0, D3DSAMP_MIPFILTER, D3DTEXF_POINT, __LINE__},
    {StateKind::Sampler, 1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR, __LINE__},
    {StateKind::Sampler, 1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR, __LINE__},
    {StateKind::Sampler, 1, D3DSAMP_MIPFILTER, D3DTEXF_POINT, __LINE__},
};

// Returns the setter's HRESULT. The final E_FAIL is reached only for a kind outside the three
// enumerators, which the table never holds.
HRESULT Apply(IDirect3DDevice9* device, const BaseStateStep& step) {
    switch (step.kind) {
        case StateKind::Render:
            return device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(step.state), step.value);
        case StateKind::Stage:
            return device->SetTextureStageState(
                step.unit, static_cast<D3DTEXTURESTAGESTATETYPE>(step.state), step.value);
        case StateKind::Sampler:
            return device->SetSamplerState(step.unit, static_cast<D3DSAMPLERSTATETYPE>(step.state),
                                           step.value);
    }
    return E_FAIL;
}

// Passes hr back unchanged, so a caller can log and return in one expression.
HRESULT ReportFailure(HRESULT hr, int line) {
    kvLog("Failure setting base state!", hr);
    kvTrace("Failure", __FILE__, " d3dmain ", line);
    return hr;
}

// Matches the mip filter step of either sampler. These are the only table steps whose refusal is
// tolerated, and each sets D3DTEXF_POINT, hence the name.
bool IsPointMipFilter(const BaseStateStep& step) {
    return step.kind == StateKind::Sampler && step.state == D3DSAMP_MIPFILTER;
}

constexpr const char* kNoMipFilterMessage =
    "Failed to Set a Point based MIP filter.\nProduction will proceed with no Mip filtering.";

}  // namespace

// Applies kBaseState in table order, then turns on multisample antialiasing when that setting is
// on. It returns the last HRESULT, S_OK when every step succeeded. A refused step aborts the
// remainder, leaving the device only partly set.
HRESULT init_base_state() {
    IDirect3DDevice9* device = g_d3d_device;
    HRESULT hr = S_OK;
    for (const BaseStateStep& step : kBaseState) {
        hr = Apply(device, step);
        if (SUCCEEDED(hr)) continue;
        // Every step except a mip filter ends the initialisation here, with the entry's line in
        // the trace.
        if (!IsPointMipFilter(step)) return ReportFailure(hr, step.line);

        // A point mip filter may be missing: the show goes on without mip filtering. The
        // viewer is only told when the second sampler refuses it.
        if (step.unit == 0) {
            kvLog(kNoMipFilterMessage, hr);
        } else {
            kvErrorBox(kNoMipFilterMessage, hr);
        }
        // The fallback turns mip filtering off on sampler 0. If that is refused too, the whole
        // initialisation fails.
        hr = device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        if (FAILED(hr)) return ReportFailure(hr, __LINE__);
    }
    // Enabled only when the multisample option is on. It comes after the table, so any refused
    // table step skips it.
    if (g_settings->multisample) {
        hr = device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
        if (FAILED(hr)) return ReportFailure(hr, __LINE__);
    }
    return hr;
}
