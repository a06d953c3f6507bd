// The `havrenna` executable: hands the command line to WinMain as one text, the way the
// system's entry expects it.

#include <string>

#include "Code/BSP/d3d_main.h"
#include "Platform/system/Window.h"

int main(int argc, char** argv) {
    // GetArgs cuts the text in place and the file names keep pointing into it for the whole
    // run, so the text lives as long as the program.
    static std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    constexpr int kShowNormal = 1;
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), kShowNormal);
}
