// Sound on a web page: the page's Web Audio context (see havrenna-page.js,
// Module.havrennaPage.audio), which the viewer's press on "Start Demo" was allowed to start.
// The page decodes the embedded track and a file named by the page's address itself before
// the show starts (the embedded track's opening first: its length is an estimate until the
// whole track is in); a track opens on what it decoded, and its position follows the audio
// context's clock.

#include <emscripten/emscripten.h>

#include <algorithm>

#include "Platform/sound/SoundHost.h"

EM_JS(int, audio_running, (), { return Module.havrennaPage.audio.running() ? 1 : 0; });
// The decoded track of the embedded block at `data`, or of the file `path`: its number, or -1
// with the reason written into `reason` (of `size` bytes).
EM_JS(int, audio_track_for_block, (const void* data, char* reason, int size), {
    return Module.havrennaPage.audio.trackForBlock(data, reason, size);
});
EM_JS(int, audio_track_for_file, (const char* path, char* reason, int size), {
    return Module.havrennaPage.audio.trackForFile(UTF8ToString(path), reason, size);
});
EM_JS(double, audio_track_frames, (int track), { return Module.havrennaPage.audio.lengthFrames(track); });
EM_JS(void, audio_play, (int track, double frame), { Module.havrennaPage.audio.play(track, frame); });
EM_JS(void, audio_stop, (int track), { Module.havrennaPage.audio.stop(track); });
EM_JS(double, audio_elapsed_seconds, (int track), { return Module.havrennaPage.audio.elapsedSeconds(track); });

namespace sound {

namespace {

// A track the page decoded; the page plays it from any frame.
class PageTrack final : public Track {
public:
    explicit PageTrack(int number) : m_number(number) {}

    int Number() const { return m_number; }
    std::int64_t LengthFrames() const override { return static_cast<std::int64_t>(audio_track_frames(m_number)); }
    // The page is told where to play from when it starts playing.
    void Seek(std::int64_t) override {}
    void RestartCounting() override {}
    // The page plays from the stream's position: nothing runs ahead of it.
    std::int64_t DeliveredFrames() const override { return 0; }
    // The browser's decoder does not say what it skipped.
    std::uint64_t DamagedBytes(std::int64_t) override { return 0; }

private:
    int m_number;  // the page's number for the decoded track
};

class PageOutputDevice final : public OutputDevice {
public:
    // The page's script runs on the program's one thread: nothing to hold off.
    void Lock() override {}
    void Unlock() override {}
    void Start(Track& track, std::int64_t frame) override {
        audio_play(static_cast<PageTrack&>(track).Number(), static_cast<double>(frame));
    }
    void Stop(Track& track) override { audio_stop(static_cast<PageTrack&>(track).Number()); }
    std::int64_t HeardFrames(const Track& track) const override {
        const double elapsed = std::max(audio_elapsed_seconds(static_cast<const PageTrack&>(track).Number()), 0.0);
        return static_cast<std::int64_t>(elapsed * kOutputRate);
    }
};

}  // namespace

std::unique_ptr<Track> Track::FromMemory(const void* data, std::size_t, std::string& error) {
    char reason[256] = "";
    const int number = audio_track_for_block(data, reason, sizeof reason);
    if (number < 0) {
        error = reason;
        return nullptr;
    }
    return std::make_unique<PageTrack>(number);
}

std::unique_ptr<Track> Track::FromFile(const char* path, std::string& error) {
    char reason[256] = "";
    const int number = path ? audio_track_for_file(path, reason, sizeof reason) : -1;
    if (number < 0) {
        error = reason;
        return nullptr;
    }
    return std::make_unique<PageTrack>(number);
}

std::unique_ptr<OutputDevice> OutputDevice::Open(std::string& error) {
    if (!audio_running()) {
        error = "the page has no running Web Audio context";
        return nullptr;
    }
    return std::make_unique<PageOutputDevice>();
}

}  // namespace sound
