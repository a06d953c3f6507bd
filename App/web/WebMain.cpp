// The browser version's entry points, called by the page's script (havrenna-page.js), and
// the frame loop that drives the program's steps from the browser's animation frames: the
// loading steps (the bar is drawn after each), the second the finished loading picture
// stays, then one main-loop iteration per frame. A still runs the same loading with the
// virtual clock and then draws its moment by the capture tool's plan (StillPlan.h). A paced
// run (for the benchmark) loads the same way and then draws stretches of the show at 30
// moments a second, one a frame, each timed to the end of its drawing as show_pace times
// the native frames.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/web/WebStill.h"
#include "Code/BSP/d3d_main.h"
#include "Code/BSP/MP3PlyBk.h"
#include "Code/BSP/StillPlan.h"
#include "Code/BSP/qx_Bsp.h"
#include "Platform/common/CommandLine.h"
#include "Platform/d3d9/HeadlessDevice.h"
#include "Platform/system/Store.h"
#include "Platform/common/VirtualClock.h"

EM_JS(void, page_show_ended, (int status), { Module.havrennaPage.showEnded(status); });
// One part of the start-up, from `startMs` to `endMs` on the page's clock (performance.now()).
EM_JS(void, page_start_up_phase, (const char* name, double startMs, double endMs), {
    Module.havrennaPage.startUpPhase(UTF8ToString(name), startMs, endMs);
});
// Asks the page to call havrenna_continue_loading as a task of its own, soon.
EM_JS(void, page_continue_soon, (), { Module.havrennaPage.continueSoon(); });
EM_JS(void, page_still_drawn, (int ok, const char* reason), {
    Module.havrennaPage.stillDrawn(ok !== 0, UTF8ToString(reason));
});
EM_JS(void, page_paced_frame, (double seconds, double costMs), {
    (Module.havrennaPacedFrames = Module.havrennaPacedFrames || []).push([seconds, costMs]);
});
EM_JS(void, page_stretch_paced, (int ok), { Module.havrennaStretchPaced = ok !== 0 ? 'done' : 'failed'; });

