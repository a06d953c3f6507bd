#include "Code/Effects/Effect_Flow.h"
#include "bench/Code/Effects/TexturedEffectBench.h"

BENCHMARK(BenchEffectRefresh<Effect_Flow>)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
// The read-back of a 256x256 target on its own, to subtract from the refresh figures.
BENCHMARK(BenchEffectReadBackOnly<Effect_Flow>)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
