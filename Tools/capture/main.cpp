// capture: renders the show on a headless device with the virtual clock, so every frame is
// the exact moment asked for, however long it takes to draw.

#include <windows.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Code/BSP/StillPlan.h"
#include "Code/Core/kvUtility.h"
#include "Tools/capture/CaptureOptions.h"
#include "Tools/capture/EffectViewer.h"
#include "Tools/capture/FrameWriter.h"
#include "Tools/capture/OutputFile.h"
#include "Tools/capture/ProgressBar.h"
#include "Tools/capture/VideoPipe.h"
#include "Tools/showrun/ShowRunner.h"

namespace {

// An empty option becomes null, not an empty string; the pointer is valid only as long as the
// string lives.
const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The name the tool was started by: "capture" in the build folder, "havrenna-capture" installed.
std::string ProgramName(const char* argv0) {
    // A missing or empty argv[0] gives the default name.
    if (!argv0 || !*argv0) return "capture";
    return std::filesystem::path(argv0).filename().string();
}

// The embedded sound track copied to a temporary file, for the encoder to mix in.
class EmbeddedTrack {
public:
    EmbeddedTrack() {
        // If the resource is missing, or the temporary cannot be made or filled, Path() stays
        // empty and the video is encoded without sound.
        HRSRC item = FindResourceA(nullptr, "ZELTIN.MP3", "MP3");
        if (!item) return;
        const void* data = LockResource(LoadResource(nullptr, item));
        const DWORD size = SizeofResource(nullptr, item);
        // mkstemp creates the file and rewrites the XXXXXX in place, so name holds the real path
        // afterwards.
        char name[] = "/tmp/havrenna-track-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) return;
        // The data check covers a resource that could not be locked; a short write counts as
        // failure.
        const bool written = data && write(fd, data, size) == static_cast<ssize_t>(size);
        close(fd);
        path_ = name;
        if (!written) path_.clear(), std::filesystem::remove(name);
    }
    ~EmbeddedTrack() {
        if (!path_.empty()) std::filesystem::remove(path_);
    }
    EmbeddedTrack(const EmbeddedTrack&) = delete;
    EmbeddedTrack& operator=(const EmbeddedTrack&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Runs of more frames than this report their progress; warm-ups this long are announced.
constexpr long kQuietFrames = 30;

int CaptureStill(ShowRunner& show, const CaptureOptions& options) {
    // PlanStill gives the moment to write, the warm-up frames to draw before it and the time of
    // each.
    const StillPlan plan = PlanStill(*options.at, options.warmup);
    // The warm-up frames are drawn, not written: a long one is announced, with no progress bar
    // that would read as a video being written.
    if (plan.warmupFrames > kQuietFrames) {
        std::fprintf(stderr, "capture: warming up from %.3f s\n", plan.from);
    }
    // Warm-up frames are rendered without an image argument, so they advance the show without
    // being written.
    for (long i = 0; i < plan.warmupFrames; ++i) {
        const float seconds = plan.WarmupSeconds(i);
        if (FAILED(show.RenderFrame(seconds))) {
            std::fprintf(stderr, "capture: the frame at %.3f s failed\n", seconds);
            return 1;
        }
    }
    ArgbImage frame;
    if (FAILED(show.RenderFrame(plan.at, &frame))) {
        std::fprintf(stderr, "capture: could not draw the frame at %.3f s\n", plan.at);
        return 1;
    }
    // A single still is written directly on this thread; there is no next frame to overlap with.
    if (!WriteFramePng(frame, options.png)) {
        std::fprintf(stderr, "capture: cannot write %s\n", options.png.c_str());
        return 1;
    }
    // Standard output carries only the written path; every message goes to standard error.
    std::printf("%s\n", options.png.c_str());
    return 0;
}

int CaptureRun(ShowRunner& show, const CaptureOptions& options) {
    VideoPipe video;
    EmbeddedTrack embedded;
    // ffmpeg writes under the temporary name, and CommitFile renames it at the end. An empty
    // string means there is no video and turns the cleanup below into a no-op.
    const std::string partialVideo = options.video.empty() ? std::string() : PartialName(options.video);
    if (!options.video.empty()) {
        // A --music file given for the show also becomes the video's sound; otherwise the embedded
        // track is used, whose path may be empty.
        const std::string audio = options.music.empty() ? embedded.Path() : options.music;
        std::string error;
        // The audio offset is options.from, so the sound lines up with the first frame drawn.
        if (!video.Open(partialVideo, options.width, options.height, options.fps, audio, options.from, error)) {
            std::fprintf(stderr, "capture: %s\n", error.c_str());
            return 1;
        }
    }

    // The frames cover [from, to); e.g. from 10 to 12.5 at 30 fps gives floor(75) = 75 frames, the
    // last at 12.4667 s. A span of zero or less draws nothing.
    const auto frames = static_cast<long>(std::floor((options.to - options.from) * static_cast<float>(options.fps)));
    ArgbImage frame;
    // On every return the objects are destroyed in reverse order: cleanup first, then pngs, which
    // writes the frames still queued, and video last, which waits for ffmpeg.
    FrameWriter pngs;
    std::unique_ptr<ProgressBar> progress;
    if (frames > kQuietFrames) progress = std::make_unique<ProgressBar>(frames);
    // A failed run leaves no partial video behind.
    struct PartialCleanup {
        // The member is a reference to partialVideo, which is declared earlier and so outlives
        // cleanup.
        const std::string& path;
        ~PartialCleanup() {
            std::error_code ec;
            // After a successful CommitFile the temporary name no longer exists, so this removal
            // fails quietly into ec.
            if (!path.empty()) std::filesystem::remove(path, ec);
        }
    } cleanup{partialVideo};
    for (long i = 0; i < frames; ++i) {
        // Each time comes from the index, not from a running sum, so float error does not build up
        // over a long run.
        const float seconds = options.from + static_cast<float>(i) / static_cast<float>(options.fps);
        if (FAILED(show.RenderFrame(seconds, &frame))) {
            std::fprintf(stderr, "capture: the frame at %.3f s failed\n", seconds);
            return 1;
        }
        if (!options.framesDir.empty()) {
            char name[32];
            // Six digits keep the names sorting in frame order up to 999999; numbering starts at 0
            // whatever --from is.
            std::snprintf(name, sizeof name, "frame_%06ld.png", i);
            // Write takes its own copy of frame, so the buffer can be redrawn while the copy
            // waits. On failure the writer thread has already printed the message.
            if (!pngs.Write(frame, (std::filesystem::path(options.framesDir) / name).string())) return 1;
        }
        if (!options.video.empty() && !video.Write(frame)) {
            std::fprintf(stderr, "capture: the encoder stopped taking frames\n");
            return 1;
        }
        if (progress) progress->Update(i + 1);
    }
    // Every PNG is finished before the progress line closes and the video is finalised.
    if (!pngs.Finish()) return 1;
    if (progress) progress->Finish();
    // Close must succeed before the rename, so a video that ffmpeg did not finish never takes the
    // asked-for name.
    if (!options.video.empty() && (!video.Close() || !CommitFile(partialVideo, options.video))) {
        std::fprintf(stderr, "capture: ffmpeg failed to write %s\n", options.video.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    std::string error;
    const auto options = ParseCaptureOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        // A refused command line exits with 2, as an unwritable output does below; load and render
        // failures exit with 1.
        std::fprintf(stderr, "capture: %s\n%s", error.c_str(), CaptureUsage(program).c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(CaptureHelp(program).c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("%s %s\n", program.c_str(), HAVRENNA_VERSION);
        return 0;
    }
    if (options->debug) {
        g_debug_mode = 1;
        kvResetLog();
    }
    // Both outputs are checked before anything is loaded, so a bad path fails at once, not after a
    // long render.
    for (const std::string* target : {&options->png, &options->video}) {
        if (target->empty() || CanWriteFileAt(*target, error)) continue;
        std::fprintf(stderr, "capture: %s\n", error.c_str());
        return 2;
    }
    if (!options->framesDir.empty()) {
        std::error_code ec;
        // Creation errors are ignored here; CanWriteFileAt, checking a sample name inside the
        // folder, then reports whether it exists and can be written.
        std::filesystem::create_directories(options->framesDir, ec);
        if (!CanWriteFileAt((std::filesystem::path(options->framesDir) / "frame.png").string(), error)) {
            std::fprintf(stderr, "capture: %s\n", error.c_str());
            return 2;
        }
    }
    // One effect, or a program file, replaces the show; no show file is loaded for it.
    if (!options->effect.empty() || !options->program.empty()) return RunEffectViewer(*options);
    ShowFiles files;
    files.level = OrNull(options->level);
    files.music = OrNull(options->music);
    files.beats = OrNull(options->beats);
    files.cameraPath = OrNull(options->cameraPath);
    files.butterflyPath = OrNull(options->butterflyPath);
    ShowOptions showOptions;
    showOptions.width = options->width;
    showOptions.height = options->height;

    ShowRunner show;
    if (FAILED(show.Open(files, showOptions))) {
        std::fprintf(stderr, "capture: the show could not be loaded\n");
        return 1;
    }
    // --at asks for a single still; otherwise the run of frames from --from to --to is captured.
    return options->at ? CaptureStill(show, *options) : CaptureRun(show, *options);
}
