#pragma once
// The sound output: an SDL2 audio device at 44,100 Hz stereo 16-bit that pulls the playing
// stream's samples from its callback. When the system clock runs virtual (tests, frame-by-frame
// capture) the output is virtual too: no device is opened and playing positions follow the
// virtual clock instead of the sound card.

#include <SDL2/SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sound {

class Stream;

class Output {
public:
    // Opens the output. Only SDL's audio subsystem is started, on its own: without a sound
    // device this fails (with the reason in `error`) and leaves video and everything else alone.
    static std::unique_ptr<Output> Open(std::string& error);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    bool IsVirtual() const { return m_virtual; }
    // True while some output is open. Streams open only then, as with the sound libraries whose
    // streams belong to a running sound system: without one the track is not even opened.
    static bool AnyOpen();
    // Frames the device holds in its buffer: how far the heard sound lags the decoded sound.
    std::size_t BufferFrames() const { return m_bufferFrames; }

private:
    friend class Stream;
    // Holds the callback off while the main thread changes a stream; nothing on a virtual output.
    class Lock {
    public:
        explicit Lock(const Output* output);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        const Output* m_output;
    };

    explicit Output(bool isVirtual) : m_virtual(isVirtual) {}
    // Makes `stream` the one that plays (replacing any other) and starts the device.
    void Attach(Stream* stream);
    // Stops the device if `stream` is the one playing.
    void Detach(Stream* stream);
    static void SDLCALL Callback(void* self, Uint8* bytes, int length);

    bool m_virtual;
    SDL_AudioDeviceID m_device = 0;
    std::size_t m_bufferFrames = 0;
    Stream* m_current = nullptr;
};

}  // namespace sound
