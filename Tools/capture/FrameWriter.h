#pragma once
// Writes captured frames as PNG files on a thread of its own, so that encoding the last frame
// overlaps drawing the next. Frames are written in the order given, each under a temporary
// name that becomes its own when complete. The encoder favours speed: RGB without the alpha
// channel the frames do not use, and light compression.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "Platform/d3d9/HeadlessDevice.h"

class FrameWriter {
public:
    FrameWriter();
    ~FrameWriter();  // finishes the queued frames
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Queues a frame, waiting while two are already waiting. False once a write has failed.
    bool Write(ArgbImage frame, std::string path);
    // Waits for every queued frame; false when any could not be written.
    bool Finish();

private:
    void Run();

    struct Job {
        ArgbImage frame;
        std::string path;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    bool m_failed = false;
    std::thread m_thread;
};

// Writes one frame as an 8-bit RGB PNG with fast compression; false on failure.
bool WriteFramePng(const ArgbImage& frame, const std::string& path);
