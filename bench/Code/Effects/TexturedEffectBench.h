#pragma once
// One refresh of an effect into its texture on the headless device, as the level makes it
// for a visible screen, at 30 refreshes a second of show time. Each iteration reads the
// texture back, which waits until the drawing is done; the read-back alone is measured too,
// so the drawing's own cost is the difference of the two medians.

#include <benchmark/benchmark.h>

#include "Code/Effects/Effect_Base.h"
#include "Tools/showrun/EffectRunner.h"

template <typename Effect>
void BenchEffectRefresh(benchmark::State& state) {
    EffectRunner runner;
    if (FAILED(runner.Open()) || FAILED(runner.Start(new Effect))) {
        state.SkipWithError("the effect could not be started");
        return;
    }
    ArgbImage image;
    float t = 0.0f;
    for (auto _ : state) {
        runner.Refresh(t);
        runner.ReadTexture(&image);
        benchmark::DoNotOptimize(image.pixels.data());
        t += 1.0f / 30.0f;
    }
}

template <typename Effect>
void BenchEffectReadBackOnly(benchmark::State& state) {
    EffectRunner runner;
    if (FAILED(runner.Open()) || FAILED(runner.Start(new Effect))) {
        state.SkipWithError("the effect could not be started");
        return;
    }
    ArgbImage image;
    runner.Refresh(0.0f);
    for (auto _ : state) {
        runner.ReadTexture(&image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
