// The program's entry: command line, log, version check, settings dialog, window, device,
// scene, the show itself and the shutdown.

#include <windows.h>
#include <mmsystem.h>

#include <cstring>
#include <memory>

#include "Code/BSP/d3d_main.h"
#include "Code/BSP/qx_Bsp.h"
#include "Code/Core/kvDisplay.h"
#include "Code/Core/kvUtility.h"
#include "Code/Core/kvWindow.h"
#include "Platform/common/CommandLine.h"

#include "Code/Core/getdxver.h"

namespace {

// Direct message boxes (not the log's error box): no owner, captioned "Error".
void ShowErrorBox(const char* text) { MessageBoxA(nullptr, text, "Error", MB_ICONERROR); }

const char* ExecutablePath() {
    static char path[4096];
    if (GetModuleFileNameA(nullptr, path, sizeof path) == 0) return "havrenna";
    return path;
}

constexpr DWORD kDirectX90 = 0x90000;

// The version check; false once the viewer has been told the platform is too old.
bool CheckDirectXVersion() {
    DWORD version = 0;
    char versionText[10] = "";
    const HRESULT hr = GetDXVersion(&version, versionText, static_cast<int>(sizeof versionText));
    if (SUCCEEDED(hr)) kvLogText("GetDXVersion successful", "", "", "", "");
    if (FAILED(hr) || version < kDirectX90) {
        kvLogText("DX Version installed is less than DX 9.", "", "", "", "");
        ShowErrorBox(
            "You do not have Direct x 9 or above installed. You need Direct X to run this demo.  "
            "Please visit http://www.microsoft.com/directx.");
        return false;
    }
    kvLogText("Direct X Version identified as:", versionText, "", "", "");
    kvLogText("Presenting Dialog:", "", "", "", "");
    return true;
}

// Window, Direct3D, format, device and capabilities; false once the failing step has been
// reported and what was already made has been released.
bool OpenDisplay() {
    const qxSettings& s = *g_settings;
    kvLog("Building window.", 0);
    HRESULT hr =
        kvInitWindow(s.fullscreen, g_window_title, s.width, s.height, main_window_proc, &g_window);
    if (FAILED(hr)) {
        kvErrorBox(
            "Failed to create Window.\n"
            "Please retry running with less aggressive video settings, and/or run the executable "
            "in debug mode with -d to generate qx_log.txt.\n"
            "Application will now exit.",
            hr);
        return false;
    }

    hr = kvLoadDirect3D(&g_d3d);
    if (FAILED(hr)) {
        kvKillWindow(&g_window);
        kvErrorBox(
            "Failed to create Direct 3D Device.\n"
            "Please retry running after updating your DirectX and/or video driver.\n"
            "Run the executable in debug mode with -d to generate qx_log.txt.\n"
            "Examine the log for error details.\n"
            "Application will now exit.",
            hr);
        return false;
    }

    hr = kvGetFormat(g_d3d, s.fullscreen, s.depth, &g_d3d_format);
    if (FAILED(hr)) {
        kvKillWindow(&g_window);
        kvErrorBox(
            "Failed to find a valid Direct 3D Format.\n"
            "Please retry running with less aggressive video settings or update your DirectX "
            "and/or video driver.\n"
            "To debug, run the executable in debug mode with -d to generate qx_log.txt.\n"
            "Application will now exit.",
            hr);
        return false;
    }

    hr = kvCreateDevice(g_d3d, s.fullscreen, g_window, s.width, s.height, g_d3d_format, D3DFMT_D16,
                        &g_d3d_device, &g_present_params, s.wait_for_retrace, s.multisample);
    if (FAILED(hr)) {
        kvReleaseDirect3D(&g_d3d_device, &g_d3d);
        kvKillWindow(&g_window);
        kvErrorBox(
            "Failed to create Direct 3D Device.\n"
            "Please retry running with less aggressive video settings or update your DirectX "
            "and/or video driver.\n"
            "To debug, run the executable in debug mode with -d to generate qx_log.txt.\n"
            "Application will now exit.",
            hr);
        return false;
    }

    if (FAILED(Check_Device_Caps())) {
        kvReleaseDirect3D(&g_d3d_device, &g_d3d);
        kvKillWindow(&g_window);
        return false;
    }
    return true;
}

}  // namespace

