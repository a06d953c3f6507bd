#include "App/HelpText.h"

#include <cstring>
#include <string_view>

#include "Code/BSP/d3d_main.h"

namespace {

// One line per switch, in the order of the usage line.
constexpr const char* kSwitches =
    "  -b<file>    read the level (IBSP version 46) from this file, and its textures from disk\n"
    "  -m<file>    play this MP3 file as the music\n"
    "  -t<file>    read the beat script from this file\n"
    "  -c<file>    read the camera path from this file\n"
    "  -y<file>    read the butterfly's path from this file\n"
    "  -d          debug: write the trace log qx_log.txt and the frame rates to FPS.txt\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the program's name and version and exit\n";

const char* ProgramName(const char* argv0) {
    if (!argv0 || !*argv0) return "havrenna";
    const char* slash = std::strrchr(argv0, '/');
    return slash ? slash + 1 : argv0;
}

void PrintHelp(const char* program, std::FILE* out) {
    char usage[4096 + 160];
    BuildUsageText(program, usage, sizeof usage);
    std::fprintf(out,
                 "%s\n"
                 "Plays the Havrenna invitation demo: a settings dialog, then a 320-second real-time show\n"
                 "through a museum of classic demo effects, in step with its music. Every file it needs\n"
                 "is inside the program; the switches replace them with files from disk.\n"
                 "\n"
                 "%s"
                 "\n"
                 "Each file switch is followed directly by its file name, with no blank in between.\n",
                 usage, kSwitches);
}

}  // namespace

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::FILE* out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp(ProgramName(argv[0]), out);
            return 0;
        }
        if (arg == "--version") {
            std::fprintf(out, "%s %s\n", ProgramName(argv[0]), HAVRENNA_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}
