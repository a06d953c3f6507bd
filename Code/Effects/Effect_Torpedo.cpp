/*
 * Builds and draws the scroller. Init records the state blocks, loads the font image, derives the
 * glyph cell sizes from it and lays the whole invitation out once into a vertex buffer of quads.
 * The layout needs the cell sizes, so the font must load first. Render then only binds the font,
 * buffer and vertex format, sets a world matrix that slides and tilts the text, and draws every
 * quad in one triangle strip. CreateTexture supplies the larger render target this effect draws
 * into.
 */
#include "Code/Effects/Effect_Torpedo.h"

#include <cmath>
#include <cstring>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"
#include "Platform/d3dx/d3dx9math.h"
#include "Platform/d3dx/d3dx9tex.h"

Effect_Torpedo::Effect_Torpedo()
    : m_pFontTexture(nullptr),
      m_pTextVB(nullptr),
      m_nFontWidth(0),
      m_nFontHeight(0),
      m_nCellWidth(0),
      m_nCellHeight(0),
      m_nCharacters(0),
      m_nVertexCapacity(0),
      m_nOriginX(-118),
      m_nOriginY(130),
      m_fScrollPeriod(30.0f),
      m_fScrollSpeed(40.0f),
      m_fTiltAngle(180.0f) {
    kvLog("Effect_Torpedo::Constructor - Entry", 0);
    kvLog("Effect_Torpedo::Constructor - Exit", 0);
}

Effect_Torpedo::~Effect_Torpedo() {
    kvLog("Effect_Torpedo::De-Constructor - Entry", 0);
    Effect_Torpedo::Destroy();
    kvLog("Effect_Torpedo::De-Constructor - Exit", 0);
}

HRESULT Effect_Torpedo::CreateTexture(IDirect3DTexture9** ppTexture) {
    kvLog("Effect_Torpedo::CreateTexture - Init", 0);
    // One mip level, usable as a render target, and in the default pool as D3D9 render targets
    // require.
    const HRESULT hr = g_d3d_device->CreateTexture(512, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5,
                                                   D3DPOOL_DEFAULT, ppTexture, nullptr);
    if (FAILED(hr)) kvLog("Effect_Torpedo::Failed to create render target texture", hr);
    kvLog("Effect_Torpedo::CreateTexture - Exit", 0);
    return hr;
}

HRESULT Effect_Torpedo::Init() {
    kvLog("Effect_Torpedo::Init - Entry", 0);
    // Set before the layout, which checks against it: 1404 vertices hold 1404 / 4 = 351
    // characters.
    m_nVertexCapacity = 1404;
    HRESULT hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_Torpedo::Init - Error creating stateblock", hr);
        return hr;
    }
    hr = D3DXCreateTextureFromResourceExA(g_d3d_device, nullptr, "font.dds", 0, 0, 1, 0, D3DFMT_A8R8G8B8,
                                          D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                          &m_pFontTexture);
    if (SUCCEEDED(hr)) {
        D3DSURFACE_DESC desc{};
        hr = m_pFontTexture->GetLevelDesc(0, &desc);
        m_nFontWidth = static_cast<int>(desc.Width);
        m_nFontHeight = static_cast<int>(desc.Height);
        // A font too small to hold 16x16 cells of at least one texel has no glyphs to show.
        if (SUCCEEDED(hr) && (m_nFontWidth < 16 || m_nFontHeight < 16)) hr = D3DXERR_INVALIDDATA;
    }
    if (FAILED(hr)) {
        kvLog("Effect_Torpedo::Init - Failure loading font dds file.", hr);
        return hr;
    }
    // The font image is a 16x16 grid of cells indexed by byte code; for example a 256x256 image
    // gives cells of 16x16 texels.
    m_nCellWidth = m_nFontWidth / 16;
    m_nCellHeight = m_nFontHeight / 16;

    hr = CreateTextVBuffer(kTorpedoText, static_cast<float>(m_nOriginX), static_cast<float>(m_nOriginY), 0.0f,
                           0xFFFFFF00);
    if (FAILED(hr)) {
        kvLog("Effect_Torpedo:Failed to Create Vertex Buffer!", hr);
        return hr;
    }
    kvLog("Effect_Torpedo::Init - Exit", 0);
    return 0;
}

void Effect_Torpedo::LayoutText(const char* text, float x0, float y0, float z, D3DCOLOR colour,
                                TextVertex* out) const {
    const float fontWidth = static_cast<float>(m_nFontWidth);
    const float fontHeight = static_cast<float>(m_nFontHeight);
    const float h = static_cast<float>(m_nCellHeight);
    float x = x0, y = y0;
    for (const char* p = text; *p; ++p) {
        // Codes index the tables as bytes 0..255, so characters above 127 stay inside them.
        const unsigned code = static_cast<unsigned char>(*p);
        // A line feed starts a new line h + 20 units further along y but still writes a quad; its
        // width is 0, so that quad has no area.
        if (code == '\n') {
            x = x0;
            y += h + 20.0f;
        }
        const float w = static_cast<float>(kTorpedoCharWidths.width[code]);
        // Example with a 256x256 font: 'A' is code 65, column 1 and row 4, so uL = 16/256 = 0.0625
        // and vT = 64/256 = 0.25, and its width of 9 texels gives uR = 0.0625 + 9/256.
        const float uL = static_cast<float>((code % 16) * static_cast<unsigned>(m_nCellWidth)) / fontWidth;
        const float uR = uL + w / fontWidth;
        const float vT = static_cast<float>((code / 16) * static_cast<unsigned>(m_nCellHeight)) / fontHeight;
        const float vB = vT + h / fontHeight;
        *out++ = {x - 0.5f, y + h - 0.5f, z, colour, uL, vB};
        *out++ = {x - 0.5f, y - 0.5f, z, colour, uL, vT};
        *out++ = {x + w - 0.5f, y + h - 0.5f, z, colour, uR, vB};
        *out++ = {x + w - 0.5f, y - 0.5f, z, colour, uR, vT};
        // The next glyph begins where this one ends, so its first corner meets this glyph's
        // bottom-right corner.
        x += w;
    }
}

