/*
 * Checks the display helpers: the fields kvPresentParameters fills in, kvGetFormat's choice of
 * format for each depth, kvCheckMultiSample's queries, and kvCreateDevice, kvReleaseDirect3D and
 * kvRecoverDevice on a device. The DisplayTest fixture wraps the real Direct3D object in a
 * Direct3DProxy. The proxy's refusedModes, acceptedModes and refuseTwoSamples fields steer its
 * answers, and it records what it was asked in multisampleWindowed, createdWith and
 * createdBehavior. SetUp turns debug mode on so the kv functions write qx_log.txt, which Log()
 * reads back. TearDown resets g_debug_mode and g_fullscreen so later tests do not inherit them.
 */
#include "Code/Core/kvDisplay.h"

#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "Code/Core/kvUtility.h"
#include "Platform/d3d9/HeadlessDevice.h"
#include "Platform/sdl/Video.h"
#include "Platform/common/VirtualClock.h"
#include "tests/support/D3DProxy.h"
#include "tests/support/TempDir.h"

namespace {

// A fixed non-null handle value with no window behind it; the test only checks that
// kvPresentParameters copies it into hDeviceWindow unchanged.
HWND FakeWindow() { return reinterpret_cast<HWND>(std::uintptr_t{0x1234}); }

TEST(kvPresentParameters, FieldsFollowTheSettings) {
    struct Case {
        const char* what;
        BYTE fullscreen;
        BYTE retrace;
        D3DMULTISAMPLE_TYPE samples;
        UINT width, height;
        BOOL windowed;
        UINT interval;
    };
    // Width and height are expected to be 0 in a window and the passed 800 by 600 only in full
    // screen. The interval is IMMEDIATE in the one row whose retrace is 0, and DEFAULT in the
    // others. The sample count is passed through in every row.
    const Case cases[] = {
        {"window, retrace", 0, 1, D3DMULTISAMPLE_NONE, 0, 0, TRUE, D3DPRESENT_INTERVAL_DEFAULT},
        {"window, immediate", 0, 0, D3DMULTISAMPLE_2_SAMPLES, 0, 0, TRUE,
         D3DPRESENT_INTERVAL_IMMEDIATE},
        {"full screen", 1, 1, D3DMULTISAMPLE_2_SAMPLES, 800, 600, FALSE,
         D3DPRESENT_INTERVAL_DEFAULT},
    };
    for (const Case& c : cases) {
        // Every row runs the same EXPECTs, so the trace names the failing row.
        SCOPED_TRACE(c.what);
        const D3DPRESENT_PARAMETERS p = kvPresentParameters(
            c.fullscreen, FakeWindow(), 800, 600, D3DFMT_R5G6B5, D3DFMT_D16, c.samples, c.retrace);
        EXPECT_EQ(p.BackBufferWidth, c.width);
        EXPECT_EQ(p.BackBufferHeight, c.height);
        EXPECT_EQ(p.BackBufferFormat, D3DFMT_R5G6B5);
        // These expectations do not depend on the settings: one discarded back buffer, multisample
        // quality 0, an automatic depth stencil in the passed format, no flags and a refresh rate
        // of 0.
        EXPECT_EQ(p.BackBufferCount, 1u);
        EXPECT_EQ(p.MultiSampleType, c.samples);
        EXPECT_EQ(p.MultiSampleQuality, 0u);
        EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
        EXPECT_EQ(p.hDeviceWindow, FakeWindow());
        EXPECT_EQ(p.Windowed, c.windowed);
        EXPECT_EQ(p.EnableAutoDepthStencil, TRUE);
        EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
        EXPECT_EQ(p.Flags, 0u);
        EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
        EXPECT_EQ(p.PresentationInterval, c.interval);
    }
}

// The real Direct3D object behind a proxy that can refuse modes and multisampling.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program opens its window before it asks for the display's format.
        ASSERT_TRUE(EnsureVideo());
        m_real = Direct3DCreate9(kD3DSdkVersion);
        // If the build has no Direct3D object, the test is skipped rather than failed; TearDown
        // then finds m_real null and releases nothing.
        if (!m_real) GTEST_SKIP() << "no Direct3D object in this build";
        m_proxy = std::make_unique<Direct3DProxy>(m_real);
        // Debug mode 1 makes the kv functions write the log lines that the format test searches.
        g_debug_mode = 1;
    }
    void TearDown() override {
        g_debug_mode = 0;
        // kvGetFormat stores its fullscreen argument in g_fullscreen, so the global is cleared
        // here.
        g_fullscreen = 0;
        if (m_real) m_real->Release();
    }
    std::string Log() const { return ReadFileText(m_dir.file("qx_log.txt")); }
    // Returns the adapter's current mode format, which windowed formats and back buffers are
    // expected to match. It uses EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    D3DFORMAT Desktop() {
        D3DDISPLAYMODE mode{};
        EXPECT_EQ(m_real->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), S_OK);
        return mode.Format;
    }

    TempDir m_dir{true};
    IDirect3D9* m_real = nullptr;
    std::unique_ptr<Direct3DProxy> m_proxy;
};

