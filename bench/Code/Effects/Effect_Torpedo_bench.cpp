#include "Code/Effects/Effect_Torpedo.h"
#include "bench/Code/Effects/TexturedEffectBench.h"

BENCHMARK(BenchEffectRefresh<Effect_Torpedo>)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
// Its target is 512x256: twice the read-back of the others.
BENCHMARK(BenchEffectReadBackOnly<Effect_Torpedo>)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