HRESULT Effect_Torpedo::CreateTextVBuffer(const char* text, float x0, float y0, float z, D3DCOLOR colour) {
    kvLog("Effect_Torpedo::Create Text VBuffer - Entry", 0);
    // A null text counts as empty and fails the same way.
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length == 0) {
        kvLog("Effect_Torpedo: Failure! - No text in create VBuffer", E_FAIL);
        return E_FAIL;
    }
    if (4 * length > static_cast<std::size_t>(m_nVertexCapacity)) {
        kvLog("Effect_Torpedo: Failure! - Too much text for VBuffer", E_FAIL);
        return E_FAIL;
    }
    // The earlier buffer is released before the new one is made, so a second call replaces the
    // previous text's buffer.
    kvRelease(m_pTextVB);
    // The buffer is sized for the full capacity rather than for this text, so the capacity check
    // above is what keeps the layout inside it.
    HRESULT hr = g_d3d_device->CreateVertexBuffer(static_cast<UINT>(m_nVertexCapacity) * sizeof(TextVertex),
                                                  D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kTextFvf, D3DPOOL_DEFAULT,
                                                  &m_pTextVB, nullptr);
    if (FAILED(hr)) {
        kvLog("Effect_Torpedo::Failure to allocate vertex buffer", hr);
        return hr;
    }
    void* data = nullptr;
    hr = m_pTextVB->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        kvLog("Effect_Torpedo::Failure to lock vertex buffer.", hr);
        return hr;
    }
    // Set only once the buffer is locked, so Render's draw count matches what LayoutText writes.
    m_nCharacters = static_cast<int>(length);
    LayoutText(text, x0, y0, z, colour, static_cast<TextVertex*>(data));
    m_pTextVB->Unlock();
    return hr;
}

HRESULT Effect_Torpedo::init_state_block() {
    kvLog("Effect_Torpedo::Init_State_Block - Entry", 0);
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0.0f, 0.0f, -300.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // A 45 degree field of view, square aspect, near plane 1 and far plane 1000, with the camera
    // 300 units in front of the text.
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 1000.0f);
    using S = kvState;
    const S begin[] = {
        S::RenderState(D3DRS_ALPHABLENDENABLE, TRUE),
        S::StageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1),
        S::RenderState(D3DRS_ALPHAREF, 8),
        S::RenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL),
        S::Transform(D3DTS_VIEW, &view),
        S::Transform(D3DTS_PROJECTION, &projection),
    };
    const S end[] = {
        S::RenderState(D3DRS_ALPHABLENDENABLE, FALSE),
        S::StageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1),
        S::StageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
        S::RenderState(D3DRS_ALPHAREF, 0),
        S::RenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS),
    };
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device, {begin, &m_pBeginRender, {"Effect Torpedo: Failure creating begin render state block"}},
        {end, &m_pEndRender, {"Effect Torpedo: Failure creating end render state block"}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_Torpedo::Init_State_Block - Exit", 0);
    return 0;
}

HRESULT Effect_Torpedo::Render(float time, int /*param*/) {
    IDirect3DDevice9* device = g_d3d_device;
    m_pBeginRender->Apply();
    const HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
    if (FAILED(hr)) {
        kvLog("Effect_Torpedo::Render - Failure to clear device!", hr);
        m_pEndRender->Apply();
        return hr;
    }
    device->SetTexture(0, m_pFontTexture);
    device->SetStreamSource(0, m_pTextVB, 0, sizeof(TextVertex));
    device->SetFVF(kTextFvf);

    // Slide the text up its own plane, then tilt the plane away from the viewer.
    const float s = std::fmod(time, m_fScrollPeriod);
    D3DXMATRIX slide, tilt, world;
    D3DXMatrixTranslation(&slide, 0.0f, -m_fScrollSpeed * s, 0.0f);
    D3DXMatrixRotationX(&tilt, m_fTiltAngle);
    D3DXMatrixMultiply(&world, &slide, &tilt);
    device->SetTransform(D3DTS_WORLD, &world);

    // Every quad in one strip: inside a line the joins have no area.
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, static_cast<UINT>(4 * m_nCharacters - 2));
    m_pEndRender->Apply();
    return 0;
}

bool Effect_Torpedo::MatchesName(const char* name) { return EffectNameMatches(name, "effect_star_warz_scroller"); }

void Effect_Torpedo::Destroy() {
    kvLog("Effect_Torpedo::Destroy - Entry", 0);
    kvRelease(m_pTextVB);
    kvRelease(m_pFontTexture);
    kvLog("Effect_Torpedo::Destroy - Exit", 0);
}
