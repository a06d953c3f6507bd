/*
 * Draws one status line on standard error, overwritten in place with carriage returns. Update
 * redraws at most every 250 ms, but always once done reaches the total. Draw derives the rate and
 * time left from the time since construction.
 */
#include "Tools/capture/ProgressBar.h"

#include <cstdio>

namespace {
constexpr int kBarWidth = 30;
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);
}  // namespace

// A total of zero or less becomes 1, so Draw never divides by zero.
ProgressBar::ProgressBar(long total)
    : m_total(total > 0 ? total : 1), m_start(std::chrono::steady_clock::now()), m_lastDrawn(m_start) {}

void ProgressBar::Update(long done) {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastDrawn < kRedrawEvery && done < m_total) return;
    m_lastDrawn = now;
    Draw(done);
}

void ProgressBar::Finish() {
    Draw(m_total);
    std::fputc('\n', stderr);
}

void ProgressBar::Draw(long done) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0.0;
    // The time left is the remaining frames over the average rate so far; e.g. 300 of 1200 frames
    // in 10 s gives 30 fps and 30 s left.
    const double left = rate > 0 ? static_cast<double>(m_total - done) / rate : 0.0;
    // The filled width is truncated; e.g. 300 of 1200 frames fills 30 * 0.25 = 7.5, so 7
    // characters.
    const int filled = static_cast<int>(static_cast<double>(kBarWidth) * static_cast<double>(done) /
                                        static_cast<double>(m_total));
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    const long minutes = static_cast<long>(left) / 60, seconds = static_cast<long>(left) % 60;
    // The leading \r returns to the start of the line, so each draw overwrites the last; only
    // Finish ends the line.
    std::fprintf(stderr, "\rcapture [%s] %ld/%ld frames, %.1f fps, %ld:%02ld left ", bar, done, m_total, rate,
                 minutes, seconds);
    std::fflush(stderr);
}
