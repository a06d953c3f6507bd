/*
 * Turns the capture tool's command line into a CaptureOptions value, and builds the usage and help
 * text shown for it. ParseCaptureOptions walks the arguments once and fills a field as each switch
 * arrives. It then checks how the chosen outputs fit together. The first problem stops parsing,
 * with a one-line reason in error and no value returned. The number parsers take the whole
 * argument or nothing, and every moment given must lie within the show's 320 seconds.
 */
#include "Tools/capture/CaptureOptions.h"

#include <charconv>
#include <cstdio>

#include "Tools/capture/VideoPipe.h"

// Lines after the first are indented by the width of the program name, so their options line up
// under those of the first line; for a program named "cap" the pad is three spaces.
std::string CaptureUsage(std::string_view program) {
    const std::string name(program);
    const std::string pad(name.size(), ' ');
    return "Usage: " + name + " [-b<level>] [-m<mp3>] [-t<beats>] [-c<camera path>] [-y<butterfly path>] [-d]\n" +
           "       " + pad + " [--size WxH] (--at SECONDS --png FILE [--warmup SECONDS] |\n" +
           "       " + pad + " [--from SECONDS] [--to SECONDS] [--fps N] [--frames DIR] [--video FILE])\n" +
           "       " + name + " --effect NAME --at SECONDS --png FILE   (one effect alone, at its own size)\n" +
           "       " + name + " --program FILE --at SECONDS --png FILE  (a particle program from disk)\n" +
           "       " + name + " --effect list                           (the effects this build has)\n";
}

// The option list follows the usage text, and the --video line names whatever VideoPipe::Needs
// returns.
std::string CaptureHelp(std::string_view program) {
    return CaptureUsage(program) +
           "Renders the Havrenna show without a display, on a virtual clock, so that every frame is the\n"
           "exact moment asked for: one still, numbered PNG frames, or a video with the sound track.\n"
           "\n"
           "  --at SECONDS      the moment of a still, from 0 to 320\n"
           "  --png FILE        write the still to this PNG file\n"
           "  --warmup SECONDS  draw this much of the show before a still (default 3, at most 60)\n"
           "  --from SECONDS    start a run of frames here (default 0)\n"
           "  --to SECONDS      end a run of frames here (default 320)\n"
           "  --fps N           frames a second of a run, 1 to 240 (default 30)\n"
           "  --frames DIR      write a run as numbered PNG files frame_000000.png, ... into DIR\n"
           "  --video FILE      write a run as a video with the music (" + std::string(VideoPipe::Needs()) + ")\n"
           "  --size WxH        the frame size, 16x16 to 7680x4320 (default 640x480)\n"
           "  --effect NAME     show one exhibit alone by its name (effect_copper), a particle program of\n"
           "                    the program's own (EFFECT1.BIN to EFFECT6.BIN), or list the names with \"list\"\n"
           "  --program FILE    show a particle program read from this file, like an exhibit\n"
           "  -b<file>          read the level from this file, as the demo does\n"
           "  -m<file>          read the music from this MP3 file\n"
           "  -t<file>          read the beat script from this file\n"
           "  -c<file>          read the camera path from this file\n"
           "  -y<file>          read the butterfly's path from this file\n"
           "  -d                debug: write the trace log qx_log.txt\n"
           "  -h, --help        show this help and exit\n"
           "  --version         show the program's name and version and exit\n"
           "\n"
           "Files are written under a temporary name and take their own name only when complete.\n";
}

