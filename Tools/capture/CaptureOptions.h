#pragma once
// The capture tool's command line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CaptureOptions {
    // --help (-h) or --version: answered on standard output, nothing else is done.
    bool help = false;
    bool version = false;
    // The show's own switches, glued to their file names as the demo takes them.
    std::string level, music, beats, cameraPath, butterflyPath;
    // -d, as the demo takes it: the trace log "qx_log.txt" in the working directory.
    bool debug = false;
    unsigned width = 640;
    unsigned height = 480;
    // One still: the moment and the PNG it goes to.
    std::optional<float> at;
    std::string png;
    // Seconds of the show drawn (not written) before a still, so that exhibits whose picture
    // grows from its history look as a viewer saw them at that moment.
    float warmup = 3.0f;
    // A run of frames from `from` to `to` seconds at `fps`, as numbered PNGs in `framesDir`
    // and/or as a video file.
    float from = 0.0f;
    float to = 320.0f;
    unsigned fps = 30;
    std::string framesDir;
    std::string video;
    // One effect alone instead of the show: its name string, a particle program of the
    // store ("EFFECT3.BIN"), or "list".
    std::string effect;
    // A particle program read from this file, shown alone through the particle effect.
    std::string program;
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<CaptureOptions> ParseCaptureOptions(const std::vector<std::string>& args, std::string& error);

// The usage lines, shown after a refused command line; `program` is the name it was run by.
std::string CaptureUsage(std::string_view program);
// The usage, what the tool does and one line per switch: what --help prints (and the man page
// is made of).
std::string CaptureHelp(std::string_view program);
