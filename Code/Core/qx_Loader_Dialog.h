#pragma once
// The settings dialog and the settings record it fills. The record is the first group of
// fields of the one qxLoaderDialog object, which lives for the whole run; the dialog sets
// every field before "Start Demo" closes it and the rest of the program only reads them.

#include <windows.h>
#include <olectl.h>

#include "Code/Core/DataBuffer.h"

class qxLoaderDialog {
public:
    // --- The settings record ---
    BYTE fullscreen = 0;  // 1 = full screen, 0 = in a window
    int width = 0;        // back-buffer and window size in pixels
    int height = 0;
    BYTE depth = 0;             // colour depth, 16 or 32
    BYTE wait_for_retrace = 0;  // present with the vertical retrace
    BYTE multisample = 0;       // ask for two-sample multisampling
    int gamma_level = 0;        // selected index of the gamma list (-1 when text was typed)
    BYTE mipmapping = 0;        // mip filtering ("UseTrilinear Filtering")
    int resolution_index = 0;   // selected index of the resolution list (-1 when text was typed)

    // --- The dialog's own fields ---
    IPicture* picture = nullptr;
    LONG picture_width = 0;  // HIMETRIC
    LONG picture_height = 0;
    CDataBuffer picture_data;

    qxLoaderDialog();
    ~qxLoaderDialog();
    qxLoaderDialog(const qxLoaderDialog&) = delete;
    qxLoaderDialog& operator=(const qxLoaderDialog&) = delete;

    // True once the viewer pressed "Start Demo"; false when the picture or the dialog could
    // not be shown. Exit and closing the dialog end the process instead.
    bool ShowDialog();
    // Turns resolution_index into width and height and logs the chosen settings.
    void UpdateScreenDetails();

private:
    HRESULT LoadPicture();
};

// The dialog object the dialog procedure works on.
extern qxLoaderDialog* g_loader_dialog;

INT_PTR loader_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The two lists of the dialog, in list order.
struct ResolutionChoice {
    const char* text;
    int width;
    int height;
};
inline constexpr int kResolutionCount = 8;
inline constexpr int kGammaLevelCount = 11;
extern const ResolutionChoice g_resolution_list[kResolutionCount];
extern const char* const g_gamma_list[kGammaLevelCount];

// Control ids of the dialog template.
enum LoaderDialogControl : int {
    IDC_START_DEMO = 1000,
    IDC_EXIT = 1001,
    IDC_WINDOWED = 1002,
    IDC_RESOLUTION = 1003,
    IDC_16BIT = 1004,
    IDC_32BIT = 1005,
    IDC_PICTURE = 1006,
    IDC_WAIT_FOR_RETRACE = 1007,
    IDC_MULTISAMPLE = 1008,
    IDC_GAMMA = 1009,
    IDC_TRILINEAR = 1011,
};
inline constexpr WORD IDD_LOADER_DIALOG = 135;
inline constexpr WORD IDR_DIALOG_PICTURE = 137;
