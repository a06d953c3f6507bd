/*
 * Streams raw frames to an ffmpeg child process through a pipe. Open builds ffmpeg's argument list
 * and spawns it with the pipe's read end as its standard input, keeping the write end. Write
 * pushes each frame's bytes down the pipe. Close closes that end so ffmpeg sees the end of its
 * input, then reaps the child and reports how it exited. The destructor calls Close, so an open
 * pipe is closed and the child waited for.
 */
#include "Tools/capture/VideoPipe.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

// posix_spawnp takes the environment explicitly; the child gets the tool's own.
extern char** environ;

VideoPipe::~VideoPipe() { Close(); }

const char* VideoPipe::Needs() { return "needs ffmpeg"; }

bool VideoPipe::Open(const std::string& path, unsigned width, unsigned height, unsigned fps,
                     const std::string& audio, float audioOffset, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // E.g. 640, 480 and 30 give "640x480" and "30"; std::to_string gives the offset six decimals,
    // so 12.5 becomes "12.500000".
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    const std::string offset = std::to_string(audioOffset);
    // The back buffer's A8R8G8B8 words are B, G, R, A bytes in memory.
    std::vector<std::string> args = {"ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra",
                                     "-s", size, "-r", rate, "-i", "-"};
    // -ss placed before the second -i seeks that audio input, so the sound starts at the run's
    // first moment. -shortest ends the file with the shorter stream.
    if (!audio.empty()) args.insert(args.end(), {"-ss", offset, "-i", audio, "-shortest", "-c:a", "aac"});
    args.insert(args.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "--", path});

    std::vector<char*> argv;
    // argv points into the strings of args, so args must outlive the spawn call.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // Without this the child would keep its own copy of the write end, holding its input open, so
    // it would never see end of input after Close.
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const int spawned = posix_spawnp(&m_child, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the read end whether or not the spawn worked; the child has its own copy.
    close(fds[0]);
    if (spawned != 0) {
        close(fds[1]);
        m_child = -1;
        error = std::string("cannot start ffmpeg (install the ffmpeg package for videos): ") + std::strerror(spawned);
        return false;
    }
    m_input = fds[1];
    // A finished or failed encoder must end the capture with an error, not with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

bool VideoPipe::Write(const ArgbImage& frame) {
    const auto* bytes = reinterpret_cast<const char*>(frame.pixels.data());
    std::size_t left = frame.pixels.size() * sizeof(std::uint32_t);
    while (left > 0) {
        const ssize_t written = write(m_input, bytes, left);
        // A write interrupted by a signal is retried, and a short write advances and loops for the
        // rest.
        if (written < 0 && errno == EINTR) continue;
        // With SIGPIPE ignored, an encoder that has exited shows up here as a failed write.
        if (written <= 0) return false;
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool VideoPipe::Close() {
    if (m_input >= 0) {
        close(m_input);
        m_input = -1;
    }
    // With no child, after a failed Open or none, there is no video to confirm, so the result is
    // false.
    if (m_child < 0) return false;
    int status = 0;
    // waitpid is retried only when a signal interrupts it.
    while (waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
    }
    m_child = -1;
    // Only a normal exit with status 0 counts; a nonzero exit or death by a signal is a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
