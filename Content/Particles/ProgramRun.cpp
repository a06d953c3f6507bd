/*
 * Creates an engine state and runs seconds × rate passes, truncated, at times i/rate; for example,
 * 320 s at 60 gives 19200 passes, the last at 320.0. A negative count ends the run as failed, and
 * the state is freed either way.
 */
#include "Content/Particles/ProgramRun.h"

#include "Code/Core/qxParticleEngine.h"

ProgramRunReport RunParticleProgram(const std::vector<std::uint8_t>& program, float seconds, float stepsPerSecond) {
    ProgramRunReport report;
    QXPE_state* state = QXPE_CreateState(program.data(), program.size());
    if (!state) {
        report.error = QXPE_LastError();
        return report;
    }
    const long steps = static_cast<long>(seconds * stepsPerSecond);
    report.ok = true;
    for (long i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / stepsPerSecond;
        const int count = QXPE_HeartBeat(state, t);
        ++report.passes;
        if (count < 0) {
            report.ok = false;
            report.error = QXPE_LastError();
            report.failedAt = t;
            break;
        }
        report.last = count;
        // The comparison is strictly greater, so a tied peak keeps its earliest time.
        if (count > report.peak) report.peak = count, report.peakAt = t;
    }
    QXPE_FreeState(state);
    return report;
}
