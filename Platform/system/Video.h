#pragma once
// SDL's video subsystem, started on first use and on its own (audio is started separately by
// the sound player, so a machine without a sound device keeps its picture).

// True when video is (now) initialised; on failure SDL's reason goes to the debugger output.
bool EnsureVideo();
