#include "Platform/sound/Stream.h"

#include <algorithm>

#include "Platform/sound/SoundHost.h"
#include "Platform/common/VirtualClock.h"

namespace sound {

namespace {
// Milliseconds to the nearest: a position set in whole milliseconds (a seek, the virtual clock)
// reads back as itself after its trip through frames.
std::uint32_t FramesToMs(std::int64_t frames) {
    return static_cast<std::uint32_t>((frames * 1000 + kOutputRate / 2) / kOutputRate);
}

bool OutputReady(std::string& error) {
    if (Output::AnyOpen()) return true;
    error = "the sound output is not open";
    return false;
}
}  // namespace

Stream::Stream(std::unique_ptr<Track> track) : m_track(std::move(track)) {}

std::unique_ptr<Stream> Stream::FromMemory(const void* data, std::size_t size, std::string& error) {
    if (!OutputReady(error)) return nullptr;
    std::unique_ptr<Track> track = Track::FromMemory(data, size, error);
    if (!track) return nullptr;
    return std::unique_ptr<Stream>(new Stream(std::move(track)));
}

std::unique_ptr<Stream> Stream::FromFile(const char* path, std::string& error, bool* fileFault) {
    // The file is tried first, so that what is wrong with it is told even without an output.
    std::unique_ptr<Track> track = Track::FromFile(path, error);
    if (fileFault) *fileFault = !track;
    if (!track || !OutputReady(error)) return nullptr;
    return std::unique_ptr<Stream>(new Stream(std::move(track)));
}

Stream::~Stream() {
    if (m_output) {
        Output::Lock lock(m_output);
        m_output->Detach(this);
    }
}

bool Stream::Play(Output& output) {
    if (m_output == &output) return true;
    if (m_output) Stop();
    Output::Lock lock(&output);
    m_output = &output;
    RestartPositionAt(m_baseFrame + m_track->DeliveredFrames());
    output.Attach(this);
    return true;
}

void Stream::Stop() {
    if (!m_output) return;
    {
        Output::Lock lock(m_output);
        m_output->Detach(this);
        m_track->Seek(0);
        m_baseFrame = 0;
    }
    m_output = nullptr;
    m_lastReportedMs = 0;
}

void Stream::Seek(std::uint32_t ms) {
    const std::int64_t frame =
        std::min<std::int64_t>(static_cast<std::int64_t>(ms) * kOutputRate / 1000, LengthFrames());
    if (!m_output) {
        m_track->Seek(frame);
        m_baseFrame = frame;
        return;
    }
    Output::Lock lock(m_output);
    m_track->Seek(frame);
    RestartPositionAt(frame);
    // The device hears the track from its new place (natively it goes on pulling from it).
    m_output->Attach(this);
}

void Stream::RestartPositionAt(std::int64_t frame) {
    m_baseFrame = frame;
    m_track->RestartCounting();
    m_virtualStartMs = ClockMilliseconds();
    m_lastReportedMs = FramesToMs(frame);
}

std::int64_t Stream::DevicePositionFrames() const {
    if (m_output->IsVirtual()) {
        // The virtual clock is the sound card: the track runs exactly as fast as it does. A clock
        // set back to before the start reads as the start, not as 49 days later.
        const auto elapsedMs = static_cast<std::int32_t>(ClockMilliseconds() - m_virtualStartMs);
        return m_baseFrame + static_cast<std::int64_t>(std::max(elapsedMs, 0)) * kOutputRate / 1000;
    }
    return m_baseFrame + std::max<std::int64_t>(m_output->m_device->HeardFrames(*m_track), 0);
}

std::uint32_t Stream::PositionMs() {
    if (!m_output) return 0;
    std::int64_t frame = 0;
    {
        Output::Lock lock(m_output);
        frame = DevicePositionFrames();
    }
    frame = std::min(frame, LengthFrames());
    const std::uint32_t ms = FramesToMs(frame);
    m_lastReportedMs = std::max(m_lastReportedMs, ms);
    return m_lastReportedMs;
}

bool Stream::HasEnded() {
    if (!m_output) return false;
    Output::Lock lock(m_output);
    return DevicePositionFrames() >= LengthFrames();
}

std::uint64_t Stream::DamagedBytes() {
    if (m_output) return 0;
    return m_track->DamagedBytes(m_baseFrame);
}

std::int64_t Stream::LengthFrames() const { return m_track->LengthFrames(); }

std::uint32_t Stream::LengthMs() const { return FramesToMs(LengthFrames()); }

}  // namespace sound