// The frame that failed, kept from the loop's iterations for the exit status.
static HRESULT s_shown = S_OK;
// The hold of the finished loading picture: whether it has begun, and when.
static bool s_holding = false;
static DWORD s_holdStart = 0;

int StartProgram(LPSTR commandLine, ShowFiles& files) {
    // A run after the first in the same process (a browser page's show played again) starts
    // as a new process would: the level of the run before goes with all it made, as at the
    // program's exit, a new one is constructed, and the main loop's switches start over.
    static bool s_ranBefore = false;
    if (s_ranBefore) {
        std::destroy_at(&g_level);
        std::construct_at(&g_level);
        g_quit = 0;
        g_solid_fill = 1;
    }
    s_ranBefore = true;
    kvTrace("Entry:", __FILE__, "WinMain", __LINE__);

    // Arguments the shell already split are taken one token each; only a bare text is split.
    int argumentCount = 0;
    char** arguments = nullptr;
    const HRESULT parsed = GetProgramArguments(argumentCount, arguments)
                               ? GetArgTokens(argumentCount, arguments, &files)
                               : GetArgs(commandLine, &files);
    if (FAILED(parsed)) {
        kvLog("Failed to parse command line. Displaying Usage.", 0);
        char usage[4096 + 160];
        BuildUsageText(ExecutablePath(), usage, sizeof usage);
        ShowErrorBox(usage);
        return kExitUsage;
    }

    kvResetLog();
    kvLogText("Quenderos Demo Engine Cantaro  v2.5 - Initializing....", "", "", "", "");

    if (!CheckDirectXVersion()) return kExitFailure;
    return kExitPending;
}

int OpenShow(const ShowFiles& files) {
    if (!ShowSettingsDialog()) {
        kvErrorBox(
            "Failed to display dialog box.\n"
            "The exe may be corrupt; or windows may need to be rebooted.\n"
            "Application will now exit.",
            E_FAIL);
        return kExitFailure;
    }
    return OpenShowDisplay(files);
}

int OpenShowDisplay(const ShowFiles& files) {
    if (!OpenDisplay()) return kExitFailure;

    BeginLoadShow(files);
    s_holding = false;
    return kExitPending;
}

StepResult HoldStep() {
    const DWORD now = timeGetTime();
    if (!s_holding) {
        s_holding = true;
        s_holdStart = now;
    }
    const DWORD held = now - s_holdStart;
    if (held >= kLoadedPictureHoldMs) {
        s_holding = false;
        return StepResult::Done();
    }
    return StepResult::More(kLoadedPictureHoldMs - held);
}

void StartShow() {
    g_level.StartMusic();
    s_shown = S_OK;
    if (g_debug_mode == 1) StartFrameStats(g_frame_stats, timeGetTime());
}

// The show taken down after the main loop: the frame-rate file, the scene, device, window.
static void EndShow() {
    if (g_debug_mode == 1) WriteFrameRateFile(g_frame_stats, timeGetTime());

    shutdown_scene();
    kvReleaseDirect3D(&g_d3d_device, &g_d3d);
    kvKillWindow(&g_window);
    kvTrace("Exit:", __FILE__, "WinMain", __LINE__);
}

StepResult ShowFrameStep() {
    if (g_quit == 0) {
        const HRESULT hr = main_loop_step();
        if (FAILED(hr)) s_shown = hr;
    }
    if (g_quit == 0) return StepResult::More();
    EndShow();
    return FAILED(s_shown) ? StepResult::Failed(s_shown) : StepResult::Done();
}

int ExitStatus(const StepResult& step) {
    switch (step.state) {
        case StepState::More:
            return kExitPending;
        case StepState::Done:
            return kExitShown;
        case StepState::Failed:
            break;
    }
    return kExitFailure;
}

int WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    ShowFiles files;
    const int status = StartProgram(commandLine, files);
    if (status != kExitPending) return status;
    const int opened = OpenShow(files);
    if (opened != kExitPending) return opened;

    StepResult step = StepResult::More();
    while (step.IsMore()) step = LoadShowStep();
    if (step.IsFailed()) return ExitStatus(step);
    for (step = HoldStep(); step.IsMore(); step = HoldStep()) Sleep(step.waitMs);
    StartShow();
    for (step = ShowFrameStep(); step.IsMore(); step = ShowFrameStep()) {
    }
    return ExitStatus(step);
}
