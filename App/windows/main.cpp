// The `havrenna.exe` entry: a Windows program (no console window of its own when started from
// the desktop) whose --help and --version still answer on the console or the file it was
// started with, as on Linux; then the arguments go to the production's WinMain. The C runtime
// has already split the command line, so each argument is one switch (a file name may hold
// blanks); the program's own command line goes to WinMain as the system passed it.

#include <windows.h>

#include <cstdio>

#include "App/HelpText.h"
#include "Code/BSP/d3d_main.h"
#include "Platform/common/CommandLine.h"

namespace {

// A program of the Windows subsystem gets the standard handles it was started with (a
// redirection, or Wine's terminal); from a console with nothing redirected it has none, and
// borrows its parent's console to answer there.
void AnswerOnTheConsole() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::FILE* ignored = nullptr;
    ignored = std::freopen("CONOUT$", "w", stdout);
    ignored = std::freopen("CONOUT$", "w", stderr);
    (void)ignored;
}

// The command line after the program's own name, as the system keeps it (quotes and all).
LPSTR ArgumentsAfterProgramName() {
    LPSTR text = GetCommandLineA();
    bool quoted = false;
    for (; *text && (quoted || (*text != ' ' && *text != '\t')); ++text)
        if (*text == '"') quoted = !quoted;
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    AnswerOnTheConsole();
    // --help and --version answer before anything opens a window.
    if (const auto status = AnswerHelpOrVersion(argc, argv, stdout)) return *status;
    // The file names keep pointing into the arguments for the whole run.
    SetProgramArguments(argc - 1, argv + 1);
    return WinMain(GetModuleHandleA(nullptr), nullptr, ArgumentsAfterProgramName(), SW_SHOWNORMAL);
}
