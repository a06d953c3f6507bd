/*
 * Registers the shared BenchEffectRefresh benchmark for Effect_RZoom, reported in microseconds,
 * run at least one second.
 */
#include "Code/Effects/Effect_RZoom.h"
#include "bench/Code/Effects/TexturedEffectBench.h"

BENCHMARK(BenchEffectRefresh<Effect_RZoom>)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
