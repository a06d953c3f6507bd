/*
 * Registers the shared BenchEffectRefresh benchmark for Effect_Feedback, reported in microseconds,
 * run at least one second.
 */
#include "Code/Effects/Effect_Feedback.h"
#include "bench/Code/Effects/TexturedEffectBench.h"

BENCHMARK(BenchEffectRefresh<Effect_Feedback>)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
