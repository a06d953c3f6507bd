// Building the scene behind the loading bar, and taking it down again.

#include <memory>

#include "Code/BSP/d3d_main.h"
#include "Code/BSP/qx_Bsp.h"
#include "Code/Core/kvDisplay.h"
#include "Code/Core/kvUtility.h"
#include "Code/Core/kvWindow.h"

#include "Code/BSP/qxLoaderBar.h"

namespace {

// The bar shown while the scene is built; the first bar made registers itself as the one
// every loading step advances.
std::unique_ptr<qxLoaderBar> s_bar;

// The render state the level draws with, once the level is loaded.
HRESULT InitSceneState() {
    HRESULT hr = init_base_state();
    if (FAILED(hr)) {
        kvErrorBox(
            "Sorry!\n"
            "Your video card was unable to set the base render state required for the engine.\n"
            "Please try in a lower video resolution, new video card driver, and/or a different "
            "video card.\n"
            "The application will now exit.",
            hr);
        return hr;
    }

    hr = g_level.Init_State_Block(g_settings->mipmapping != 0);
    if (FAILED(hr)) {
        kvErrorBox(
            "Sorry!\n"
            "Your video card was unable to set the main render state required for the engine. \n"
            "Please try with lower quality video settings, with a new video card driver, and/or a "
            "different video card.\n"
            "The application will now exit.",
            hr);
        return hr;
    }
    return S_OK;
}

}  // namespace

// The scene set-up in steps; its trace lines name it init_scene, as the log always has.
void BeginLoadShow(const ShowFiles& files) {
    s_bar.reset();  // a bar left from a load before goes first, so that the new one registers
    s_bar = std::make_unique<qxLoaderBar>();
    kvTrace("Entry:", __FILE__, "init_scene", __LINE__);
    s_bar->Init();
    qxLoaderBar::Advance();
    g_level.BeginLoad(files, static_cast<float>(g_settings->gamma_level));
}

StepResult LoadShowStep() {
    StepResult step = g_level.LoadStep();
    if (step.IsMore()) return step;
    if (step.IsFailed()) {
        kvLog("Failed to load bsp.", 0);
        step = StepResult::Failed(E_FAIL);
    } else {
        kvLog("Loaded bsp is complete.", 0);
        qxLoaderBar::Advance();
        const HRESULT hr = InitSceneState();
        if (SUCCEEDED(hr)) kvTrace("Exit:", __FILE__, "init_scene", __LINE__);
        step = SUCCEEDED(hr) ? StepResult::Done() : StepResult::Failed(hr);
    }
    s_bar.reset();  // the bar's destructor releases its buffer and state blocks
    if (step.IsFailed()) {
        shutdown_scene();
        kvReleaseDirect3D(&g_d3d_device, &g_d3d);
        kvKillWindow(&g_window);
        return step;
    }
    kvLog("Should be no re-occuring redundtant render states from here on in [no exceptions]\n", 0);
    kvLog("Previous redundant render states are fine - as they are not in the render loop.", 0);
    return step;
}

void shutdown_scene() {
    g_level.EndMusic();
    g_level.Destroy();
}