namespace {

enum class Phase { Idle, Loading, Holding, Playing, WarmingUp, Pacing };

// Warm-up frames drawn per animation frame before the browser gets its turn again.
constexpr double kWarmupBudgetMs = 50.0;
// The loading steps run back to back, in slices of about this long with the browser's turn
// between them (a task of its own each, not a frame each): the browser shows the bar as the
// last step before its frame drew it, and no step waits for the display's next frame.
constexpr double kLoadingSliceMs = 12.0;

struct Run {
    Phase phase = Phase::Idle;
    ShowFiles files;
    std::vector<std::string> arguments;  // the switches the page made of its address
    std::vector<char*> argumentPointers;
    bool still = false;  // a still of the show, drawn by `stillPlan`
    double holdStartMs = 0.0;     // when the finished loading picture went up
    bool sliceAsked = false;      // a loading slice is asked for and not yet run
    bool firstFrameDrawn = false;
    StillPlan stillPlan;
    long warmupFrame = 0;
    bool paced = false;  // stretches of the show drawn at the page's request, timed
    float paceFrom = 0.0f;
    float paceTo = -1.0f;  // none asked for yet
    int paceFrame = 0;
};

// The frames of a paced stretch: the second before its start, untimed, then its moments.
constexpr int kPaceWarmupFrames = 30;

Run g_run;

void Finish(int status) {
    g_run.phase = Phase::Idle;
    page_show_ended(status);
}

// Draws the still's warm-up frames and then its moment; false once it is drawn or failed.
bool StillFrame() {
    const double start = emscripten_get_now();
    while (g_run.warmupFrame < g_run.stillPlan.warmupFrames) {
        ClockSetVirtual(ShowClockMs(g_run.stillPlan.WarmupSeconds(g_run.warmupFrame)));
        if (FAILED(g_level.RenderLevel())) {
            page_still_drawn(0, "a warm-up frame of the show could not be drawn");
            return false;
        }
        ++g_run.warmupFrame;
        if (emscripten_get_now() - start > kWarmupBudgetMs) return true;
    }
    ClockSetVirtual(ShowClockMs(g_run.stillPlan.at));
    if (FAILED(render_frame())) {
        page_still_drawn(0, "the frame of the show could not be drawn");
        return false;
    }
    page_still_drawn(1, "");
    return false;
}

// One moment of the stretch asked for, timed from the start of its step until its drawing
// is done; the page is told each frame's cost and the stretch's end.
bool PacedFrame() {
    if (g_run.paceTo < g_run.paceFrom) return true;  // waiting for a stretch
    const int i = g_run.paceFrame++;
    const float t = std::max(0.0f, g_run.paceFrom + static_cast<float>(i) / 30.0f);
    ClockSetVirtual(ShowClockMs(t));
    const double start = emscripten_get_now();
    if (FAILED(render_frame()) || FAILED(WaitForDrawing(g_d3d_device))) {
        page_stretch_paced(0);
        return false;
    }
    if (i >= 1) page_paced_frame(static_cast<double>(t), emscripten_get_now() - start);
    if (g_run.paceFrom + static_cast<float>(i + 1) / 30.0f > g_run.paceTo) {
        g_run.paceTo = -1.0f;
        page_stretch_paced(1);
    }
    return true;
}

// Loading steps for up to kLoadingSliceMs, each timed for the page; once the loading ends,
// the hold (or a still's warm-up) comes next. The exit status when loading failed.
int LoadingSlice() {
    const double sliceStartMs = emscripten_get_now();
    StepResult step = StepResult::More();
    while (step.IsMore() && emscripten_get_now() - sliceStartMs < kLoadingSliceMs) {
        const std::string stage = g_level.LoadStageName();
        const double startMs = emscripten_get_now();
        step = LoadShowStep();
        page_start_up_phase(stage.c_str(), startMs, emscripten_get_now());
    }
    if (step.IsMore()) {
        g_run.sliceAsked = true;
        page_continue_soon();
        return kExitPending;
    }
    if (!step.IsDone()) return ExitStatus(step);
    if (g_run.paced) {
        StartShow();
        g_run.phase = Phase::Pacing;
    } else if (g_run.still) {
        StartShow();
        g_run.phase = Phase::WarmingUp;
    } else {
        g_run.holdStartMs = emscripten_get_now();
        HoldStep();  // the hold begins as the loading ends
        g_run.phase = Phase::Holding;
    }
    return kExitPending;
}

EM_BOOL OnAnimationFrame(double, void*) {
    int status = kExitPending;
    switch (g_run.phase) {
        case Phase::Loading:
            break;  // the loading runs in slices of its own (LoadingSlice)
        case Phase::Holding:
            if (!HoldStep().IsDone()) break;
            page_start_up_phase("hold", g_run.holdStartMs, emscripten_get_now());
            StartShow();
            g_run.phase = Phase::Playing;
            // The show's first frame follows at once, as it does natively.
            [[fallthrough]];
        case Phase::Playing: {
            const double startMs = emscripten_get_now();
            status = ExitStatus(ShowFrameStep());
            if (!g_run.firstFrameDrawn) {
                g_run.firstFrameDrawn = true;
                page_start_up_phase("first frame", startMs, emscripten_get_now());
            }
            break;
        }
        case Phase::WarmingUp:
            if (StillFrame()) return EM_TRUE;
            g_run.phase = Phase::Idle;
            return EM_FALSE;
        case Phase::Pacing:
            if (PacedFrame()) return EM_TRUE;
            g_run.phase = Phase::Idle;
            return EM_FALSE;
        case Phase::Idle:
            return EM_FALSE;
    }
    if (status != kExitPending) {
        Finish(status);
        return EM_FALSE;
    }
    return EM_TRUE;
}

// The page's switches, one per line ("-d", "-bmuseum.bsp", ...), as the shell would pass them.
void TakeArguments(const char* lines) {
    g_run.arguments.clear();
    std::string text = lines ? lines : "";
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        if (end > begin) g_run.arguments.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    g_run.argumentPointers.clear();
    for (std::string& argument : g_run.arguments) g_run.argumentPointers.push_back(argument.data());
    SetProgramArguments(static_cast<int>(g_run.argumentPointers.size()), g_run.argumentPointers.data());
}

// The program's start for a run: command line, log and version check (a show played again
// starts as the program would start afresh, StartProgram).
int BeginRun(const char* argumentLines) {
    g_run = Run{};
    TakeArguments(argumentLines);
    static char noText[] = "";
    return StartProgram(noText, g_run.files);
}

int StartFrames(int status) {
    if (status != kExitPending) return status;
    g_run.phase = Phase::Loading;
    g_run.sliceAsked = true;
    page_continue_soon();
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
    return status;
}

}  // namespace

