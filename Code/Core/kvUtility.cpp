#include "Code/Core/kvUtility.h"

#include <windows.h>
#include <dxerr9.h>

#include <cstdio>
#include <string>

#include "Platform/common/FileProblem.h"

int g_debug_mode = 0;
BYTE g_fullscreen = 0;

namespace {

constexpr const char* kLogFileName = "qx_log.txt";
constexpr int kLineBufferSize = 2048;

// snprintf never writes past the buffer; when a line does not fit, its end is replaced by a
// newline so that the cut line still ends the way every log line does.
void EndCutLine(char (&buffer)[kLineBufferSize], int written) {
    if (written >= kLineBufferSize) {
        buffer[kLineBufferSize - 2] = '\n';
        buffer[kLineBufferSize - 1] = '\0';
    } else if (written < 0) {
        buffer[0] = '\0';
    }
}

// Appends one formatted line to the log file, which is opened and closed around each line.
void AppendToLogFile(const char* line, const char* fallback) {
    std::FILE* file = std::fopen(kLogFileName, "a+");
    if (!file) {
        OutputDebugStringA(fallback);
        return;
    }
    std::fprintf(file, "%s", line);
    std::fclose(file);
}

// A missing text prints as "(null)", the way the C runtime prints it, on purpose rather than
// by luck of the library.
const char* Text(const char* text) { return text ? text : "(null)"; }

void EmitLine(const char* line, const char* fallback = "Error writing to log file!\n") {
    OutputDebugStringA(line);
    AppendToLogFile(line, fallback);
}

}  // namespace

void kvResetLog() {
    if (g_debug_mode != 1) return;
    if (std::FILE* file = std::fopen(kLogFileName, "w")) std::fclose(file);
}

void kvLog(const char* msg, HRESULT hr) {
    if (g_debug_mode != 1) return;
    static char line[kLineBufferSize];
    const int written = hr != 0 ? std::snprintf(line, sizeof line, "%s : %s\n", Text(msg), DXGetErrorString9(hr))
                                : std::snprintf(line, sizeof line, "%s\n", Text(msg));
    EndCutLine(line, written);
    EmitLine(line);
}

void kvErrorBox(const char* msg, HRESULT hr) {
    static char line[kLineBufferSize];
    const int written = hr != 0
                            ? std::snprintf(line, sizeof line, "%s : Error code:%s\n", Text(msg), DXGetErrorString9(hr))
                            : std::snprintf(line, sizeof line, "%s\n", Text(msg));
    EndCutLine(line, written);
    ShowCursor(TRUE);
    MessageBoxA(nullptr, line, "Error", MB_ICONERROR);
    if (!g_fullscreen) ShowCursor(FALSE);
    if (g_debug_mode != 1) return;
    EmitLine(line);
}

void kvLogText(const char* a, const char* b, const char* c, const char* d, const char* e) {
    if (g_debug_mode != 1) return;
    static char line[kLineBufferSize];
    EndCutLine(line, std::snprintf(line, sizeof line, "%s%s%s%s%s\n", Text(a), Text(b), Text(c), Text(d), Text(e)));
    EmitLine(line);
}

void kvTrace(const char* tag, const char* file, const char* func, int line) {
    if (g_debug_mode != 1) return;
    static char text[kLineBufferSize];
    EndCutLine(text, std::snprintf(text, sizeof text, "%s %s from %s at line %i\n", Text(tag), Text(func), Text(file), line));
    EmitLine(text, "Error writing to log file\n");
}

void kvFileProblem(const char* file, const char* reason) {
    std::string why = reason ? std::string(reason) : TakeFileProblem();
    if (why.empty()) why = "cannot be read";
    static char line[kLineBufferSize];
    EndCutLine(line, std::snprintf(line, sizeof line, "%s: %s\n", Text(file), why.c_str()));
    std::fputs(line, stderr);
    std::fflush(stderr);
    // The debugger output is standard error here, so the log file alone gets the copy.
    if (g_debug_mode == 1) AppendToLogFile(line, "Error writing to log file!\n");
}
