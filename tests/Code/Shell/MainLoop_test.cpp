/*
 * Runs run_main_loop against a headless device forced into a lost or not-reset state. It uses a
 * real window whose procedure is main_window_proc and a virtual clock, so the test can see that no
 * frame is counted, how long the loop waited and whether the device was reset. A message posted
 * before the loop starts ends it after one iteration.
 */
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <string>

#include "Code/BSP/d3d_main.h"
#include "Code/Core/kvUtility.h"
#include "Code/Core/kvWindow.h"
#include "Platform/d3d9/HeadlessDevice.h"
#include "Platform/common/VirtualClock.h"

namespace {

// The loop around a device that is lost or waiting for a reset: no frame is drawn, a lost
// device is waited for, a resettable one is reset, and messages still end the loop.
class MainLoopTest : public ::testing::Test {
protected:
    // The test is skipped rather than failed when the build has no headless device.
    void SetUp() override {
        const HRESULT hr = CreateHeadlessDevice(32, 32, D3DFMT_X8R8G8B8, &m_device);
        if (hr == E_NOTIMPL) GTEST_SKIP() << "no headless device in this build";
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(kvInitWindow(0, g_window_title, 64, 64, main_window_proc, &m_window), S_OK);
        g_d3d_device = m_device;
        // These parameters match the 32x32 device, because a device waiting for a reset is reset
        // with g_present_params.
        g_present_params = D3DPRESENT_PARAMETERS{};
        g_present_params.BackBufferWidth = 32;
        g_present_params.BackBufferHeight = 32;
        g_present_params.BackBufferFormat = D3DFMT_X8R8G8B8;
        g_present_params.BackBufferCount = 1;
        g_present_params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        g_present_params.Windowed = TRUE;
        g_present_params.EnableAutoDepthStencil = TRUE;
        g_present_params.AutoDepthStencilFormat = D3DFMT_D16;
        g_quit = 0;
        g_debug_mode = 1;
        // With the virtual clock at 5000, any wait the loop makes shows up as a change in
        // timeGetTime.
        ClockUseVirtual(5000);
        // The frame counts start from the virtual time, so a run with no frames drawn leaves
        // totalFrames at 0.
        StartFrameStats(g_frame_stats, timeGetTime());
    }
    void TearDown() override {
        // The real clock is restored before the window and device are torn down, so later tests do
        // not see the virtual time.
        ClockUseReal();
        g_debug_mode = 0;
        g_quit = 0;
        g_d3d_device = nullptr;
        kvKillWindow(&m_window);
        if (m_device) m_device->Release();
    }

    IDirect3DDevice9* m_device = nullptr;
    HWND m_window = nullptr;
};

TEST_F(MainLoopTest, LostDeviceIsWaitedForWithoutDrawing) {
    ASSERT_EQ(SetDeviceLossState(m_device, DeviceLossState::Lost), S_OK);
    // The close is already queued, so the loop's first message pump sets g_quit.
    ASSERT_TRUE(PostMessageA(m_window, WM_CLOSE, 0, 0));
    ::testing::internal::CaptureStderr();
    run_main_loop();
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(timeGetTime(), 5100u);  // one iteration, one 100 ms wait
    EXPECT_EQ(g_frame_stats.totalFrames, 0u);
    // Waiting for a lost device is not reported as a render failure.
    EXPECT_EQ(output.find("General render failure"), std::string::npos) << output;
}

TEST_F(MainLoopTest, DeviceWaitingForResetIsResetWithTheKeptParameters) {
    ASSERT_EQ(SetDeviceLossState(m_device, DeviceLossState::NotReset), S_OK);
    ASSERT_TRUE(PostMessageA(m_window, WM_KEYDOWN, VK_ESCAPE, 0));
    ::testing::internal::CaptureStderr();
    run_main_loop();
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_quit, 1);
    EXPECT_EQ(timeGetTime(), 5000u);  // no wait
    EXPECT_EQ(g_frame_stats.totalFrames, 0u);
    // The reset leaves the device usable again.
    EXPECT_EQ(m_device->TestCooperativeLevel(), S_OK);
    EXPECT_EQ(output.find("General render failure"), std::string::npos) << output;
}

}  // namespace
