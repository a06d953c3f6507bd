/*
 * Plays the show without a window on a headless device that stands in as g_d3d_device. Open takes
 * that device and the virtual clock, then loads the level one step at a time, reporting each
 * phase, before the base render state, the level's state block and the music. RenderFrame sets the
 * clock from show seconds and runs the level's per-frame code, and its overload reads the back
 * buffer. Close, called by the destructor and at the start of Open, undoes it all.
 */
#include "Tools/showrun/ShowRunner.h"

#include <windows.h>

#include <cmath>

#include "Code/BSP/LevelPlatform.h"
#include "Code/BSP/StillPlan.h"
#include "Code/BSP/d3d_main.h"
#include "Code/BSP/qx_Bsp.h"
#include "Platform/common/VirtualClock.h"

ShowRunner::ShowRunner() = default;

ShowRunner::~ShowRunner() { Close(); }

HRESULT ShowRunner::Open(const ShowFiles& files, const ShowOptions& options) {
    // A second Open first gives back everything the earlier one took.
    Close();
    HRESULT hr = options.dialect ? CreateHeadlessDevice(options.width, options.height,
                                                        D3DFMT_X8R8G8B8, *options.dialect, &m_device)
                                 : CreateHeadlessDevice(options.width, options.height,
                                                        D3DFMT_X8R8G8B8, &m_device);
    if (FAILED(hr)) return hr;
    m_previousDevice = g_d3d_device;
    g_d3d_device = m_device;
    ClockUseVirtual(kShowStartClockMs);
    m_clockTaken = true;

    // An unset callback is skipped, so phases cost nothing when no one measures them.
    const auto phaseDone = [&options](const std::string& phase) {
        if (options.onPhaseDone) options.onPhaseDone(phase);
    };
    phaseDone("opening the display");

    // LoadBSP, a step at a time.
    m_level = std::make_unique<QX_BSP>();
    m_level->BeginLoad(files, options.gamma);
    StepResult step = StepResult::More();
    while (step.IsMore()) {
        // The name is read before the step, so the phase reported afterwards is the one that step
        // just finished.
        const std::string phase = m_level->LoadStageName();
        step = m_level->LoadStep();
        phaseDone(phase);
    }
    // Any end other than done fails Open; the device and clock stay taken until Close.
    if (!step.IsDone()) return E_FAIL;
    // The render state every drawing class starts from, as the shell sets it after loading.
    hr = init_base_state();
    if (FAILED(hr)) return hr;
    // Runs after init_base_state, so it starts from the base state.
    hr = m_level->Init_State_Block(options.mipmapping);
    if (FAILED(hr)) return hr;
    phaseDone("camera");
    // The music starts only after the last phase has been reported.
    m_level->StartMusic();
    return S_OK;
}

void ShowRunner::SetTime(float seconds) { ClockSetVirtual(ShowClockMs(seconds)); }

HRESULT ShowRunner::RenderFrame(float seconds) {
    if (!m_level) return E_FAIL;
    SetTime(seconds);
    return m_level->RenderLevel();
}

HRESULT ShowRunner::RenderFrame(float seconds, ArgbImage* image) {
    const HRESULT hr = RenderFrame(seconds);
    if (FAILED(hr)) return hr;
    // Reads only after a successful frame, from the back buffer RenderLevel drew into.
    return ReadBackBuffer(m_device, image);
}

void ShowRunner::Close() {
    if (m_level) {
        // The music is ended while the level still exists.
        m_level->EndMusic();
        m_level.reset();
    }
    // The global device is restored before this one is released, so it never names a released
    // device.
    if (m_device) {
        g_d3d_device = m_previousDevice;
        m_device->Release();
        m_device = nullptr;
        m_previousDevice = nullptr;
    }
    if (m_clockTaken) {
        ClockUseReal();
        m_clockTaken = false;
    }
}
