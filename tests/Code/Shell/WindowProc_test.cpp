/*
 * Feeds messages to the demo's window procedure through the loop's pump and checks the globals it
 * changes. WM_CLOSE and Escape set g_quit, and Space flips g_solid_fill and the device's fill
 * mode. Each test starts with g_quit at 0 and g_solid_fill at 1, and the device is created only by
 * the test that needs one.
 */
#include <gtest/gtest.h>

#include "Code/BSP/d3d_main.h"
#include "Code/Core/kvWindow.h"
#include "Platform/d3d9/HeadlessDevice.h"

namespace {

// The demo's window with the demo's procedure, and messages fed through the loop's pump.
class WindowProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_quit = 0;
        g_solid_fill = 1;
        ASSERT_EQ(kvInitWindow(0, g_window_title, 160, 120, main_window_proc, &m_window), S_OK);
    }
    void TearDown() override {
        kvKillWindow(&m_window);
        g_quit = 0;
        g_solid_fill = 1;
        g_d3d_device = nullptr;
        if (m_device) m_device->Release();
    }
    // ASSERT_TRUE only returns from this helper, so the test carries on even if the post fails.
    void Post(UINT message, WPARAM wParam = 0) {
        ASSERT_TRUE(PostMessageA(m_window, message, wParam, 0));
    }

    HWND m_window = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

TEST_F(WindowProcTest, CloseEndsTheLoopButKeepsTheWindow) {
    Post(WM_CLOSE);
    kvPumpMessage();
    EXPECT_EQ(g_quit, 1);
    EXPECT_TRUE(IsWindow(m_window));  // the shutdown destroys it
}

TEST_F(WindowProcTest, EscapeEndsTheLoopOtherKeysDoNothing) {
    Post(WM_KEYDOWN, 'A');
    Post(WM_KEYDOWN, VK_ESCAPE);
    kvPumpMessage();  // one message per call: only the first key so far
    EXPECT_EQ(g_quit, 0);
    EXPECT_EQ(g_solid_fill, 1);
    kvPumpMessage();
    EXPECT_EQ(g_quit, 1);
}

TEST_F(WindowProcTest, SpaceTogglesWireframeOnTheDevice) {
    const HRESULT hr = CreateHeadlessDevice(32, 32, D3DFMT_X8R8G8B8, &m_device);
    if (hr == E_NOTIMPL) GTEST_SKIP() << "no headless device in this build";
    ASSERT_EQ(hr, S_OK);
    g_d3d_device = m_device;

    // Fill starts solid (g_solid_fill 1), so three presses give wireframe, solid, wireframe.
    const DWORD expected[] = {D3DFILL_WIREFRAME, D3DFILL_SOLID, D3DFILL_WIREFRAME};
    for (const DWORD fill : expected) {
        Post(WM_KEYDOWN, VK_SPACE);
        // Unlike kvPumpMessage, this drains every queued message before the fill mode is read.
        kvPumpAllMessages();
        DWORD value = 0;
        ASSERT_EQ(m_device->GetRenderState(D3DRS_FILLMODE, &value), S_OK);
        EXPECT_EQ(value, fill);
        EXPECT_EQ(g_solid_fill, fill == D3DFILL_SOLID ? 1 : 0);
    }
    // Space never ends the loop.
    EXPECT_EQ(g_quit, 0);
}

}  // namespace
