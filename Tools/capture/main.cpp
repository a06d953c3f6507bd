// capture: renders the show on a headless device with the virtual clock, so every frame is
// the exact moment asked for, however long it takes to draw.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Code/Core/kvUtility.h"
#include "Platform/system/Resources.h"
#include "Tools/capture/CaptureOptions.h"
#include "Tools/capture/VideoPipe.h"
#include "Tools/showrun/ShowRunner.h"

namespace {

const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The embedded sound track copied to a temporary file, for the encoder to mix in.
class EmbeddedTrack {
public:
    EmbeddedTrack() {
        HRSRC item = FindResourceA(nullptr, "ZELTIN.MP3", "MP3");
        if (!item) return;
        const void* data = LockResource(LoadResource(nullptr, item));
        const DWORD size = SizeofResource(nullptr, item);
        char name[] = "/tmp/havrenna-track-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) return;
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

int CaptureStill(ShowRunner& show, const CaptureOptions& options) {
    ArgbImage frame;
    if (FAILED(show.RenderFrame(*options.at, &frame)) || FAILED(WritePng(frame, options.png))) {
        std::fprintf(stderr, "capture: could not draw or write the frame at %.3f s\n", *options.at);
        return 1;
    }
    std::printf("%s\n", options.png.c_str());
    return 0;
}

int CaptureRun(ShowRunner& show, const CaptureOptions& options) {
    VideoPipe video;
    EmbeddedTrack embedded;
    if (!options.video.empty()) {
        const std::string audio = options.music.empty() ? embedded.Path() : options.music;
        std::string error;
        if (!video.Open(options.video, options.width, options.height, options.fps, audio, options.from, error)) {
            std::fprintf(stderr, "capture: %s\n", error.c_str());
            return 1;
        }
    }
    if (!options.framesDir.empty()) std::filesystem::create_directories(options.framesDir);

    const auto frames = static_cast<long>(std::floor((options.to - options.from) * static_cast<float>(options.fps)));
    ArgbImage frame;
    for (long i = 0; i < frames; ++i) {
        const float seconds = options.from + static_cast<float>(i) / static_cast<float>(options.fps);
        if (FAILED(show.RenderFrame(seconds, &frame))) {
            std::fprintf(stderr, "capture: the frame at %.3f s failed\n", seconds);
            return 1;
        }
        if (!options.framesDir.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06ld.png", i);
            if (FAILED(WritePng(frame, (std::filesystem::path(options.framesDir) / name).string()))) {
                std::fprintf(stderr, "capture: cannot write %s\n", name);
                return 1;
            }
        }
        if (!options.video.empty() && !video.Write(frame)) {
            std::fprintf(stderr, "capture: the encoder stopped taking frames\n");
            return 1;
        }
        if (i % static_cast<long>(options.fps) == 0) std::fprintf(stderr, "\rcapture: %.0f s", seconds);
    }
    std::fprintf(stderr, "\n");
    if (!options.video.empty() && !video.Close()) {
        std::fprintf(stderr, "capture: ffmpeg failed to write %s\n", options.video.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = ParseCaptureOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "capture: %s\n%s", error.c_str(), kCaptureUsage);
        return 2;
    }
    if (options->debug) {
        g_debug_mode = 1;
        kvResetLog();
    }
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
    return options->at ? CaptureStill(show, *options) : CaptureRun(show, *options);
}
