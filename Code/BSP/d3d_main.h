#pragma once
// The demo's entry point, main loop and display globals. WinMain opens the settings dialog,
// the window and the device, builds the scene, runs the show and tears everything down again.

#include <d3d9.h>
#include <windows.h>

#include <cstddef>

#include "Code/BSP/ShowFiles.h"
#include "Code/BSP/StepResult.h"
#include "Code/Core/qxSettings.h"

// The display, created by the start-up and used by every drawing class.
extern IDirect3D9* g_d3d;
extern IDirect3DDevice9* g_d3d_device;
extern HWND g_window;
extern D3DPRESENT_PARAMETERS g_present_params;  // kept for a later Reset
extern D3DFORMAT g_d3d_format;                  // chosen back-buffer format; 0 = the desktop's

// The viewer's display choices, as the settings dialog left them.
extern qxSettings* const g_settings;
// Runs the settings dialog; true once the viewer pressed "Start Demo".
bool ShowSettingsDialog();

extern const char* const g_window_title;  // "Havrenna Invitation Demo"
extern BYTE g_quit;                       // the main loop runs while this is 0
extern BYTE g_solid_fill;                 // 1 = solid, 0 = wireframe (Space toggles it)

// The program's exit statuses, so that a script or a launcher can tell a watched show from a
// failed run: 0 for a show that ran (to its end, Escape or the window closed; "Exit" in the
// settings dialog also ends with 0), 1 for a failure that ended the program, 2 for a command
// line answered with the usage box.
constexpr int kExitShown = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The program's entry; returns one of the exit statuses above.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// WinMain in steps, for a host that cannot wait in a loop (a browser page calls them from
// its own events): the same calls in the same order. The opening calls return kExitPending
// while the run goes on, or the exit status once it has ended; the steps that repeat report
// a StepResult (ExitStatus gives the exit status it means). Once a run has ended, what it
// made is released.
constexpr int kExitPending = -1;
// Command line, log and version check. A run after the first in the same process (a page's
// show played again) starts as a new process would, with the level constructed afresh.
int StartProgram(LPSTR commandLine, ShowFiles& files);
// The settings dialog, the window and the device, and the start of the scene's loading.
int OpenShow(const ShowFiles& files);
// OpenShow after the dialog: for settings chosen another way (a still of the show).
int OpenShowDisplay(const ShowFiles& files);
// The scene set-up in steps: BeginLoadShow puts the loading bar up and starts the level's
// load; every LoadShowStep does one loading step, and the last one sets the render state and
// takes the bar down again (Done). Failed once loading failed (its reason was shown or
// logged; the display is released by then).
void BeginLoadShow(const ShowFiles& files);
StepResult LoadShowStep();
// The finished loading picture stays on screen for a second before the show starts: More,
// with the milliseconds still to wait, until the second has passed since the first call;
// then Done.
constexpr DWORD kLoadedPictureHoldMs = 1000;
StepResult HoldStep();
// The music starts and the frame statistics with it.
void StartShow();
// One frame of the show: More while it runs. Its end (the level finished, Escape, a failed
// frame) takes the show down (the frame-rate file, the scene, device and window): Done, or
// Failed with the code of the frame that failed.
StepResult ShowFrameStep();
// The program's exit status after a step: kExitPending while there are more, kExitShown
// once the show was shown, kExitFailure once a step failed.
int ExitStatus(const StepResult& step);

// Splits the command line in place into switches; the five names point into it, null when
// not given. S_OK, or E_FAIL for any token that is not one of the switches.
HRESULT GetArgs(LPSTR commandLine, ShowFiles* files);
// The same rules over arguments the shell has already split: each one is one token, so a
// file name may hold blanks ("-b/home/me/My Levels/hall.bsp").
HRESULT GetArgTokens(int count, char** tokens, ShowFiles* files);

HRESULT render_frame();
// Runs the show until g_quit is set: one message, a device test and one frame per iteration.
// S_OK when the show ended as it should, or the code of the frame that failed.
HRESULT run_main_loop();
// One iteration of the main loop; the failed frame's code (g_quit is then set), else S_OK.
HRESULT main_loop_step();
void shutdown_scene();
LRESULT main_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Refuses the options the device cannot honour (mip filtering, two-sample multisampling).
HRESULT Check_Device_Caps();
// The render state every drawing class starts from; the result of the last device call.
HRESULT init_base_state();

// Frame-rate statistics kept in debug mode.
struct FrameStats {
    DWORD framesThisSecond = 0;
    DWORD totalFrames = 0;
    INT lowest = 2147483647;
    INT highest = 0;
    DWORD startTime = 0;
    DWORD secondStart = 0;
};
extern FrameStats g_frame_stats;

void StartFrameStats(FrameStats& stats, DWORD now);
// Counts one frame; once more than a second has passed, folds the second's count into the
// lowest and highest.
void CountFrame(FrameStats& stats, DWORD now);
// Writes "FPS.txt" in the working directory: average rate and title, lowest, highest.
void WriteFrameRateFile(const FrameStats& stats, DWORD now);
// The usage line, naming the executable by its file name without folders or ".exe".
void BuildUsageText(const char* exePath, char* text, std::size_t size);
