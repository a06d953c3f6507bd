#pragma once
// What one step of a sequence run in steps reports, for a host that draws or waits between
// the steps (the loading bar moves between the loading steps; a browser page returns to the
// browser after each): more steps to come, the sequence done, or the sequence failed with its
// code. Every stepped sequence of the program reports this way: the effects' start
// (CEffectMgr::InitStep), the level's load (QX_BSP::LoadStep), the program's loading, hold
// and frames (LoadShowStep, HoldStep, ShowFrameStep).

#include <windows.h>

enum class StepState { More, Done, Failed };

struct StepResult {
    StepState state = StepState::Done;
    HRESULT hr = S_OK;  // the failure's code when Failed
    DWORD waitMs = 0;   // when More: the milliseconds to let pass before the next step

    static constexpr StepResult More(DWORD waitMs = 0) { return {StepState::More, S_OK, waitMs}; }
    static constexpr StepResult Done() { return {StepState::Done, S_OK, 0}; }
    static constexpr StepResult Failed(HRESULT hr) { return {StepState::Failed, hr, 0}; }

    constexpr bool IsMore() const { return state == StepState::More; }
    constexpr bool IsDone() const { return state == StepState::Done; }
    constexpr bool IsFailed() const { return state == StepState::Failed; }
};
