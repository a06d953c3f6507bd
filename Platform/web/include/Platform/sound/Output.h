#pragma once
// The sound output on a web page: the page's Web Audio context, which the viewer's press on
// "Start Demo" was allowed to start. When the system clock runs virtual (a still of the show)
// the output is virtual too: nothing is played and playing positions follow the virtual clock.
// The browser build finds this header before the native one, which plays through SDL2.

#include <memory>
#include <string>

namespace sound {

inline constexpr int kOutputRate = 44100;

class Stream;

class Output {
public:
    // Fails (with the reason in `error`) when the page has no running audio context.
    static std::unique_ptr<Output> Open(std::string& error);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    bool IsVirtual() const { return m_virtual; }
    // True while some output is open; streams open only then, as natively.
    static bool AnyOpen();

private:
    explicit Output(bool isVirtual) : m_virtual(isVirtual) {}

    bool m_virtual;
};

}  // namespace sound
