#pragma once
// A named pipe that nobody writes to: what a reader must refuse rather than wait on. Should
// the code under test block on it anyway, the pipe is opened for writing after a while and
// closed again, so the waiter sees the end of the file and the test fails instead of hanging.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

class UnansweredFifo {
public:
    explicit UnansweredFifo(std::string path, std::chrono::seconds patience = std::chrono::seconds(20))
        : m_path(std::move(path)) {
        if (::mkfifo(m_path.c_str(), 0600) != 0) std::abort();
        m_watch = std::thread([this, patience] {
            const auto deadline = std::chrono::steady_clock::now() + patience;
            while (!m_done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (std::chrono::steady_clock::now() < deadline) continue;
                // Opens only while a reader holds the other end, that is while someone waits.
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_rescued = true;
                    ::close(fd);
                }
            }
        });
    }
    UnansweredFifo(const UnansweredFifo&) = delete;
    UnansweredFifo& operator=(const UnansweredFifo&) = delete;
    ~UnansweredFifo() {
        m_done = true;
        m_watch.join();
        ::unlink(m_path.c_str());
    }

    const std::string& path() const { return m_path; }
    // True when something blocked on the pipe and had to be let go.
    bool WasWaitedOn() const { return m_rescued; }

private:
    std::string m_path;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_rescued{false};
    std::thread m_watch;
};
