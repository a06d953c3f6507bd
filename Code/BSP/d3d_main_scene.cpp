// Building the scene behind the loading bar, and taking it down again.

#include <memory>

#include "Code/BSP/d3d_main.h"
#include "Code/BSP/qx_Bsp.h"
#include "Code/Core/kvUtility.h"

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

void begin_scene(const char* bspFile, const char* mp3File, const char* technoFile,
                 const char* cameraFile, const char* butterflyFile) {
    s_bar = std::make_unique<qxLoaderBar>();
    kvTrace("Entry:", __FILE__, "init_scene", __LINE__);
    s_bar->Init();
    qxLoaderBar::Advance();
    g_level.BeginLoad(bspFile, mp3File, technoFile, cameraFile, butterflyFile,
                      static_cast<float>(g_settings->gamma_level));
}

LoadProgress scene_step(HRESULT* result) {
    *result = S_OK;
    const LoadProgress progress = g_level.LoadStep();
    if (progress == LoadProgress::Pending) return progress;
    if (progress == LoadProgress::Failed) {
        kvLog("Failed to load bsp.", 0);
        *result = E_FAIL;
    } else {
        kvLog("Loaded bsp is complete.", 0);
        qxLoaderBar::Advance();
        *result = InitSceneState();
        if (SUCCEEDED(*result)) kvTrace("Exit:", __FILE__, "init_scene", __LINE__);
    }
    s_bar.reset();  // the bar's destructor releases its buffer and state blocks
    return SUCCEEDED(*result) ? LoadProgress::Done : LoadProgress::Failed;
}

HRESULT init_scene(const char* bspFile, const char* mp3File, const char* technoFile,
                   const char* cameraFile, const char* butterflyFile) {
    begin_scene(bspFile, mp3File, technoFile, cameraFile, butterflyFile);
    HRESULT hr = S_OK;
    while (scene_step(&hr) == LoadProgress::Pending) {
    }
    return hr;
}

void shutdown_scene() {
    g_level.EndMusic();
    g_level.Destroy();
}
