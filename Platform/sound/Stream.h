#pragma once
// One MP3 stream playing on the sound output, with its playing position. The position is in
// milliseconds of the track; it never runs backwards while playing, is corrected for the audio
// still waiting in the device's buffer, restarts at the target of a seek and at 0 after a stop,
// ends exactly at the track's length, and follows the virtual clock on a virtual output.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/sound/Output.h"

namespace sound {

class Track;

class Stream {
public:
    // The block must stay valid and unchanged while the stream exists; it is not copied.
    // Streams open only while a sound output is open (see Output::AnyOpen).
    static std::unique_ptr<Stream> FromMemory(const void* data, std::size_t size,
                                              std::string& error);
    // `fileFault`, when given, tells whether the failure lies with the file itself.
    static std::unique_ptr<Stream> FromFile(const char* path, std::string& error,
                                            bool* fileFault = nullptr);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Starts playing on `output` from the current position; true when playing afterwards.
    // A stream that already plays goes on undisturbed.
    bool Play(Output& output);
    // Stops, rewinds to the start and resets the position to 0.
    void Stop();
    // Moves to `ms` (clamped to the track) and restarts the position there.
    void Seek(std::uint32_t ms);
    // The playing position in milliseconds; 0 when not playing.
    std::uint32_t PositionMs();
    std::uint32_t LengthMs() const;
    std::int64_t LengthFrames() const;
    bool IsPlaying() const { return m_output != nullptr; }
    // True once a playing stream has been heard to its last frame.
    bool HasEnded();
    // Bytes of damage skipped between good frames (see Mp3Decoder); 0 while playing, and in
    // the browser, whose decoder does not say what it skipped.
    std::uint64_t DamagedBytes();

private:
    friend class Output;
    explicit Stream(std::unique_ptr<Track> track);
    // Called with the output locked when another stream takes the output, or the output goes.
    void Detached() { m_output = nullptr; }
    void RestartPositionAt(std::int64_t frame);
    std::int64_t DevicePositionFrames() const;

    std::unique_ptr<Track> m_track;
    Output* m_output = nullptr;
    std::int64_t m_baseFrame = 0;        // track frame where the position last restarted
    std::uint32_t m_virtualStartMs = 0;  // clock reading where the position last restarted
    std::uint32_t m_lastReportedMs = 0;  // keeps the position from running backwards
};

}  // namespace sound
