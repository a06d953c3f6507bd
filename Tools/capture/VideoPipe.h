#pragma once
// Frames streamed into an ffmpeg process that encodes them, with the sound track, as a video.

#include <sys/types.h>

#include <string>

#include "Platform/d3d9/HeadlessDevice.h"

class VideoPipe {
public:
    VideoPipe() = default;
    ~VideoPipe();
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    // Starts ffmpeg writing `path` from raw frames of the given size and rate; the audio file
    // (may be empty) joins from `audioOffset` seconds on. The arguments go to ffmpeg as they
    // are, never through a shell.
    bool Open(const std::string& path, unsigned width, unsigned height, unsigned fps, const std::string& audio,
              float audioOffset, std::string& error);
    bool Write(const ArgbImage& frame);
    // What writing a video needs here, for the help: ffmpeg, or that this build writes none.
    static const char* Needs();
    // Ends the stream and waits for ffmpeg; true when it finished well.
    bool Close();

private:
    pid_t m_child = -1;
    int m_input = -1;
};
