#include "Code/Effects/Effect_Shadecomet.h"

#include <cstring>

#include "Code/Core/kvDevice.h"
#include "Code/Core/kvRelease.h"
#include "Code/Core/kvStateBlock.h"
#include "Code/Core/kvUtility.h"
#include "Code/Effects/EffectStates.h"
#include "Platform/common/CrtRand.h"

const BYTE g_shadecometShape[Effect_Shadecomet::kShapeSize][Effect_Shadecomet::kShapeSize] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0}, {0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0},
    {0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

namespace {

// At most one update per this much show time, whatever the frame rate.
constexpr float kUpdateSeconds = 0.006f;
constexpr int kStampedColumns = 15;
constexpr float kRandMax = 32767.0f;

}  // namespace

Effect_Shadecomet::Effect_Shadecomet() : m_dwLockFlags(0), m_comets{}, m_fLastUpdate(0.0f), m_pTexture(nullptr) {
    kvLog("Effect_Shadecomet::Constructor - Entry", 0);
    std::memcpy(m_quad, kCanvasQuad, sizeof(m_quad));
    kvLog("Effect_Shadecomet::Constructor - Exit", 0);
}

Effect_Shadecomet::~Effect_Shadecomet() {
    kvLog("Effect_Shadecomet::De-Constructor - Entry", 0);
    Effect_Shadecomet::Destroy();
    kvLog("Effect_Shadecomet::De-Constructor - Exit", 0);
}

bool Effect_Shadecomet::MatchesName(const char* name) { return EffectNameMatches(name, "effect_shade_comet"); }

HRESULT Effect_Shadecomet::Init() {
    kvLog("Effect_Shadecomet::Init - Entry", 0);
    D3DCAPS9 caps{};
    HRESULT hr = g_d3d_device->GetDeviceCaps(&caps);
    if (FAILED(hr)) {
        kvLog("Effect_Shadecomet::Init - Failed to GetCaps", hr);
        return hr;
    }
    const bool dynamic = HasDynamicTextures(caps);
    if (dynamic) m_dwLockFlags = D3DLOCK_DISCARD;
    hr = init_state_block();
    if (FAILED(hr)) {
        kvLog("Effect_Shadecomet::Init - could not init the state block", hr);
        return hr;
    }
    hr = CreateCanvasTexture(kSize, dynamic, &m_pTexture);
    if (FAILED(hr)) {
        kvLog(dynamic ? "Effect_Shadecomet::Init - Error creating Dynamic Texture"
                      : "Effect_Shadecomet::Init - Error creating Texture",
              hr);
        return hr;
    }
    InitArray();
    // Every comet starts outside the canvas, so the first update sends each one in afresh.
    for (int k = 0; k < kComets; ++k) {
        const int n = kComets - k;
        m_comets[k] = {static_cast<float>(kSize / n), static_cast<float>(64 * n), 1.0f, 2.0f};
    }
    // A grey ramp, white from 204 on.
    for (int i = 0; i < 255; ++i) {
        if (i * 1.25 >= 255.0) {
            m_palette[i] = 0xFFFFFFFF;
        } else {
            const auto g = static_cast<DWORD>(i * 1.24);
            m_palette[i] = 0xFF000000 | g << 16 | g << 8 | g;
        }
    }
    // The blur never yields more than 252; the last entry is set only so that it is defined.
    m_palette[255] = 0xFFFFFFFF;
    kvLog("Effect_Shadecomet::Init - Exit", 0);
    return 0;
}

void Effect_Shadecomet::InitArray() {
    kvLog("Effect_Shadecomet::Init Array- Entry", 0);
    std::memset(m_work, 0, sizeof(m_work));
    std::memset(m_display, 0, sizeof(m_display));
    kvLog("Effect_Shadecomet::Init Array- Exit", 0);
}

HRESULT Effect_Shadecomet::init_state_block() {
    kvLog("Effect_Shadecomet::init_state_block - Entry", 0);
    const CanvasStates states({}, {});
    // The comet's failed ends are logged without their codes.
    const HRESULT hr = kvRecordStateBlocks(
        g_d3d_device,
        {states.Begin(), &m_pBeginRender,
         {"Effect_Shadecomet::init_state_block - failed to create begin_render state block", false}},
        {states.End(), &m_pEndRender,
         {"Effect_Shadecomet::init_state_block - failed to create end_render state block", false}});
    if (FAILED(hr)) return hr;
    kvLog("Effect_Shadecomet::init_state_block - exit", 0);
    return hr;
}

void Effect_Shadecomet::UpdateTexture() {
    const HRESULT hr = UploadCanvas(m_pTexture, m_dwLockFlags, &m_display[0][0], kSize, kSize, m_palette);
    if (FAILED(hr)) kvLog("Effect_Shadecomet: Failure to lock rect", hr);
}

// A comet enters again at the left edge, at a random height, with a random speed.
void Effect_Shadecomet::Respawn(Comet& comet) {
    comet.row = static_cast<float>(crt_rand()) * 128.0f / kRandMax;
    comet.column = 0.0f;
    comet.rowSpeed = static_cast<float>(crt_rand()) * 3.0f / kRandMax - 0.5f;
    comet.columnSpeed = static_cast<float>(crt_rand()) * 2.0f / kRandMax + 1.0f;
}

void Effect_Shadecomet::Stamp(const Comet& comet) {
    const int top = static_cast<int>(comet.row);
    const int left = static_cast<int>(comet.column);
    for (int i = 0; i < kShapeSize; ++i)
        for (int j = 0; j < kStampedColumns; ++j)
            m_work[top + i][left + j] = static_cast<BYTE>(m_work[top + i][left + j] + 12 * g_shadecometShape[i][j]);
}

// Each comet moves, its rightward speed falling off, so it slows, turns back and leaves on
// the left unless it drops out at the bottom first. One that left is sent in again unstamped.
void Effect_Shadecomet::MoveComets() {
    for (Comet& comet : m_comets) {
        comet.row += comet.rowSpeed;
        comet.column += comet.columnSpeed;
        comet.columnSpeed -= 0.05f;
        const bool inside = comet.row >= 0.0f && comet.row <= kLimit && comet.column >= 0.0f && comet.column <= kLimit;
        if (inside) {
            Stamp(comet);
        } else {
            Respawn(comet);
        }
    }
}

// Each display texel becomes the mean of the eight work texels around it, faded by 3. The
// row below the canvas counts as black; the outer rows and columns stay black.
void Effect_Shadecomet::BlurAndFade() {
    static const BYTE kBlackRow[kSize] = {};
    for (int r = 1; r < kSize; ++r) {
        const BYTE* above = m_work[r - 1];
        const BYTE* level = m_work[r];
        const BYTE* below = r + 1 < kSize ? m_work[r + 1] : kBlackRow;
        for (int c = 1; c < kSize - 1; ++c) {
            const int sum = above[c - 1] + above[c] + above[c + 1] + level[c - 1] + level[c + 1] + below[c - 1] +
                            below[c] + below[c + 1];
            const int v = sum / 8;
            m_display[r][c] = static_cast<BYTE>(v > 3 ? v - 3 : v);
        }
    }
}

HRESULT Effect_Shadecomet::Draw() {
    const HRESULT hr = DrawCanvas(m_pBeginRender, m_pEndRender, m_pTexture, m_quad);
    if (FAILED(hr)) kvLog("Effect_ShadeComet- Render: failed to clear device.", hr);
    return hr;
}

HRESULT Effect_Shadecomet::Render(float time, int /*param*/) {
    // Too soon: the target keeps its picture.
    if (m_fLastUpdate + kUpdateSeconds >= time) return 0;
    m_fLastUpdate = time;
    // The texture shows the previous update's result.
    UpdateTexture();
    MoveComets();
    BlurAndFade();
    const HRESULT hr = Draw();
    if (FAILED(hr)) return hr;
    std::memcpy(m_work, m_display, sizeof(m_work));
    return 0;
}

void Effect_Shadecomet::Destroy() {
    kvLog("Effect_Shadecomet::Destroy - Entry", 0);
    kvRelease(m_pTexture);
    kvLog("Effect_Shadecomet::Destroy - Exit", 0);
}
