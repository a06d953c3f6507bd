#pragma once
// What the sound output and its streams ask of the host, defined once by each host's back end
// (Platform/sdl: an SDL2 audio device pulling frames decoded by libmpg123; Platform/web: the
// page's Web Audio, which decodes the track itself). The build's targets choose the back end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/sound/SoundFormat.h"

namespace sound {

// A stream's sound as the host holds it, and what the host has handed to its device of it
// since the stream's position last restarted.
class Track {
public:
    // The block must stay valid and unchanged while the track exists; it is not copied.
    static std::unique_ptr<Track> FromMemory(const void* data, std::size_t size, std::string& error);
    static std::unique_ptr<Track> FromFile(const char* path, std::string& error);
    virtual ~Track() = default;

    virtual std::int64_t LengthFrames() const = 0;
    // The track goes on from `frame` (clamped to it) the next time it is heard; nothing handed
    // to the device counts any more.
    virtual void Seek(std::int64_t frame) = 0;
    // The position restarts where the track stands: nothing handed to the device counts any more.
    virtual void RestartCounting() = 0;
    // Frames handed to the device since the position last restarted (where the track stands
    // when it plays again after another stream took the output).
    virtual std::int64_t DeliveredFrames() const = 0;
    // Bytes of damage skipped between good frames; the track then stands at `frame` again.
    virtual std::uint64_t DamagedBytes(std::int64_t frame) = 0;
};

// The host's sound device.
class OutputDevice {
public:
    // Null (with the reason in `error`) when the host has no sound device to play on.
    static std::unique_ptr<OutputDevice> Open(std::string& error);
    virtual ~OutputDevice() = default;

    // Holds the device off while a stream changes.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // The device plays `track` from `frame` (where the track stands), in place of any other.
    virtual void Start(Track& track, std::int64_t frame) = 0;
    virtual void Stop(Track& track) = 0;
    // Frames of `track` heard since its position last restarted; may be below 0 at first.
    virtual std::int64_t HeardFrames(const Track& track) const = 0;
};

}  // namespace sound
