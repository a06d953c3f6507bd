// The one entry point of the effect benchmarks.

#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
