#pragma once
// Runs a particle program without drawing: heartbeat passes at a fixed step, as a face of the
// cube would see them, counting its particles.

#include <cstdint>
#include <string>
#include <vector>

struct ProgramRunReport {
    bool ok = false;
    std::string error;     // the engine's message when a pass or the creation failed
    float failedAt = 0.0f; // local time of the failing pass
    int peak = 0;          // most particles alive after any pass
    float peakAt = 0.0f;
    int last = 0;          // particles alive after the last pass
    long passes = 0;
};

// Creates the state and runs passes at local times step, 2*step, ... up to `seconds`.
ProgramRunReport RunParticleProgram(const std::vector<std::uint8_t>& program, float seconds, float stepsPerSecond);