TEST_F(DisplayTest, FormatForEachDepthAndAdapter) {
    struct Case {
        const char* what;
        BYTE fullscreen;
        BYTE depth;
        std::set<D3DFORMAT> refused;
        std::set<D3DFORMAT> accepted;
        HRESULT result;
        D3DFORMAT format;  // 0 stands for the desktop's format in a window
        const char* logged;
    };
    // For windowed rows the format column is ignored, because the check compares with Desktop()
    // instead. In "16-bit without R5G6B5" the proxy refuses R5G6B5 and accepts X1R5G5B5, so the
    // fallback is chosen with S_OK. When every 16-bit candidate, or X8R8G8B8 for 32-bit, is
    // refused, the result is still S_OK with format 0 plus a log line. Only depth 24 returns
    // E_FAIL.
    const D3DFORMAT none = static_cast<D3DFORMAT>(0);
    // clang-format off
    const Case cases[] = {
        {"window ignores the depth", 0, 16, {}, {}, S_OK, none, nullptr},
        {"16-bit", 1, 16, {}, {}, S_OK, D3DFMT_R5G6B5, nullptr},
        {"16-bit without R5G6B5", 1, 16, {D3DFMT_R5G6B5}, {D3DFMT_X1R5G5B5}, S_OK, D3DFMT_X1R5G5B5, nullptr},
        {"16-bit without any", 1, 16, {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}, {}, S_OK, none,
         "kvFind16BitMode failed to find a usable mode\n"},
        {"32-bit", 1, 32, {}, {}, S_OK, D3DFMT_X8R8G8B8, nullptr},
        {"32-bit without X8R8G8B8", 1, 32, {D3DFMT_X8R8G8B8}, {}, S_OK, none,
         "kvFind32BitMode failed to find a usable mode\n"},
        {"24-bit", 1, 24, {}, {}, E_FAIL, none, "kvGetFormat: called with invalid depth\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the log so each row's search sees only its own lines.
        kvResetLog();
        // Each row replaces both sets, so refusals from an earlier row do not carry over.
        m_proxy->refusedModes = c.refused;
        m_proxy->acceptedModes = c.accepted;
        // Starts at -1 so that a call which never writes the format fails the check, even when 0
        // is expected.
        D3DFORMAT format = static_cast<D3DFORMAT>(-1);
        EXPECT_EQ(kvGetFormat(m_proxy.get(), c.fullscreen, c.depth, &format), c.result);
        EXPECT_EQ(format, c.fullscreen ? c.format : Desktop());
        EXPECT_EQ(g_fullscreen, c.fullscreen);
        if (c.logged) {
            EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        }
        // Every call, including the one that fails, logs its exit trace.
        EXPECT_NE(Log().find("Exit: kvGetFormat"), std::string::npos);
    }
}

TEST_F(DisplayTest, MultisampleIsAskedForTwoSamplesOnly) {
    // While the proxy passes through, the full-screen answer must equal the real device's own
    // answer for two samples on the HAL.
    EXPECT_EQ(kvCheckMultiSample(m_proxy.get(), 1, D3DFMT_X8R8G8B8),
              SUCCEEDED(m_real->CheckDeviceMultiSampleType(
                  0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE, D3DMULTISAMPLE_2_SAMPLES, nullptr))
                  ? D3DMULTISAMPLE_2_SAMPLES
                  : D3DMULTISAMPLE_NONE);
    m_proxy->refuseTwoSamples = true;
    EXPECT_EQ(kvCheckMultiSample(m_proxy.get(), 0, D3DFMT_X8R8G8B8), D3DMULTISAMPLE_NONE);
    // The proxy records the Windowed flag of each CheckDeviceMultiSampleType call; two entries
    // mean each kvCheckMultiSample call asked exactly once.
    ASSERT_EQ(m_proxy->multisampleWindowed.size(), 2u);
    EXPECT_EQ(m_proxy->multisampleWindowed[0], FALSE);  // full screen
    EXPECT_EQ(m_proxy->multisampleWindowed[1], TRUE);
}

TEST_F(DisplayTest, DeviceCreatedWithoutRefusedMultisamplingAndInTheDesktopFormat) {
    m_proxy->refuseTwoSamples = true;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params{};
    // Format 0 is passed in a window, and the device is expected to be created in the desktop
    // format, which is also written back into params.
    kvCreateDevice(m_proxy.get(), 0, nullptr, 320, 240, static_cast<D3DFORMAT>(0), D3DFMT_D16,
                   &device, &params, 0, 1);
    EXPECT_EQ(m_proxy->createdWith.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(m_proxy->createdWith.BackBufferFormat, Desktop());
    EXPECT_EQ(m_proxy->createdWith.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(m_proxy->createdBehavior, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    EXPECT_EQ(params.BackBufferFormat, Desktop());

    IDirect3D9* d3d = m_real;
    m_real = nullptr;  // released below with the device
    // kvReleaseDirect3D releases both objects and nulls both slots; m_real was cleared first so
    // that TearDown does not release the same object a second time.
    kvReleaseDirect3D(&device, &d3d);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(d3d, nullptr);
}

TEST(kvRecoverDevice, WaitsWhileLostAndResetsWhenItCan) {
    IDirect3DDevice9* device = nullptr;
    const HRESULT created = CreateHeadlessDevice(32, 32, D3DFMT_X8R8G8B8, &device);
    if (created == E_NOTIMPL) GTEST_SKIP() << "no headless device in this build";
    ASSERT_EQ(created, S_OK);
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = 32;
    params.BackBufferHeight = 32;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;

    // The clock starts at a virtual 1000 ms, so the wait inside kvRecoverDevice shows up as an
    // exact reading.
    ClockUseVirtual(1000);
    // Lost means the device cannot be reset yet: kvRecoverDevice waits and reports
    // D3DERR_DEVICELOST.
    ASSERT_EQ(SetDeviceLossState(device, DeviceLossState::Lost), S_OK);
    EXPECT_EQ(kvRecoverDevice(device, &params), D3DERR_DEVICELOST);
    EXPECT_EQ(timeGetTime(), 1100u);  // waited 100 ms

    // NotReset means the device can be reset now: kvRecoverDevice resets it with params and
    // returns S_OK without waiting, leaving TestCooperativeLevel at S_OK.
    ASSERT_EQ(SetDeviceLossState(device, DeviceLossState::NotReset), S_OK);
    EXPECT_EQ(kvRecoverDevice(device, &params), S_OK);
    EXPECT_EQ(timeGetTime(), 1100u);
    EXPECT_EQ(device->TestCooperativeLevel(), S_OK);
    EXPECT_EQ(kvRecoverDevice(device, &params), S_OK);  // a working device is left alone
    // The real clock is restored before the device is released so that later tests read real time.
    ClockUseReal();
    device->Release();
}

}  // namespace
