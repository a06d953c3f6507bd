// Building the scene behind the loading bar, and taking it down again.

#include "Code/BSP/d3d_main.h"
#include "Code/BSP/qx_Bsp.h"
#include "Code/Core/kvUtility.h"

#include "Code/BSP/qxLoaderBar.h"

namespace {

// The scene's steps once the loading bar is up; the bar is taken down by the caller.
HRESULT BuildScene(const char* bspFile, const char* mp3File, const char* technoFile,
                   const char* cameraFile, const char* butterflyFile) {
    if (!g_level.LoadBSP(bspFile, mp3File, technoFile, cameraFile, butterflyFile,
                         static_cast<float>(g_settings->gamma_level))) {
        kvLog("Failed to load bsp.", 0);
        return E_FAIL;
    }
    kvLog("Loaded bsp is complete.", 0);
    qxLoaderBar::Advance();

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

HRESULT init_scene(const char* bspFile, const char* mp3File, const char* technoFile,
                   const char* cameraFile, const char* butterflyFile) {
    // The first bar made registers itself as the one every loading step advances.
    qxLoaderBar bar;
    kvTrace("Entry:", __FILE__, "init_scene", __LINE__);
    bar.Init();
    qxLoaderBar::Advance();

    const HRESULT hr = BuildScene(bspFile, mp3File, technoFile, cameraFile, butterflyFile);
    if (SUCCEEDED(hr)) kvTrace("Exit:", __FILE__, "init_scene", __LINE__);
    return hr;  // the bar's destructor releases its buffer and state blocks
}

void shutdown_scene() {
    g_level.EndMusic();
    g_level.Destroy();
}
