// The Windows build writes no video: a run of frames goes to numbered PNG files (--frames),
// which any encoder can join with the sound track.

#include "Tools/capture/VideoPipe.h"

VideoPipe::~VideoPipe() = default;

const char* VideoPipe::Needs() { return "not in the Windows build: use --frames"; }

bool VideoPipe::Open(const std::string&, unsigned, unsigned, unsigned, const std::string&, float,
                     std::string& error) {
    error = "this build writes no video: write the frames with --frames and encode them with ffmpeg";
    return false;
}

bool VideoPipe::Write(const ArgbImage&) { return false; }

bool VideoPipe::Close() { return true; }
