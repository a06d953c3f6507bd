#pragma once
// One MP3 track playing through Web Audio, with its playing position in milliseconds. The
// browser decodes the track itself: the page decodes the embedded track and a file named by
// the page's address before the show starts, and a stream opens on what it decoded. The
// position follows the audio context's clock (or the virtual clock on a virtual output),
// never runs backwards while playing, restarts at a seek's target and at 0 after a stop, and
// ends exactly at the track's length, as natively.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/sound/Output.h"

namespace sound {

class Stream {
public:
    // The block is the embedded track's, which the page decoded from the same bytes.
    static std::unique_ptr<Stream> FromMemory(const void* data, std::size_t size, std::string& error);
    // `fileFault`, when given, tells whether the failure lies with the file itself.
    static std::unique_ptr<Stream> FromFile(const char* path, std::string& error, bool* fileFault = nullptr);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bool Play(Output& output);
    void Stop();
    void Seek(std::uint32_t ms);
    std::uint32_t PositionMs();
    std::uint32_t LengthMs() const;
    std::int64_t LengthFrames() const { return m_lengthFrames; }
    bool IsPlaying() const { return m_output != nullptr; }
    bool HasEnded();
    // The browser's decoder does not say what it skipped.
    std::uint64_t DamagedBytes() { return 0; }

private:
    Stream(int track, std::int64_t lengthFrames) : m_track(track), m_lengthFrames(lengthFrames) {}
    void RestartPositionAt(std::int64_t frame);
    std::int64_t DevicePositionFrames() const;

    int m_track;  // the page's number for the decoded track
    std::int64_t m_lengthFrames;
    Output* m_output = nullptr;
    std::int64_t m_baseFrame = 0;        // track frame where the position last restarted
    std::uint32_t m_virtualStartMs = 0;  // clock reading where the position last restarted
    std::uint32_t m_lastReportedMs = 0;  // keeps the position from running backwards
};

}  // namespace sound
