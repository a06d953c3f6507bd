// State blocks, device loss and reset, the Direct3D object, and the headless display's life.

#include <windows.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "Platform/d3d9/Caps.h"
#include "Platform/d3d9/Device.h"
#include "Platform/d3d9/GlContext.h"
#include "Platform/sdl/EglContext.h"
#include "Platform/sdl/SdlWindow.h"
#include "Platform/system/WindowExtras.h"
#include "tests/Platform/d3d9/DeviceFixture.h"

namespace {

long ThreadCount() {
    // Each entry in /proc/self/task is one thread of this process.
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(begin(tasks), end(tasks));
}

// The process's thread count once it has come down to `expected`, waiting a little for
// threads that have been joined but not yet reaped.
long ThreadCountSettlingAt(long expected) {
    // Polls every 10 ms for up to about one second and returns the last count read; the caller
    // compares it with the expected count.
    long count = ThreadCount();
    for (int i = 0; i < 100 && count != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = ThreadCount();
    }
    return count;
}

// The software renderer's worker threads belong to the display: releasing the last headless
// device stops them, so a process that released its devices ends with only its own threads
// (the sanitizer build's leak checker walks every thread alive at exit). A device made
// afterwards brings the display back and draws.
TEST(HeadlessDisplay, ReleasingTheLastDeviceStopsTheRenderersThreads) {
    const long before = ThreadCount();
    // The second round shows that a device created after the display stopped still draws, and that
    // releasing it stops the threads again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(CreateHeadlessDevice(16, 16, D3DFMT_X8R8G8B8, &device), D3D_OK);
        // Exactly one EGL context lives while the single device exists, and none once it is
        // released.
        EXPECT_EQ(LiveEglContexts(), 1);
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2040F0u, 1.0f, 0), D3D_OK);
        ArgbImage image;
        ASSERT_EQ(ReadBackBuffer(device, &image), D3D_OK);
        // Rgb drops the alpha byte, which the X8R8G8B8 back buffer does not keep.
        EXPECT_EQ(Rgb(image.At(8, 8)), 0x2040F0u);
        device->Release();
        EXPECT_EQ(LiveEglContexts(), 0);
        // The count must return to its value before the device existed, allowing joined threads
        // some time to be reaped.
        EXPECT_EQ(ThreadCountSettlingAt(before), before);
    }
}

TEST_F(DeviceTest, StateBlockRecordsWithoutApplyingUntilApply) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        device_->CreateTexture(1, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    *static_cast<std::uint32_t*>(locked.pBits) = 0xFF0000FFu;
    texture->UnlockRect(0);

    ASSERT_EQ(device_->BeginStateBlock(), D3D_OK);
    // A second Begin while already recording, and a second End with no recording open, are both
    // refused.
    EXPECT_EQ(device_->BeginStateBlock(), D3DERR_INVALIDCALL);
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00u);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    device_->SetTexture(0, texture);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device_->EndStateBlock(&block), D3D_OK);
    EXPECT_EQ(device_->EndStateBlock(&block), D3DERR_INVALIDCALL);
    texture->Release();  // the block keeps what it recorded alive

    DWORD value = 0;
    device_->GetRenderState(D3DRS_TEXTUREFACTOR, &value);
    // Recording left the device's own state alone. The texture factor keeps its all-ones default,
    // COLOROP keeps MODULATE and no texture is bound, so a white rectangle still draws white.
    EXPECT_EQ(value, 0xFFFFFFFFu);
    device_->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
    IDirect3DBaseTexture9* bound = nullptr;
    device_->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    DrawScreenRect(0, 0, 8, 8, 0xFFFFFFFFu);
    EXPECT_EQ(Read().At(4, 4), 0xFFFFFFFFu);

    // Apply sets the recorded states: COLOROP SELECTARG1 with argument TFACTOR paints the factor's
    // green.
    ASSERT_EQ(block->Apply(), D3D_OK);
    device_->GetRenderState(D3DRS_TEXTUREFACTOR, &value);
    EXPECT_EQ(value, 0xFF00FF00u);
    DrawScreenRect(0, 0, 8, 8, 0xFFFFFFFFu);
    EXPECT_EQ(Read().At(4, 4), 0xFF00FF00u);
    // Changing only the argument to the texture shows that Apply bound the recorded texture, even
    // though the test's own reference to it was released.
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    DrawScreenRect(0, 0, 8, 8, 0xFFFFFFFFu);
    EXPECT_EQ(Read().At(4, 4), 0xFF0000FFu);  // the recorded texture
    device_->SetTexture(0, nullptr);
    EXPECT_EQ(block->Release(), 0u);
}

