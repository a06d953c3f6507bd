#pragma once
// SDL's video subsystem, started on first use and on its own (audio is started separately by
// the sound player, so a machine without a sound device keeps its picture).

// True when video is (now) initialised; on failure SDL's reason goes to the debugger output.
bool EnsureVideo();

// True when video runs on a screen a person can see, or on a screenless driver (offscreen,
// dummy) that was asked for through SDL_VIDEODRIVER. False when SDL fell back to one of those
// because no display could be opened: the viewer is then told so once on standard error.
bool EnsureDisplay();

// Whether a screenless driver counts as a display: only when `requested` (the value of
// SDL_VIDEODRIVER, possibly a comma-separated list, or null) names it.
bool IsVisibleOrRequestedDriver(const char* driver, const char* requested);
