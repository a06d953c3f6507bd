// The one entry point of the effects' benchmark program; each effect brings its own file.

#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