TEST_F(DeviceTest, LostThenNotResetThenResetBringsTheDeviceBack) {
    // Lighting is set off here so that the reset can be seen to return it to TRUE.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = 32;
    params.BackBufferHeight = 16;
    params.BackBufferFormat = D3DFMT_R5G6B5;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;

    // SetDeviceLossState forces the loss states without any real display change.
    ASSERT_EQ(SetDeviceLossState(device_, DeviceLossState::Lost), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // While the device is lost, Reset is refused. It is accepted only once the state is NotReset.
    EXPECT_EQ(device_->Reset(&params), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0),
              D3D_OK);  // drawing is dropped quietly

    ASSERT_EQ(SetDeviceLossState(device_, DeviceLossState::NotReset), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Reset applies params: a 32 x 16 R5G6B5 back buffer with a 16-bit depth buffer replaces the
    // fixture's 64 x 64 one.
    ASSERT_EQ(device_->Reset(&params), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // Reset gives a new back buffer and the default state.
    DWORD lighting = 0;
    device_->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, static_cast<DWORD>(TRUE));
    D3DVIEWPORT9 viewport{};
    device_->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    const ArgbImage image = Read();
    EXPECT_EQ(image.width, 32u);
    EXPECT_EQ(image.height, 16u);
    // (31, 15) is the last pixel of the new size. Full red reads back as 0xFFFF0000 because a full
    // five-bit channel widens back to 255.
    EXPECT_EQ(image.At(31, 15), 0xFFFF0000u);
}

TEST(Direct3D9, ReportsTheLayersCapabilitiesAndFormats) {
    // 30 is not D3D_SDK_VERSION, so no object is made.
    EXPECT_EQ(Direct3DCreate9(30), nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.MaxVertexBlendMatrices, 4u);
    EXPECT_NE(caps.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR, 0u);
    EXPECT_NE(caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES, 0u);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_GE(caps.MaxPointSize, 64.0f);
    // Windowed X8R8G8B8 and fullscreen R5G6B5 are accepted as display and back buffer formats.
    // DXT1 as a back buffer, and the REF device type, are refused.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_DXT1, TRUE),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE),
              D3DERR_NOTAVAILABLE);
    // quality starts at 7 so the call can be seen to overwrite it: without multisampling there is
    // exactly one quality level. The DXT1 call below shows a null pointer is accepted.
    DWORD quality = 7;
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                              D3DMULTISAMPLE_NONE, &quality),
              D3D_OK);
    EXPECT_EQ(quality, 1u);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_DXT1, TRUE,
                                              D3DMULTISAMPLE_NONE, nullptr),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->Release(), 0u);
}

