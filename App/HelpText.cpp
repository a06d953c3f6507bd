/*
 * Answers the help and version switches before the show starts. AnswerHelpOrVersion scans the
 * arguments and prints either the help page or one version line to the given stream. ProgramName
 * trims argv[0] to a bare name for both outputs. PrintHelp joins the usage line from
 * BuildUsageText with the fixed switch table.
 */
#include "App/HelpText.h"

#include <cctype>
#include <cstring>
#include <string>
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

// The name the program was started by, without its folder (either slash, for Windows' paths)
// and without Windows' ".exe", so the usage reads the same on every system.
std::string ProgramName(const char* argv0) {
    // A missing or empty argv[0] falls back to the fixed name instead of printing nothing.
    if (!argv0 || !*argv0) return "havrenna";
    std::string_view name(argv0);
    // Either slash counts as a folder end, so "C:\games/havrenna.EXE" becomes "havrenna.EXE".
    const std::size_t folder = name.find_last_of("/\\");
    if (folder != std::string_view::npos) name.remove_prefix(folder + 1);
    // Only a name longer than four characters loses its ending, so a bare ".exe" stays as it is.
    // The check ignores case, so "havrenna.EXE" becomes "havrenna".
    if (name.size() > 4) {
        std::string ending(name.substr(name.size() - 4));
        for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ending == ".exe") name.remove_suffix(4);
    }
    // A name that was only a folder, such as "bin/", falls back to the fixed name.
    return name.empty() ? std::string("havrenna") : std::string(name);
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
    // Scanning starts after the program's name, and the first match wins, so "--version -h" prints
    // only the version. The other arguments are not checked here.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp(ProgramName(argv[0]).c_str(), out);
            return 0;
        }
        if (arg == "--version") {
            std::fprintf(out, "%s %s\n", ProgramName(argv[0]).c_str(), HAVRENNA_VERSION);
            return 0;
        }
    }
    // Neither switch appeared, so the caller goes on to start the show.
    return std::nullopt;
}
