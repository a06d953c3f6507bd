/*
 * Tests init_base_state and Check_Device_Caps against a headless device wrapped in recording
 * proxies. DeviceProxy logs each render, texture-stage and sampler state call as a StateCall, and
 * it can fail chosen calls or edit the reported caps. The fixture installs it as g_d3d_device,
 * resets the settings before and after each test, and reads the log written in its temporary
 * directory. The tests compare the exact call sequence, the states the real device then holds, and
 * the log and standard-error text on refusals and failures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Code/BSP/d3d_main.h"
#include "Code/Core/kvUtility.h"
#include "Platform/d3d9/HeadlessDevice.h"
#include "tests/support/D3DProxy.h"
#include "tests/support/TempDir.h"

namespace {

// The base state in the order it must be set (the multisampling switch adds one more).
const std::vector<StateCall> kExpectedOrder = {
    {'R', 0, 141, 1},
    {'R', 0, 145, 1},
    {'R', 0, 168, 0x0F},
    {'R', 0, 8, 3},
    {'R', 0, 28, 0},
    {'R', 0, 52, 0},
    {'R', 0, 14, 0},
    {'R', 0, 19, 5},
    {'R', 0, 171, 1},
    {'R', 0, 23, 4},
    {'R', 0, 26, 1},
    {'R', 0, 60, 0xFFFFFFFF},
    {'R', 0, 15, 0},
    {'R', 0, 139, 0xFFFFFFFF},
    {'R', 0, 22, 3},
    {'R', 0, 20, 6},
    {'R', 0, 157, 0},
    {'R', 0, 156, 0},
    {'R', 0, 25, 8},
    {'R', 0, 24, 0},
    {'R', 0, 27, 0},
    {'R', 0, 137, 0},
    {'R', 0, 7, 0},
    {'R', 0, 154, 0x3F800000},
    {'R', 0, 155, 0x3F800000},
    {'R', 0, 158, 0},
    {'R', 0, 159, 0},
    {'R', 0, 160, 0x3F800000},
    {'T', 0, 24, 0},
    {'T', 0, 11, 0},
    {'T', 1, 11, 0},
    {'T', 0, 5, 2},
    {'T', 0, 6, 0},
    {'T', 0, 2, 2},
    {'T', 0, 3, 0},
    {'T', 0, 1, 2},
    {'T', 0, 4, 1},
    {'T', 1, 4, 1},
    {'T', 1, 1, 1},
    {'T', 1, 2, 2},
    {'T', 1, 3, 1},
    {'T', 0, 11, 0},
    {'S', 0, 1, 1},
    {'S', 0, 2, 1},
    {'S', 0, 5, 2},
    {'S', 0, 6, 2},
    {'S', 0, 7, 1},
    {'S', 1, 5, 2},
    {'S', 1, 6, 2},
    {'S', 1, 7, 1},
};
// Added at the end of the list only when multisampling is switched on.
const StateCall kMultisample = {'R', 0, 161, 1};
// Expected right after a refused point mip filter call, whichever sampler was refused: sampler 0's
// state 7 set to 0.
const StateCall kSampler0NoMip = {'S', 0, 7, 0};

class BaseStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        const HRESULT hr = CreateHeadlessDevice(64, 64, D3DFMT_X8R8G8B8, &m_real);
        // Builds without a headless device skip these tests rather than fail them.
        if (hr == E_NOTIMPL) GTEST_SKIP() << "no headless device in this build";
        ASSERT_EQ(hr, S_OK);
        m_proxy = std::make_unique<DeviceProxy>(m_real);
        // The code under test calls through g_d3d_device, so every call passes the proxy and is
        // recorded before it reaches the real device.
        g_d3d_device = m_proxy.get();
        *g_settings = qxSettings{};
        g_debug_mode = 1;
    }
    void TearDown() override {
        g_debug_mode = 0;
        // The global is cleared while the device it leads to still exists, and the settings are
        // reset so later tests start from defaults.
        g_d3d_device = nullptr;
        *g_settings = qxSettings{};
        if (m_real) m_real->Release();
    }
    // Reads the log file that the code writes into the fixture's temporary directory.
    std::string Log() const { return ReadFileText(m_dir.file("qx_log.txt")); }

    TempDir m_dir{true};
    IDirect3DDevice9* m_real = nullptr;
    std::unique_ptr<DeviceProxy> m_proxy;
};

TEST_F(BaseStateTest, SetsEveryStateInOrderAndTheDeviceHoldsThem) {
    // The list runs twice, and the device state checked afterwards is what the second run, with
    // multisampling on, left behind.
    for (const BYTE multisample : {BYTE{0}, BYTE{1}}) {
        SCOPED_TRACE(multisample ? "multisampling on" : "multisampling off");
        g_settings->multisample = multisample;
        m_proxy->calls.clear();
        EXPECT_EQ(init_base_state(), S_OK);

        std::vector<StateCall> expected = kExpectedOrder;
        if (multisample) expected.push_back(kMultisample);
        EXPECT_EQ(m_proxy->calls, expected);
    }

    // What the device now holds: no depth test or writes, blending off with its factors set,
    // no lighting, stage 0 showing the texture colour alone.
    DWORD value = 0;
    const std::pair<D3DRENDERSTATETYPE, DWORD> renderStates[] = {
        {D3DRS_ZENABLE, 0},          {D3DRS_ZWRITEENABLE, 0},       {D3DRS_ALPHABLENDENABLE, 0},
        {D3DRS_SRCBLEND, 5},         {D3DRS_DESTBLEND, 6},          {D3DRS_LIGHTING, 0},
        {D3DRS_FILLMODE, 3},         {D3DRS_POINTSIZE, 0x3F800000}, {D3DRS_CULLMODE, 3},
        {D3DRS_AMBIENT, 0xFFFFFFFF},
    };
    for (const auto& [state, expected] : renderStates) {
        ASSERT_EQ(m_real->GetRenderState(state, &value), S_OK);
        EXPECT_EQ(value, expected) << "render state " << state;
    }
    ASSERT_EQ(m_real->GetTextureStageState(0, D3DTSS_COLOROP, &value), S_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_SELECTARG1));
    ASSERT_EQ(m_real->GetTextureStageState(0, D3DTSS_COLORARG1, &value), S_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTA_TEXTURE));
    // Sampler 1's mip filter keeps the point filtering set by the last entry of the list.
    ASSERT_EQ(m_real->GetSamplerState(1, D3DSAMP_MIPFILTER, &value), S_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
}

TEST_F(BaseStateTest, RefusedPointMipFilterFallsBackToNoMipFiltering) {
    struct Case {
        DWORD sampler;
        bool boxShown;  // the second sampler's refusal is shown to the viewer
    };
    // A refusal on sampler 0 is only logged, while a refusal on sampler 1 is logged with an error
    // code and also shown in a box.
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.sampler);
        kvResetLog();
        m_proxy->calls.clear();
        m_proxy->failWhen = [&](const StateCall& call) {
            // Only the point mip filter call for the chosen sampler fails; every other call
            // reaches the device.
            return call == StateCall{'S', c.sampler, 7, 1} ? E_FAIL : S_OK;
        };
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(init_base_state(), S_OK);
        const std::string debugger = ::testing::internal::GetCapturedStderr();

        // The fallback follows the refused call at once, and the list then goes on.
        std::vector<StateCall> expected = kExpectedOrder;
        // Sampler 0's mip filter call is entry 46 of the list and sampler 1's is entry 49, after
        // 28 render states and 14 stage states, so the fallback is expected at 47 or 50.
        const std::size_t refused = c.sampler == 0 ? 46 : 49;
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(refused) + 1,
                        kSampler0NoMip);
        EXPECT_EQ(m_proxy->calls, expected);

        const std::string logged = Log();
        const std::string plain =
            "Failed to Set a Point based MIP filter.\nProduction will proceed with no Mip "
            "filtering. : E_FAIL\n";
        const std::string boxed =
            "Failed to Set a Point based MIP filter.\nProduction will proceed with no Mip "
            "filtering. : Error "
            "code:E_FAIL\n";
        EXPECT_EQ(logged, c.boxShown ? boxed : plain);
        // With no display the box's caption and text go to standard error.
        EXPECT_EQ(debugger.find("Error") != std::string::npos &&
                      debugger.find(boxed) != std::string::npos,
                  c.boxShown);
    }
}

TEST_F(BaseStateTest, FailedStateEndsTheListWithTheFailureConvention) {
    m_proxy->failWhen = [](const StateCall& call) {
        return call == StateCall{'R', 0, 23, 4} ? D3DERR_INVALIDCALL : S_OK;  // the depth function
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(init_base_state(), D3DERR_INVALIDCALL);
    ::testing::internal::GetCapturedStderr();

    // The failing entry is index 9 and is itself recorded, so the count is 10.
    EXPECT_EQ(m_proxy->calls.size(), 10u);  // nothing after the failing call
    const std::string logged = Log();
    // rfind from position 0 checks that the log starts with this text: the failure message, then
    // the line giving the source location.
    EXPECT_EQ(logged.rfind(
                  "Failure setting base state! : D3DERR_INVALIDCALL\nFailure  d3dmain  from ", 0),
              0u)
        << logged;
    EXPECT_NE(logged.find("d3d_main_state.cpp at line "), std::string::npos) << logged;

    // A failing fallback counts as the failure.
    m_proxy->calls.clear();
    // Failing every sampler state 7 refuses the first mip filter call and also its fallback, so
    // init_base_state returns the fallback's error and stops there.
    m_proxy->failWhen = [](const StateCall& call) {
        return call.kind == 'S' && call.state == 7 ? E_FAIL : S_OK;
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(init_base_state(), E_FAIL);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_proxy->calls.back(), kSampler0NoMip);
}

// Adds a Direct3D object behind a Direct3DProxy, installed as g_d3d, with the adapter format set
// to the format of the 64x64 device.
class DeviceCapsTest : public BaseStateTest {
protected:
    void SetUp() override {
        BaseStateTest::SetUp();
        // A skipped base setup leaves no device, so nothing more is created.
        if (IsSkipped()) return;
        m_realD3D = Direct3DCreate9(31);
        ASSERT_NE(m_realD3D, nullptr);
        m_d3dProxy = std::make_unique<Direct3DProxy>(m_realD3D);
        g_d3d = m_d3dProxy.get();
        g_d3d_format = D3DFMT_X8R8G8B8;
    }
    void TearDown() override {
        // The globals are cleared before the objects behind them are released.
        g_d3d = nullptr;
        g_d3d_format = static_cast<D3DFORMAT>(0);
        if (m_realD3D) m_realD3D->Release();
        BaseStateTest::TearDown();
    }

    IDirect3D9* m_realD3D = nullptr;
    std::unique_ptr<Direct3DProxy> m_d3dProxy;
};

TEST_F(DeviceCapsTest, LogsTextureCapabilities) {
    struct Case {
        DWORD textureCaps;
        const char* lines;
    };
    const Case cases[] = {
        {0, "Texture do not have to be square\nTextures do not need to be a power of 2 in size.\n"},
        {D3DPTEXTURECAPS_SQUAREONLY | D3DPTEXTURECAPS_POW2,
         "Textures have to be square\nTextures must be a power of 2 in size.\n"},
        {D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL,
         "Texture do not have to be square\nTextures must be a power of 2 in size.\nBut, in "
         "certain cases textures "
         "can ignore the power of 2 limitation.\n"},
    };
    for (const Case& c : cases) {
        kvResetLog();
        // The hook changes the caps that the device proxy reports, and it is set again for each
        // case.
        m_proxy->editCaps = [&](D3DCAPS9& caps) {
            caps.MaxTextureWidth = 2048;
            caps.TextureCaps = c.textureCaps;
        };
        EXPECT_EQ(Check_Device_Caps(), S_OK);
        const std::string logged = Log();
        // The expected lines must appear together and in this order, after the 2048 maximum that
        // the hook sets.
        const std::string expected =
            std::string("\nInteresting capability details:\nMaximum texture size is:2048\n") +
            c.lines;
        EXPECT_NE(logged.find(expected), std::string::npos) << logged;
        // Success is marked by the exit line.
        EXPECT_NE(logged.find("Exit: Check_Device_Caps"), std::string::npos);
    }
}

TEST_F(DeviceCapsTest, RefusesOptionsTheDeviceCannotHonour) {
    struct Case {
        const char* what;
        BYTE mipmapping;
        BYTE multisample;
        bool dropMipLinear;
        bool refuseTwoSamples;
        const char* message;  // null: accepted
    };
    // A refusal needs both the option to be asked for and the device to lack it; either one alone
    // is accepted.
    const Case cases[] = {
        {"mip filtering without the capability", 1, 0, true, false,
         "Sorry!\nYour video card is unable to perform the Mip Mapping option.\nPlease de-select "
         "the option and try "
         "again. : Error code:E_FAIL\n"},
        {"mip filtering not asked for", 0, 0, true, false, nullptr},
        {"two samples refused", 0, 1, false, true,
         "Sorry!\nYour video card is unable to perform the multisampling option.\nPlease de-select "
         "the option and "
         "try again. : Error code:E_FAIL\n"},
        {"multisampling not asked for", 0, 0, false, true, nullptr},
        {"mip filtering with the capability", 1, 0, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvResetLog();
        g_settings->mipmapping = c.mipmapping;
        g_settings->multisample = c.multisample;
        m_d3dProxy->refuseTwoSamples = c.refuseTwoSamples;
        m_proxy->editCaps = [&](D3DCAPS9& caps) {
            // Removing the linear mip filter capability is what makes mipmapping refused.
            if (c.dropMipLinear) caps.TextureFilterCaps &= ~D3DPTFILTERCAPS_MIPFLINEAR;
        };
        ::testing::internal::CaptureStderr();
        const HRESULT hr = Check_Device_Caps();
        const std::string debugger = ::testing::internal::GetCapturedStderr();
        const std::string logged = Log();
        if (c.message) {
            EXPECT_EQ(hr, E_FAIL);
            EXPECT_NE(logged.find(c.message), std::string::npos) << logged;
            // A refusal returns before the exit line is logged.
            EXPECT_EQ(logged.find("Exit: Check_Device_Caps"), std::string::npos);
        } else {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(logged.find("Sorry!"), std::string::npos) << logged;
        }
    }
}

}  // namespace