// What reaches the window: a 64 x 64 sixteen-bit frame in a 160 x 120 window is shown 120 x 120,
// centred between black bars, and its scaling adds no colour a sixteen-bit frame cannot hold.
TEST(Direct3D9, PresentsLetterboxedWithoutAddingColours) {
    // The offscreen SDL video driver gives a window and a GL context without a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "d3d9present";
    RegisterClassA(&windowClass);
    // The window's client area is 160 x 120 and the back buffer 64 x 64, so the frame is scaled to
    // 120 x 120 and centred. That leaves bars of (160 - 120) / 2 = 20 columns, columns 0..19 and
    // 140..159.
    HWND window = CreateWindowExA(0, "d3d9present", "d3d9", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 160,
                                  120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = 64;
    params.BackBufferHeight = 64;
    params.BackBufferFormat = D3DFMT_R5G6B5;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = window;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    const HRESULT hr = d3d->CreateDevice(0, D3DDEVTYPE_HAL, window,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device);
    // Skips rather than fails when the offscreen driver offers no OpenGL.
    if (hr == D3DERR_NOTAVAILABLE) GTEST_SKIP() << "no OpenGL on the offscreen video driver";
    ASSERT_EQ(hr, D3D_OK);
    int drawableWidth = 0, drawableHeight = 0;
    // The GL drawable must be the window's full size, or the pixel positions checked below would
    // not line up.
    SDL_GL_GetDrawableSize(GetSdlWindow(window), &drawableWidth, &drawableHeight);
    ASSERT_EQ(drawableWidth, 160);
    ASSERT_EQ(drawableHeight, 120);

    // A red ramp across the frame, green at the top row.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // The ramp runs from black at x = -0.5 to red at 63.5 and is the same on the top and bottom
    // edges, so each column holds a single red level.
    const ScreenVertex ramp[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0xFF000000u},
                                  {63.5f, -0.5f, 0.5f, 1.0f, 0xFFFF0000u},
                                  {-0.5f, 63.5f, 0.5f, 1.0f, 0xFF000000u},
                                  {63.5f, 63.5f, 0.5f, 1.0f, 0xFFFF0000u}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    device->SetFVF(kScreenVertexFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ramp, sizeof(ScreenVertex)), D3D_OK);
    const D3DRECT topRow{0, 0, 64, 1};
    // Clearing the top row after the draw replaces the ramp there with green, which marks the
    // frame's top row in the window.
    device->Clear(1, &topRow, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // The offscreen driver's window keeps what was presented; rows come bottom-up.
    std::vector<std::uint8_t> rgba(160 * 120 * 4);
    // Reads the window's default framebuffer, which the offscreen driver keeps after Present.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 160, 120, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const auto pixel = [&](int x, int y) {  // y from the top
        const std::size_t i = (static_cast<std::size_t>(119 - y) * 160 + x) * 4;
        // Packs red, green and blue as 0xRRGGBB without alpha, for comparison with 24-bit values.
        return std::uint32_t{rgba[i]} << 16 | std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2];
    };
    for (int y : {0, 60, 119}) {
        EXPECT_EQ(pixel(0, y), 0u) << "left bar, row " << y;
        EXPECT_EQ(pixel(19, y), 0u) << "left bar, row " << y;
        EXPECT_EQ(pixel(140, y), 0u) << "right bar, row " << y;
        EXPECT_EQ(pixel(159, y), 0u) << "right bar, row " << y;
    }
    EXPECT_EQ(pixel(80, 0), 0x00FF00u);     // the frame's top row is the window's top
    // Window column 138 is near the frame's last column, about (138 - 20) * 64 / 120 = 62.9, where
    // the ramp is close to full red.
    EXPECT_GT(pixel(138, 60) >> 16, 200u);  // its right edge reaches the bar
    std::set<std::uint32_t> reds;
    // Row 60 gives 120 window columns of ramp. A five-bit channel has at most 32 levels, and at
    // least 20 distinct levels show the ramp was not flattened.
    for (int x = 20; x < 140; ++x) reds.insert(pixel(x, 60) >> 16);
    EXPECT_LE(reds.size(), 32u);
    EXPECT_GE(reds.size(), 20u);
    for (std::uint32_t red : reds)  // five bits widened to eight, rounded
        EXPECT_EQ(red, ((red >> 3) * 255 + 15) / 31) << "not a 5-bit level";

    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(d3d->Release(), 0u);
    DestroyWindow(window);
}

