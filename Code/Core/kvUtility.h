#pragma once
// The log: a trace file "qx_log.txt" in the working directory, a copy of each line on the
// debugger output, and the modal error box. Everything but the error box is silent unless
// the debug switch set g_debug_mode to 1.

#include <windows.h>

extern int g_debug_mode;
// The full-screen setting, recorded when the display format is chosen; the error box leaves
// the cursor shown after the box when it is set.
extern BYTE g_fullscreen;

// Empties (or creates) the log file.
void kvResetLog();
// "message\n", or "message : NAME\n" when hr is not 0.
void kvLog(const char* msg, HRESULT hr);
// Shows "message\n" or "message : Error code:NAME\n" in a box captioned "Error", always;
// with the debug switch the same line also goes to the log.
void kvErrorBox(const char* msg, HRESULT hr);
// The five pieces joined, then a newline.
void kvLogText(const char* a, const char* b, const char* c, const char* d, const char* e);
// "tag function from file at line N\n".
void kvTrace(const char* tag, const char* file, const char* func, int line);

// The reason a file from outside (a level, a texture it names, the music, a path, a beat
// script) cannot be used, as one line "file: reason" on standard error, always, so that the
// viewer learns it without a log; with the debug switch the same line also goes to the log.
// A null reason takes the one the platform's reader left (FileProblem).
void kvFileProblem(const char* file, const char* reason = nullptr);
