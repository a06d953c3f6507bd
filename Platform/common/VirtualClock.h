#pragma once
// The project's clock, which the system's millisecond clocks (timeGetTime, GetTickCount) and
// Sleep follow. By default it is the real monotonic clock; in virtual mode the caller owns
// time (tests and the capture tool step the show frame by frame), and a sleep advances the
// virtual clock instead of blocking.

#include <cstdint>

// Milliseconds since the program started (wraps after 49.7 days, as 32-bit tick counts do),
// or the virtual time.
std::uint32_t ClockMilliseconds();
// Waits `milliseconds` of real time, or advances the virtual clock by as much.
void ClockSleep(std::uint32_t milliseconds);

void ClockUseVirtual(std::uint32_t startMs);
void ClockUseReal();
void ClockSetVirtual(std::uint32_t ms);
void ClockAdvanceVirtual(std::uint32_t ms);
bool ClockIsVirtual();
