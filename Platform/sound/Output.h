#pragma once
// The sound output: the host's sound device (an SDL2 audio device natively, the page's Web
// Audio context in the browser, see SoundHost.h), on which one stream plays at a time. When
// the system clock runs virtual (tests, frame-by-frame capture, a still of the show) the
// output is virtual too: no device is opened and playing positions follow the virtual clock
// instead of the sound card.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/sound/SoundFormat.h"

namespace sound {

class OutputDevice;
class Stream;

class Output {
public:
    // Opens the output. Without a sound device this fails (with the reason in `error`) and
    // leaves video and everything else alone.
    static std::unique_ptr<Output> Open(std::string& error);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    bool IsVirtual() const { return m_device == nullptr; }
    // True while some output is open. Streams open only then, as with the sound libraries whose
    // streams belong to a running sound system: without one the track is not even opened.
    static bool AnyOpen();

private:
    friend class Stream;
    // Holds the device off while the main thread changes a stream; nothing on a virtual output.
    class Lock {
    public:
        explicit Lock(const Output* output);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        const Output* m_output;
    };

    explicit Output(std::unique_ptr<OutputDevice> device);
    // Makes `stream` the one that plays (replacing any other) and starts the device on it.
    void Attach(Stream* stream);
    // Stops the device if `stream` is the one playing.
    void Detach(Stream* stream);

    std::unique_ptr<OutputDevice> m_device;  // null on a virtual output
    Stream* m_current = nullptr;
};

}  // namespace sound
