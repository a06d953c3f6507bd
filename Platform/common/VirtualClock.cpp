#include "Platform/common/VirtualClock.h"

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
std::atomic<std::uint32_t> g_virtualMs{0};

std::uint32_t RealMilliseconds() {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - g_start);
    return static_cast<std::uint32_t>(static_cast<unsigned long long>(elapsed.count()));
}

}  // namespace

std::uint32_t ClockMilliseconds() { return g_virtual.load() ? g_virtualMs.load() : RealMilliseconds(); }

void ClockSleep(std::uint32_t milliseconds) {
    if (g_virtual.load()) {
        g_virtualMs.fetch_add(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ClockUseVirtual(std::uint32_t startMs) {
    g_virtualMs.store(startMs);
    g_virtual.store(true);
}

void ClockUseReal() { g_virtual.store(false); }

void ClockSetVirtual(std::uint32_t ms) { g_virtualMs.store(ms); }

void ClockAdvanceVirtual(std::uint32_t ms) { g_virtualMs.fetch_add(ms); }

bool ClockIsVirtual() { return g_virtual.load(); }