namespace {

// from_chars must consume the whole text, so "1.5s" and "" both fail; it accepts no leading '+' or
// whitespace and does not depend on the locale.
bool ParseFloat(const std::string& text, float& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Same whole-text rule; a leading '-' is refused for unsigned, and a number beyond unsigned's
// range fails with result_out_of_range.
bool ParseUnsigned(const std::string& text, unsigned& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// The show lasts 320 seconds; every moment asked for lies within it.
constexpr float kShowSeconds = 320.0f;

// Both ends are included, so "0" and "320" pass and "320.5" does not; "nan" parses but fails both
// comparisons.
bool ParseShowTime(const std::string& text, float& value) {
    return ParseFloat(text, value) && value >= 0.0f && value <= kShowSeconds;
}

// Splits at the first 'x', so "640x480" gives 640 and 480; an uppercase 'X' finds no split, and
// "1x2x3" fails because "2x3" is not a whole number.
bool ParseSize(const std::string& text, unsigned& width, unsigned& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseUnsigned(text.substr(0, x), width) && ParseUnsigned(text.substr(x + 1), height) && width >= 16 &&
           height >= 16 && width <= 7680 && height <= 4320;
}

}  // namespace

std::optional<CaptureOptions> ParseCaptureOptions(const std::vector<std::string>& args, std::string& error) {
    CaptureOptions options;
    // value() advances i past a switch's argument, so the loop's own ++i then lands on the next
    // switch.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help and version return at once with whatever was parsed so far, and skip every check
        // after the loop.
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            options.help = arg != "--version";
            options.version = !options.help;
            return options;
        }
        // Taken before value() can move i; a switch that needs a value but comes last has none and
        // ends at "unexpected argument".
        const bool hasValue = i + 1 < args.size();
        const auto value = [&]() -> const std::string& { return args[++i]; };
        // Any argument beginning "-d" sets debug, "-dx" included; it is tested before the file
        // switches so that "-d..." never reaches them.
        if (arg.size() >= 2 && arg[0] == '-' && arg[1] == 'd') {
            options.debug = true;  // the rest of the switch is ignored, as the demo does
        } else if (arg.size() > 2 && arg[0] == '-' && arg[1] != '-') {
            // As with every switch here, giving it again overwrites the earlier value.
            std::string* file = nullptr;
            switch (arg[1]) {
                case 'b': file = &options.level; break;
                case 'm': file = &options.music; break;
                case 't': file = &options.beats; break;
                case 'c': file = &options.cameraPath; break;
                case 'y': file = &options.butterflyPath; break;
                default: break;
            }
            if (!file) {
                error = "unknown switch " + arg;
                return std::nullopt;
            }
            *file = arg.substr(2);
        } else if (arg == "--size" && hasValue) {
            if (!ParseSize(value(), options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT between 16x16 and 7680x4320";
                return std::nullopt;
            }
        } else if (arg == "--at" && hasValue) {
            float at = 0.0f;
            if (!ParseShowTime(value(), at)) {
                error = "--at wants a time in seconds from 0 to 320";
                return std::nullopt;
            }
            options.at = at;
        } else if ((arg == "--from" || arg == "--to") && hasValue) {
            // A reference lets one branch serve both bounds; the parse writes straight into the
            // field, and on failure the whole options value is dropped anyway.
            float& bound = arg == "--from" ? options.from : options.to;
            if (!ParseShowTime(value(), bound)) {
                error = arg + " wants a time in seconds from 0 to 320";
                return std::nullopt;
            }
        } else if (arg == "--fps" && hasValue) {
            if (!ParseUnsigned(value(), options.fps) || options.fps == 0 || options.fps > 240) {
                error = "--fps wants a frame rate from 1 to 240";
                return std::nullopt;
            }
        } else if (arg == "--warmup" && hasValue) {
            // Checked against its own 0 to 60 range rather than the show's length, so
            // ParseShowTime does not apply.
            if (!ParseFloat(value(), options.warmup) || options.warmup < 0.0f || options.warmup > 60.0f) {
                error = "--warmup wants from 0 to 60 seconds";
                return std::nullopt;
            }
        } else if (arg == "--png" && hasValue) {
            // An empty value is stored as given and then counts as no --png in the checks below.
            options.png = value();
        } else if (arg == "--frames" && hasValue) {
            options.framesDir = value();
        } else if (arg == "--video" && hasValue) {
            options.video = value();
        } else if (arg == "--effect" && hasValue) {
            options.effect = value();
        } else if (arg == "--program" && hasValue) {
            options.program = value();
        } else {
            error = "unexpected argument " + arg;
            return std::nullopt;
        }
    }
    if (!options.effect.empty() && !options.program.empty()) {
        error = "--effect and --program each name what to show; give one";
        return std::nullopt;
    }
    // Listing the effects writes nothing, so it returns before the output checks; --from and --to
    // go unchecked in that case.
    if (options.effect == "list") return options;
    // An effect or a program can only be shown as a still, and the check that follows then
    // requires --png as well.
    if (!options.program.empty() && !options.at) {
        error = "--program wants --at and --png";
        return std::nullopt;
    }
    if (!options.effect.empty() && !options.at) {
        error = "--effect wants --at and --png";
        return std::nullopt;
    }
    // --at and --png must come together or not at all: --png without --at fails here, and so does
    // --at without --png.
    if (options.at.has_value() != !options.png.empty()) {
        error = "--at and --png go together";
        return std::nullopt;
    }
    // Without a still, a run needs at least one of --frames and --video; both may be given
    // together.
    if (!options.at && options.framesDir.empty() && options.video.empty()) {
        error = "nothing to write: give --at with --png, --frames or --video";
        return std::nullopt;
    }
    // Written as !(from < to) so that equal bounds also fail, for example --from 10 --to 10.
    if (!(options.from < options.to)) {
        error = "--from must be before --to";
        return std::nullopt;
    }
    return options;
}
