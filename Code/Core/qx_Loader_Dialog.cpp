/*
 * Runs the modal settings dialog that chooses display mode, colour depth, gamma and rendering
 * options, and shows a picture taken from the module's resources. ShowDialog loads the picture,
 * points g_loader_dialog at the object and runs the dialog; loader_dialog_proc works only through
 * that global. InitialiseDialog fills the lists and sets the record to match the controls, the
 * check boxes flip their fields as they are clicked, and Start Demo reads both list selections and
 * lets UpdateScreenDetails derive width and height. Exit and closing the window end the whole
 * process.
 */
#include "Code/Core/qx_Loader_Dialog.h"

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Code/Core/kvUtility.h"

qxLoaderDialog* g_loader_dialog = nullptr;

const ResolutionChoice g_resolution_list[kResolutionCount] = {
    {"320x200", 320, 200},     {"320x240", 320, 240},     {"640x480", 640, 480},
    {"800x600", 800, 600},     {"1024x768", 1024, 768},   {"1280x960", 1280, 960},
    {"1280x1024", 1280, 1024}, {"1600x1200", 1600, 1200},
};

const char* const g_gamma_list[kGammaLevelCount] = {
    "0 - Dark Gamma",       "1 - Normal Gamma", "2", "3", "4", "5", "6", "7", "8", "9",
    "10 - Brightest Gamma",
};

namespace {

constexpr int kDefaultResolution = 2;  // 640x480
constexpr int kDefaultGamma = 1;       // normal

// The record and the controls must start in step because the check boxes only flip their fields:
// fullscreen 1 matches the unchecked windowed box, and the retrace and trilinear boxes are checked
// with their fields at 1.
void InitialiseDialog(HWND dialog, qxLoaderDialog& settings) {
    settings.fullscreen = 1;
    CheckRadioButton(dialog, IDC_16BIT, IDC_32BIT, IDC_16BIT);
    settings.depth = 16;
    for (const ResolutionChoice& choice : g_resolution_list) {
        SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(choice.text));
    }
    for (const char* level : g_gamma_list) {
        SendDlgItemMessageA(dialog, IDC_GAMMA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(level));
    }
    // The lists are filled before CB_SETCURSEL, which selects by index.
    SendDlgItemMessageA(dialog, IDC_GAMMA, CB_SETCURSEL, kDefaultGamma, 0);
    SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_SETCURSEL, kDefaultResolution, 0);
    CheckDlgButton(dialog, IDC_WAIT_FOR_RETRACE, BST_CHECKED);
    CheckDlgButton(dialog, IDC_TRILINEAR, BST_CHECKED);
    settings.wait_for_retrace = 1;
    settings.multisample = 0;
    settings.mipmapping = 1;
}

// The picture stretched over its whole frame, the right way up.
void PaintPicture(HWND dialog, qxLoaderDialog& settings) {
    HWND frame = GetDlgItem(dialog, IDC_PICTURE);
    // Invalidating and updating the frame first lets the control repaint itself before the picture
    // is drawn over it.
    InvalidateRect(frame, nullptr, TRUE);
    UpdateWindow(frame);
    HDC dc = GetDC(frame);
    RECT area{};
    GetClipBox(dc, &area);
    if (settings.picture) {
        // IPicture sizes are in HIMETRIC with the source origin at the bottom, so the source
        // starts at picture_height and runs a negative height.
        settings.picture->Render(dc, area.left, area.top, area.right - area.left,
                                 area.bottom - area.top, 0, settings.picture_height,
                                 settings.picture_width, -settings.picture_height, &area);
    }
    ReleaseDC(frame, dc);
}

[[noreturn]] void CancelRun(HWND dialog) {
    kvLog("User Cancelled Run.", 0);
    EndDialog(dialog, 0);
    // The process ends here, so the dialog procedure needs no break or return after this call.
    std::exit(0);
}

void Toggle(BYTE& field) { field = field ? 0 : 1; }

}  // namespace

qxLoaderDialog::qxLoaderDialog() {
    kvTrace("Entry:", __FILE__, "qxLoaderDialog", __LINE__);
    // Set here as well as in ShowDialog so the dialog procedure can find the object.
    g_loader_dialog = this;
    kvTrace("Exit:", __FILE__, "qxLoaderDialog", __LINE__);
}

qxLoaderDialog::~qxLoaderDialog() {
    kvTrace("Entry:", __FILE__, "~qxLoaderDialog", __LINE__);
    picture_data.Clear();
    if (picture) {
        picture->Release();
        picture = nullptr;
    }
    // The global is cleared only when it still names this object.
    if (g_loader_dialog == this) g_loader_dialog = nullptr;
    kvTrace("Exit:", __FILE__, "~qxLoaderDialog", __LINE__);
}

HRESULT qxLoaderDialog::LoadPicture() {
    if (picture) {
        picture->Release();
        picture = nullptr;
    }
    // The bytes go to the picture through a stream over a movable global block.
    const DWORD size = picture_data.GetSize();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return E_FAIL;
    void* bytes = GlobalLock(block);
    if (!bytes) {
        GlobalFree(block);
        return E_FAIL;
    }
    std::memcpy(bytes, picture_data.GetData(), size);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // The stream is created with FALSE, so releasing it does not free the block; the block is
    // freed here after the stream is released.
    HRESULT hr = CreateStreamOnHGlobal(block, FALSE, &stream);
    if (FAILED(hr)) {
        GlobalFree(block);
        return hr;
    }
    hr = OleLoadPicture(stream, static_cast<LONG>(size), TRUE, IID_IPicture,
                        reinterpret_cast<LPVOID*>(&picture));
    stream->Release();
    GlobalFree(block);
    if (FAILED(hr)) return hr;
    // The size stays in HIMETRIC for PaintPicture's source rectangle.
    picture->get_Width(&picture_width);
    picture->get_Height(&picture_height);
    return S_OK;
}

