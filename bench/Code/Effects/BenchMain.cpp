// The one entry point of the effects' benchmark executable (every *_bench.cpp here joins it).

#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