extern "C" {

// The next slice of the loading (see page_continue_soon).
EMSCRIPTEN_KEEPALIVE void havrenna_continue_loading() {
    if (!g_run.sliceAsked) return;
    g_run.sliceAsked = false;
    if (g_run.phase != Phase::Loading) return;
    const int status = LoadingSlice();
    if (status != kExitPending) Finish(status);
}

// The store fetched beside the page; it must stay where it is for the rest of the run.
EMSCRIPTEN_KEEPALIVE int havrenna_use_store(const void* blob, int size) {
    return size > 0 && UsePackedStore(blob, static_cast<std::size_t>(size)) ? 1 : 0;
}

// An item of the store for the page (the settings picture, the track it decodes), or null.
EMSCRIPTEN_KEEPALIVE const void* havrenna_store_item(int kindNumber, const char* kindText, int nameNumber,
                                                      const char* nameText, int* size) {
    *size = 0;
    const LPCSTR kind = kindNumber ? MAKEINTRESOURCEA(static_cast<WORD>(kindNumber)) : kindText;
    const LPCSTR name = nameNumber ? MAKEINTRESOURCEA(static_cast<WORD>(nameNumber)) : nameText;
    HRSRC item = FindResourceA(nullptr, name, kind);
    if (!item) return nullptr;
    *size = static_cast<int>(SizeofResource(nullptr, item));
    return LockResource(LoadResource(nullptr, item));
}

// The show as the viewer started it from the form (its choices were told to the dialog
// first): kExitPending while it runs, else the exit status it ended with at once.
EMSCRIPTEN_KEEPALIVE int havrenna_run(const char* argumentLines) {
    int status = BeginRun(argumentLines);
    if (status == kExitPending) status = OpenShow(g_run.files);
    return StartFrames(status);
}

// One moment of the show, `at` seconds in, on a width x height canvas (see WebStill.h).
EMSCRIPTEN_KEEPALIVE int havrenna_still(const char* argumentLines, double at, int width, int height) {
    int status = BeginRun(argumentLines);
    if (status != kExitPending) return status;
    g_run.still = true;
    g_run.stillPlan = PlanStill(static_cast<float>(at));
    UseStillSettings(*g_settings, width, height);
    ClockUseVirtual(ShowClockMs(0.0f));
    return StartFrames(OpenShowDisplay(g_run.files));
}

// The show loaded for the benchmark, with the still's settings on a width x height canvas and
// the virtual clock; it draws nothing until a stretch is asked for.
EMSCRIPTEN_KEEPALIVE int havrenna_pace(const char* argumentLines, int width, int height) {
    int status = BeginRun(argumentLines);
    if (status != kExitPending) return status;
    g_run.paced = true;
    UseStillSettings(*g_settings, width, height);
    ClockUseVirtual(ShowClockMs(0.0f));
    return StartFrames(OpenShowDisplay(g_run.files));
}

// Draws the moments from + i/30 s up to `to`, one an animation frame, after the second before
// `from`, the level in batches or (faceByFace) one face at a time as it once was; 1 when the
// stretch was taken (the show is loaded and paced, the times are sound).
EMSCRIPTEN_KEEPALIVE int havrenna_pace_stretch(double from, double to, int faceByFace) {
    if (!g_run.paced || g_run.phase != Phase::Pacing || !(from >= 0.0) || !(to >= from) || !(to <= 320.0))
        return 0;
    g_run.paceFrom = static_cast<float>(from);
    g_run.paceTo = static_cast<float>(to);
    g_run.paceFrame = -kPaceWarmupFrames;
    g_level.m_bDrawFaceByFace = faceByFace != 0;
    return 1;
}

EMSCRIPTEN_KEEPALIVE double havrenna_show_ms() {
    return g_run.phase == Phase::Playing ? static_cast<double>(g_level.m_camera.m_fTime) * 1000.0 : 0.0;
}

EMSCRIPTEN_KEEPALIVE double havrenna_audio_ms() {
    if (g_run.phase != Phase::Playing || !g_level.m_pMusic) return 0.0;
    return static_cast<double>(g_level.m_pMusic->GetTime()) * 1000.0;
}

}  // extern "C"
