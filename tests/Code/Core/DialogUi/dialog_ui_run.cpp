// Plays the start of the program the way the viewer sees it: the settings dialog in a real
// window, then, once it has closed, the show's window for a moment. Driven from outside by
// run_dialog_ui.sh under a virtual X server.

#include <windows.h>

#include <SDL2/SDL.h>

#include <cstdio>

#include "Code/Core/kvUtility.h"
#include "Code/Core/qx_Loader_Dialog.h"
#include "Content/Art/Encode.h"
#include "Content/Dialog/DialogArt.h"
#include "Content/Dialog/DialogTemplateWriter.h"
#include "Content/Dialog/LoaderDialog.h"
#include "Platform/system/Store.h"

namespace {

// Hands every message to the default handler; the show window only has to exist and be visible.
LRESULT ShowWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// ShowDialog reads its template and picture from the store, so both are registered first. They are
// the written LoaderDialogTemplate under IDD_LOADER_DIALOG and a 320x246 painted picture encoded
// as JPEG at quality 90 under IDR_DIALOG_PICTURE.
void RegisterDialogData() {
    const std::vector<std::uint8_t> dialog = WriteDialogTemplate(LoaderDialogTemplate());
    RegisterStoreItem(RT_DIALOG, MAKEINTRESOURCEA(IDD_LOADER_DIALOG), dialog.data(),
                      DWORD(dialog.size()));
    const art::Bytes picture = art::EncodeJpeg(dialogart::PaintDialogPicture(320, 246), 90);
    RegisterStoreItem("BINARY", MAKEINTRESOURCEA(IDR_DIALOG_PICTURE), picture.data(),
                      DWORD(picture.size()));
}

}  // namespace

int main() {
    g_debug_mode = 1;
    kvResetLog();
    RegisterDialogData();
    qxLoaderDialog settings;
    // Exit codes separate the failures: 1 for the dialog, 2 for class registration, 3 for window
    // creation.
    if (!settings.ShowDialog()) {
        std::puts("dialog failed");
        return 1;
    }
    std::printf(
        "record: fullscreen %d, %dx%d, depth %d, retrace %d, multisample %d, mipmapping %d, gamma "
        "%d\n",
        settings.fullscreen, settings.width, settings.height, settings.depth,
        settings.wait_for_retrace, settings.multisample, settings.mipmapping, settings.gamma_level);
    // Flushed at once so the outside driver reads the settings before the show window appears.
    std::fflush(stdout);

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ShowWindowProc;
    windowClass.lpszClassName = "HavrennaShow";
    if (!RegisterClassA(&windowClass)) return 2;
    // The window takes the width and height chosen in the dialog, placed at the screen origin.
    HWND show =
        CreateWindowExA(0, "HavrennaShow", "Havrenna Invitation Demo", WS_POPUP | WS_VISIBLE, 0, 0,
                        settings.width, settings.height, nullptr, nullptr, nullptr, nullptr);
    if (!show) {
        std::puts("show window failed");
        return 3;
    }
    const Uint32 start = SDL_GetTicks();
    MSG msg{};
    // Pumps messages every 20 ms for 3000 ms, which keeps the window on screen long enough to be
    // captured.
    while (SDL_GetTicks() - start < 3000) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        SDL_Delay(20);
    }
    DestroyWindow(show);
    std::puts("show window closed");
    return 0;
}
