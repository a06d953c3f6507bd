/*
 * Registers the shared BenchEffectRefresh benchmark for Effect_Zoom, reported in microseconds, run
 * at least one second.
 */
#include "Code/Effects/Effect_Zoom.h"
#include "bench/Code/Effects/TexturedEffectBench.h"

BENCHMARK(BenchEffectRefresh<Effect_Zoom>)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
