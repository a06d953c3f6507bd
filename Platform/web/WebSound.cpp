// The track through the page's Web Audio context (see havrenna-page.js, Module.havrennaPage.audio).

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>

#include <mmsystem.h>

#include "Platform/sound/Output.h"
#include "Platform/sound/Stream.h"
#include "Platform/system/VirtualClock.h"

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

int g_openOutputs = 0;

std::uint32_t FramesToMs(std::int64_t frames) {
    return static_cast<std::uint32_t>((frames * 1000 + kOutputRate / 2) / kOutputRate);
}

bool OutputReady(std::string& error) {
    if (Output::AnyOpen()) return true;
    error = "the sound output is not open";
    return false;
}

}  // namespace

std::unique_ptr<Output> Output::Open(std::string& error) {
    const bool isVirtual = ClockIsVirtual();
    if (!isVirtual && !audio_running()) {
        error = "the page has no running Web Audio context";
        return nullptr;
    }
    ++g_openOutputs;
    return std::unique_ptr<Output>(new Output(isVirtual));
}

Output::~Output() { --g_openOutputs; }

bool Output::AnyOpen() { return g_openOutputs > 0; }

std::unique_ptr<Stream> Stream::FromMemory(const void* data, std::size_t, std::string& error) {
    if (!OutputReady(error)) return nullptr;
    char reason[256] = "";
    const int track = audio_track_for_block(data, reason, sizeof reason);
    if (track < 0) {
        error = reason;
        return nullptr;
    }
    return std::unique_ptr<Stream>(new Stream(track, static_cast<std::int64_t>(audio_track_frames(track))));
}

std::unique_ptr<Stream> Stream::FromFile(const char* path, std::string& error, bool* fileFault) {
    // The file is tried first, so that what is wrong with it is told even without an output.
    char reason[256] = "";
    const int track = path ? audio_track_for_file(path, reason, sizeof reason) : -1;
    if (fileFault) *fileFault = track < 0;
    if (track < 0) {
        error = reason;
        return nullptr;
    }
    if (!OutputReady(error)) return nullptr;
    return std::unique_ptr<Stream>(new Stream(track, static_cast<std::int64_t>(audio_track_frames(track))));
}

Stream::~Stream() {
    if (m_output && !m_output->IsVirtual()) audio_stop(m_track);
}

bool Stream::Play(Output& output) {
    if (m_output == &output) return true;
    if (m_output) Stop();
    m_output = &output;
    RestartPositionAt(m_baseFrame);
    if (!output.IsVirtual()) audio_play(m_track, static_cast<double>(m_baseFrame));
    return true;
}

void Stream::Stop() {
    if (!m_output) return;
    if (!m_output->IsVirtual()) audio_stop(m_track);
    m_baseFrame = 0;
    m_output = nullptr;
    m_lastReportedMs = 0;
}

void Stream::Seek(std::uint32_t ms) {
    const std::int64_t frame =
        std::min<std::int64_t>(static_cast<std::int64_t>(ms) * kOutputRate / 1000, LengthFrames());
    if (!m_output) {
        m_baseFrame = frame;
        return;
    }
    RestartPositionAt(frame);
    if (!m_output->IsVirtual()) audio_play(m_track, static_cast<double>(frame));
}

void Stream::RestartPositionAt(std::int64_t frame) {
    m_baseFrame = frame;
    m_virtualStartMs = timeGetTime();
    m_lastReportedMs = FramesToMs(frame);
}

std::int64_t Stream::DevicePositionFrames() const {
    if (m_output->IsVirtual()) {
        // The virtual clock is the sound card; a clock set back before the start reads as the start.
        const auto elapsedMs = static_cast<std::int32_t>(timeGetTime() - m_virtualStartMs);
        return m_baseFrame + static_cast<std::int64_t>(std::max(elapsedMs, 0)) * kOutputRate / 1000;
    }
    const double elapsed = std::max(audio_elapsed_seconds(m_track), 0.0);
    return m_baseFrame + static_cast<std::int64_t>(elapsed * kOutputRate);
}

std::uint32_t Stream::PositionMs() {
    if (!m_output) return 0;
    const std::int64_t frame = std::min(DevicePositionFrames(), LengthFrames());
    const std::uint32_t ms = FramesToMs(frame);
    m_lastReportedMs = std::max(m_lastReportedMs, ms);
    return m_lastReportedMs;
}

bool Stream::HasEnded() {
    if (!m_output) return false;
    return DevicePositionFrames() >= LengthFrames();
}

std::uint32_t Stream::LengthMs() const { return FramesToMs(LengthFrames()); }

}  // namespace sound
