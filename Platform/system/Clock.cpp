#include "Platform/system/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Captured during static initialisation, so the real clock starts near 0 and a run never
// comes close to the 32-bit wrap.
const SteadyClock::time_point g_start = SteadyClock::now();

// Read from the sound thread too (the music position follows the virtual clock).
std::atomic<bool> g_virtual{false};
std::atomic<DWORD> g_virtualMs{0};

DWORD RealMilliseconds() {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - g_start);
    return static_cast<DWORD>(static_cast<unsigned long long>(elapsed.count()));
}

}  // namespace

DWORD timeGetTime() { return g_virtual.load() ? g_virtualMs.load() : RealMilliseconds(); }

DWORD GetTickCount() { return timeGetTime(); }

void Sleep(DWORD milliseconds) {
    if (g_virtual.load()) {
        g_virtualMs.fetch_add(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ClockUseVirtual(DWORD startMs) {
    g_virtualMs.store(startMs);
    g_virtual.store(true);
}

void ClockUseReal() { g_virtual.store(false); }

void ClockSetVirtual(DWORD ms) { g_virtualMs.store(ms); }

void ClockAdvanceVirtual(DWORD ms) { g_virtualMs.fetch_add(ms); }

bool ClockIsVirtual() { return g_virtual.load(); }
