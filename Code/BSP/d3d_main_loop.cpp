// The main loop, its frame-rate statistics and the window procedure with the viewer's keys.

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>

#include "Code/BSP/d3d_main.h"
#include "Code/BSP/qx_Bsp.h"
#include "Code/Core/kvDisplay.h"
#include "Code/Core/kvUtility.h"
#include "Code/Core/kvWindow.h"

FrameStats g_frame_stats;

// Present runs only after the level has drawn. A failed draw returns its own code, and Present's
// result, a lost device included, goes back to main_loop_step.
HRESULT render_frame() {
    const HRESULT hr = g_level.RenderLevel();
    if (FAILED(hr)) {
        kvLog("Failed to render level", hr);
        return hr;
    }
    return g_d3d_device->Present(nullptr, nullptr, nullptr, nullptr);
}

void StartFrameStats(FrameStats& stats, DWORD now) {
    stats = FrameStats{};
    stats.startTime = now;
    stats.secondStart = now;
}

// Unsigned subtraction stays correct across a wrap of the millisecond counter. A second closes on
// the first frame after more than 1000 ms, and that frame counts into it. Since lowest starts at
// 2147483647, a run shorter than a second leaves lowest and highest at their starting values.
void CountFrame(FrameStats& stats, DWORD now) {
    ++stats.framesThisSecond;
    ++stats.totalFrames;
    if (now - stats.secondStart > 1000) {
        const INT count = static_cast<INT>(stats.framesThisSecond);
        if (count < stats.lowest) stats.lowest = count;
        if (count > stats.highest) stats.highest = count;
        stats.framesThisSecond = 0;
        stats.secondStart = now;
    }
}

void WriteFrameRateFile(const FrameStats& stats, DWORD now) {
    const DWORD elapsed = now - stats.startTime;
    // A show that ended before any time passed has no rate; it is written as 0.
    const float average = elapsed == 0 ? 0.0f
                                       : static_cast<float>(stats.totalFrames) /
                                             static_cast<float>(elapsed) * 1000.0f;
    // The "w" mode replaces the file on every run. If the file cannot be opened, nothing is
    // written.
    std::FILE* file = std::fopen("FPS.txt", "w");
    if (!file) return;
    std::fprintf(file, "%.2f %s\n", static_cast<double>(average), g_window_title);
    std::fprintf(file, "%d min\n", stats.lowest);
    std::fprintf(file, "%d max\n", stats.highest);
    std::fclose(file);
}

HRESULT main_loop_step() {
    kvPumpMessage();

    HRESULT hr = g_d3d_device->TestCooperativeLevel();
    // A frame is drawn and counted, and the level's end checked, only while the device is usable.
    // A lost or not-reset code from either the test or Present falls to the recovery below.
    if (SUCCEEDED(hr)) {
        hr = render_frame();
        if (g_debug_mode == 1) CountFrame(g_frame_stats, timeGetTime());
        if (g_level.IsFinished()) g_quit = 1;
    }

    if (hr == D3DERR_DEVICELOST || hr == D3DERR_DEVICENOTRESET) {
        // No frame is drawn until the device is back; the next iteration tests it again.
        kvRecoverDevice(g_d3d_device, &g_present_params);
        return S_OK;
    }
    // Any other failure ends the loop after this iteration and is shown to the viewer once.
    if (FAILED(hr)) {
        g_quit = 1;
        kvErrorBox(
            "General render failure.\n"
            "Please re-run with -d switch to generate qx_log.txt and examine it for cause.\n"
            "The application will now exit.",
            hr);
        return hr;
    }
    return S_OK;
}

HRESULT run_main_loop() {
    HRESULT failure = S_OK;
    while (g_quit == 0) {
        const HRESULT hr = main_loop_step();
        // main_loop_step sets g_quit whenever it returns a failure, so at most one failed code is
        // ever kept. Recovered device losses return S_OK.
        if (FAILED(hr)) failure = hr;
    }
    return failure;
}

LRESULT main_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            // The loop ends and the shutdown destroys the window.
            g_quit = 1;
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                g_quit = 1;
                g_level.EndMusic();  // the music stops at once, not at the shutdown
            } else if (wParam == VK_SPACE) {
                g_solid_fill = !g_solid_fill;
                // Before the device exists, only the switch flips.
                if (g_d3d_device) {
                    g_d3d_device->SetRenderState(D3DRS_FILLMODE,
                                                 g_solid_fill ? D3DFILL_SOLID : D3DFILL_WIREFRAME);
                }
            }
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