TEST(Direct3D9, CreatesADeviceOnAWindowAndPresents) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "d3d9test";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "d3d9test", "d3d9", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 64, 48,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DDISPLAYMODE mode{};
    EXPECT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferFormat = D3DFMT_X8R8G8B8;  // the size comes from the window
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = window;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    const HRESULT hr = d3d->CreateDevice(0, D3DDEVTYPE_HAL, window,
                                         D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
    if (hr == D3DERR_NOTAVAILABLE) GTEST_SKIP() << "no OpenGL on the offscreen video driver";
    ASSERT_EQ(hr, D3D_OK);
    // With zero sizes in params, the back buffer takes the window's 64 x 48 client area, and the
    // sizes are written back into params.
    EXPECT_EQ(params.BackBufferWidth, 64u);
    EXPECT_EQ(params.BackBufferHeight, 48u);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
    ArgbImage image;
    ASSERT_EQ(ReadBackBuffer(device, &image), D3D_OK);
    // (63, 47) is the bottom-right pixel, so the back buffer really has the window's size.
    EXPECT_EQ(image.At(63, 47), 0xFF00FF00u);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    IDirect3D9* owner = nullptr;
    // GetDirect3D returns the object that created the device and adds a reference, released at
    // once so that both final Releases reach zero.
    ASSERT_EQ(device->GetDirect3D(&owner), D3D_OK);
    EXPECT_EQ(owner, d3d);
    owner->Release();
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(d3d->Release(), 0u);
    DestroyWindow(window);
}

}  // namespace

namespace {

// How many pixels along a slanted edge come out neither background nor fill.
int BlendedEdgePixels(D3DMULTISAMPLE_TYPE multiSample) {
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = 32;
    params.BackBufferHeight = 32;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.MultiSampleType = multiSample;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    Device* device = nullptr;
    // Builds a Device directly, with an EGL context and no window, so each call can choose its own
    // multisample type.
    EXPECT_EQ(Device::Create(nullptr, CreateEglContext(nullptr), params, &device), D3D_OK);
    // -1 marks a failed creation, which has already been reported; it also fails both checks in
    // the caller.
    if (!device) return -1;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The slanted edge from (31, 0) to (0, 13) crosses every column, so about 31 pixels lie on it
    // and can come out partly covered.
    const ScreenVertex triangle[3] = {
        {0, 0, 0.5f, 1, 0xFFFFFFFFu}, {31, 0, 0.5f, 1, 0xFFFFFFFFu}, {0, 13, 0.5f, 1, 0xFFFFFFFFu}};
    device->SetFVF(kScreenVertexFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex));
    ArgbImage image;
    EXPECT_EQ(ReadBackBuffer(device, &image), D3D_OK);
    int blended = 0;
    // Counts pixels whose RGB is neither black nor white, ignoring alpha.
    for (std::uint32_t pixel : image.pixels) blended += Rgb(pixel) != 0 && Rgb(pixel) != 0xFFFFFFu;
    // (2, 2) lies well inside the triangle and (30, 30) well outside, so the fill and the
    // background themselves must keep their pure values.
    EXPECT_EQ(image.At(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(image.At(30, 30), 0xFF000000u);
    device->Release();
    return blended;
}

TEST(Multisampling, SmoothsEdgesOfTheBackBuffer) {
    // ProbedGlFeatures reports the largest sample count GL offers; below 2 there are no
    // multisampled renderbuffers to test.
    if (ProbedGlFeatures().maxSamples < 2) GTEST_SKIP() << "no multisampled renderbuffers";
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                              D3DMULTISAMPLE_2_SAMPLES, nullptr),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                              static_cast<D3DMULTISAMPLE_TYPE>(64), nullptr),
              D3DERR_NOTAVAILABLE);
    d3d->Release();
    // Without multisampling every pixel is either fully in or fully out, so none blend. With two
    // samples, more than 10 edge pixels must come out between black and white.
    EXPECT_EQ(BlendedEdgePixels(D3DMULTISAMPLE_NONE), 0);
    EXPECT_GT(BlendedEdgePixels(D3DMULTISAMPLE_2_SAMPLES), 10);
}

}  // namespace
