#pragma once
// The demo's entry point, main loop and display globals. WinMain opens the settings dialog,
// the window and the device, builds the scene, runs the show and tears everything down again.

#include <d3d9.h>
#include <windows.h>

#include <cstddef>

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
// its own events): the same calls in the same order. Each returns kExitPending while the
// run goes on, or the exit status once it has ended (what was made is released by then).
constexpr int kExitPending = -1;
struct ProgramFiles {  // the files of -b -m -t -c -y; null for the embedded item
    char* bsp = nullptr;
    char* mp3 = nullptr;
    char* techno = nullptr;
    char* camera = nullptr;
    char* butterfly = nullptr;
};
// Command line, log and version check.
int StartProgram(LPSTR commandLine, ProgramFiles& files);
// The settings dialog, the window and the device, and the start of the scene's loading.
int OpenShow(const ProgramFiles& files);
// OpenShow after the dialog: for settings chosen another way (a still of the show).
int OpenShowDisplay(const ProgramFiles& files);
// One loading step; *loaded once loading has finished, and the next step is StartShow
// (WinMain lets the finished loading picture stay for a second first).
int LoadShowStep(bool* loaded);
// The music starts and the frame statistics with it.
void StartShow();
// One frame of the show; its end (the level finished, Escape, a failed frame) ends the run.
int ShowFrameStep();
// The show taken down after the main loop: the frame-rate file, the scene, device, window.
int EndShow();

// Splits the command line in place into switches; the five names point into it, null when
// not given. S_OK, or E_FAIL for any token that is not one of the switches.
HRESULT GetArgs(LPSTR commandLine, char** bspFile, char** mp3File, char** technoFile,
                char** cameraFile, char** butterflyFile);
// The same rules over arguments the shell has already split: each one is one token, so a
// file name may hold blanks ("-b/home/me/My Levels/hall.bsp").
HRESULT GetArgTokens(int count, char** tokens, char** bspFile, char** mp3File, char** technoFile,
                     char** cameraFile, char** butterflyFile);

HRESULT init_scene(const char* bspFile, const char* mp3File, const char* technoFile,
                   const char* cameraFile, const char* butterflyFile);
// init_scene in steps: begin_scene puts the loading bar up and starts the level's load;
// every scene_step does one loading step, and the last one sets the render state and takes
// the bar down again. *result is the failure's code once a step returns Failed.
enum class LoadProgress;
void begin_scene(const char* bspFile, const char* mp3File, const char* technoFile,
                 const char* cameraFile, const char* butterflyFile);
LoadProgress scene_step(HRESULT* result);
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
// The usage line, naming the executable.
void BuildUsageText(const char* exeName, char* text, std::size_t size);
