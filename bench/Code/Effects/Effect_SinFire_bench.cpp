/*
 * Registers the shared BenchEffectRefresh benchmark for Effect_SinFire, reported in microseconds,
 * run at least one second.
 */
#include "Code/Effects/Effect_SinFire.h"
#include "bench/Code/Effects/TexturedEffectBench.h"

BENCHMARK(BenchEffectRefresh<Effect_SinFire>)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