bool qxLoaderDialog::ShowDialog() {
    kvTrace("Entry:", __FILE__, "ShowDialog", __LINE__);
    picture_data.LoadFromResource(MAKEINTRESOURCEA(IDR_DIALOG_PICTURE), "BINARY");
    // Without picture bytes or a decoded picture the dialog is not shown and the caller gets
    // false.
    if (!picture_data.GetData() || FAILED(LoadPicture())) {
        kvLog("Failure to load jpg loader dialog image", 0);
        return false;
    }
    // The procedure reads the global from WM_INITDIALOG on, so it must point here before the
    // dialog is created.
    g_loader_dialog = this;
    // A dialog that never ran (no template, no display) has chosen nothing.
    if (DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LOADER_DIALOG), nullptr,
                        loader_dialog_proc, 0) == -1) {
        kvLog("Failure to run the loader dialog", 0);
        return false;
    }
    return true;
}

void qxLoaderDialog::UpdateScreenDetails() {
    kvTrace("Entry:", __FILE__, "UpdateScreenDetails", __LINE__);
    // The mode text starts at 640x480 so the log has a name even when the index is out of range.
    const char* mode = g_resolution_list[kDefaultResolution].text;
    if (resolution_index >= 0 && resolution_index < kResolutionCount) {
        const ResolutionChoice& choice = g_resolution_list[resolution_index];
        width = choice.width;
        height = choice.height;
        mode = choice.text;
    } else {
        kvLog("Odd behavoir in update screen details! base on enum! Defaulting to 640x480.", 0);
        width = 640;
        height = 480;
    }
    kvTrace("Exit:", __FILE__, "UpdateScreenDetails", __LINE__);

    // A typed gamma has no list text; its number is shown instead.
    char gammaNumber[16];
    // Example: a typed gamma leaves gamma_level at CB_ERR, -1, which is logged as "-1".
    std::snprintf(gammaNumber, sizeof gammaNumber, "%d", gamma_level);
    const char* gamma = gamma_level >= 0 && gamma_level < kGammaLevelCount
                            ? g_gamma_list[gamma_level]
                            : gammaNumber;

    kvLogText("User has selected to run demo with the following settings:", "", "", "", "");
    kvLogText("Video Mode:", mode, "", "", "");
    kvLogText(depth == 16 ? "Video Depth: 16 Bit" : "Video Depth: 32 Bit", "", "", "", "");
    kvLogText(fullscreen ? "Full screen selected" : "Windowed mode selected", "", "", "", "");
    kvLogText(wait_for_retrace ? "Wait for retrace selected" : "Wait for retrace not selected", "",
              "", "", "");
    kvLogText(multisample ? "Multi-sample selected" : "Multi-sample not selected", "", "", "", "");
    kvLogText(mipmapping ? "Mipmapping selected" : "Mip mapping not selected", "", "", "", "");
    kvLogText("GammaLevel:", gamma, "", "", "");
}

INT_PTR loader_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    qxLoaderDialog* settings = g_loader_dialog;
    // Messages that arrive while no dialog object exists are left to the default handling.
    if (!settings) return FALSE;
    switch (message) {
        case WM_INITDIALOG:
            InitialiseDialog(dialog, *settings);
            return FALSE;
        case WM_PAINT:
            PaintPicture(dialog, *settings);
            return FALSE;
        case WM_CLOSE:
            // CancelRun never returns, so control never falls through into WM_COMMAND.
            CancelRun(dialog);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_START_DEMO:
                    // CB_GETCURSEL gives CB_ERR, -1, when the text was typed rather than picked;
                    // UpdateScreenDetails then falls back to 640x480.
                    settings->resolution_index = static_cast<int>(
                        SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_GETCURSEL, 0, 0));
                    settings->gamma_level = static_cast<int>(
                        SendDlgItemMessageA(dialog, IDC_GAMMA, CB_GETCURSEL, 0, 0));
                    settings->UpdateScreenDetails();
                    // CancelRun also ends the dialog with 0, but the process ends there, so a
                    // return from DialogBoxParamA means Start Demo was pressed.
                    EndDialog(dialog, 0);
                    return TRUE;
                case IDC_EXIT:
                    CancelRun(dialog);
                case IDC_WINDOWED:
                    // The windowed box is unchecked at start with fullscreen 1, so after each
                    // click fullscreen is the opposite of the box.
                    Toggle(settings->fullscreen);
                    break;
                case IDC_16BIT:
                    settings->depth = 16;
                    break;
                case IDC_32BIT:
                    settings->depth = 32;
                    break;
                case IDC_WAIT_FOR_RETRACE:
                    Toggle(settings->wait_for_retrace);
                    break;
                case IDC_MULTISAMPLE:
                    Toggle(settings->multisample);
                    break;
                case IDC_TRILINEAR:
                    Toggle(settings->mipmapping);
                    break;
                default:
                    break;  // list notifications, and Escape's IDCANCEL
            }
            // FALSE for every command, handled or not; the dialog stays open until Start Demo or
            // Exit.
            return FALSE;
        default:
            return FALSE;
    }
}
