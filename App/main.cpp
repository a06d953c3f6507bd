// The `havrenna` executable: hands the arguments to WinMain. The shell has already split the
// command line, so each argument is one switch (a file name may hold blanks); the joined text
// is passed as well, the way the system's entry expects it. --help and --version are answered
// here, the way a Linux program answers them.

#include <windows.h>

#include <string>

#include "App/HelpText.h"
#include "Code/BSP/d3d_main.h"
#include "Platform/common/CommandLine.h"

int main(int argc, char** argv) {
    // --help and --version answer on the terminal before anything opens a display.
    if (const auto status = AnswerHelpOrVersion(argc, argv, stdout)) return *status;
    // The file names keep pointing into the arguments for the whole run.
    SetProgramArguments(argc - 1, argv + 1);
    static std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    constexpr int kShowNormal = 1;
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), kShowNormal);
}
