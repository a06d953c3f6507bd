/*
 * Registers the shared BenchEffectRefresh benchmark for Effect_SinFlag, reported in microseconds,
 * run at least one second.
 */
#include "Code/Effects/Effect_SinFlag.h"
#include "bench/Code/Effects/TexturedEffectBench.h"

BENCHMARK(BenchEffectRefresh<Effect_SinFlag>)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
