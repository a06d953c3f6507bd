#pragma once
// A one-line progress report on standard error for long captures: frames done, the rate and
// the time left, redrawn at most a few times a second.

#include <chrono>

class ProgressBar {
public:
    explicit ProgressBar(long total);
    // Call after each frame; `done` counts the frames finished so far.
    void Update(long done);
    // Draws the final state and ends the line.
    void Finish();

private:
    void Draw(long done);

    long m_total;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastDrawn;
};
