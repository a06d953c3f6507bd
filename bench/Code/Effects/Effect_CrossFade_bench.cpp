/*
 * Registers the shared BenchEffectRefresh benchmark for Effect_CrossFade, reported in
 * microseconds, run at least one second.
 */
#include "Code/Effects/Effect_CrossFade.h"
#include "bench/Code/Effects/TexturedEffectBench.h"

BENCHMARK(BenchEffectRefresh<Effect_CrossFade>)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
