#include "Tools/capture/CaptureOptions.h"

#include <charconv>
#include <cstdio>

const char* const kCaptureUsage =
    "Usage: capture [-b<level>] [-m<mp3>] [-t<beats>] [-c<camera path>] [-y<butterfly path>] [-d]\n"
    "               [--size WxH] (--at SECONDS --png FILE [--warmup SECONDS] |\n"
    "               [--from SECONDS] [--to SECONDS] [--fps N] [--frames DIR] [--video FILE])\n"
    "       capture --effect NAME --at SECONDS --png FILE   (one effect alone, at its own size)\n"
    "       capture --program FILE --at SECONDS --png FILE  (a particle program from disk)\n"
    "       capture --effect list                           (the effects this build has)\n";

namespace {

bool ParseFloat(const std::string& text, float& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool ParseUnsigned(const std::string& text, unsigned& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// The show lasts 320 seconds; every moment asked for lies within it.
constexpr float kShowSeconds = 320.0f;

bool ParseShowTime(const std::string& text, float& value) {
    return ParseFloat(text, value) && value >= 0.0f && value <= kShowSeconds;
}

bool ParseSize(const std::string& text, unsigned& width, unsigned& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseUnsigned(text.substr(0, x), width) && ParseUnsigned(text.substr(x + 1), height) && width >= 16 &&
           height >= 16 && width <= 7680 && height <= 4320;
}

}  // namespace

std::optional<CaptureOptions> ParseCaptureOptions(const std::vector<std::string>& args, std::string& error) {
    CaptureOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        const auto value = [&]() -> const std::string& { return args[++i]; };
        if (arg.size() >= 2 && arg[0] == '-' && arg[1] == 'd') {
            options.debug = true;  // the rest of the switch is ignored, as the demo does
        } else if (arg.size() > 2 && arg[0] == '-' && arg[1] != '-') {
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
            if (!ParseFloat(value(), options.warmup) || options.warmup < 0.0f || options.warmup > 60.0f) {
                error = "--warmup wants from 0 to 60 seconds";
                return std::nullopt;
            }
        } else if (arg == "--png" && hasValue) {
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
    if (options.effect == "list") return options;
    if (!options.program.empty() && !options.at) {
        error = "--program wants --at and --png";
        return std::nullopt;
    }
    if (!options.effect.empty() && !options.at) {
        error = "--effect wants --at and --png";
        return std::nullopt;
    }
    if (options.at.has_value() != !options.png.empty()) {
        error = "--at and --png go together";
        return std::nullopt;
    }
    if (!options.at && options.framesDir.empty() && options.video.empty()) {
        error = "nothing to write: give --at with --png, --frames or --video";
        return std::nullopt;
    }
    if (!(options.from < options.to)) {
        error = "--from must be before --to";
        return std::nullopt;
    }
    return options;
}
