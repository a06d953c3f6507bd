// How long the museum takes to compile, and where the time goes.

#include <benchmark/benchmark.h>

#include "Content/Level/Compiler.h"
#include "Content/Museum/MuseumLevel.h"
#include "Content/Museum/Tour.h"

namespace {

// The plan is built once, outside timing, so only CompileLevel is measured. The report keeps the
// phase times of the last compile, and they are published as counters after the loop.
void BM_CompileMuseum(benchmark::State& state) {
    const museum::MuseumPlan plan = museum::MakeMuseum();
    level::CompileOptions options;
    options.threads = static_cast<int>(state.range(0));
    level::CompileReport report;
    for (auto _ : state) {
        std::vector<std::uint8_t> bsp;
        std::string error;
        if (!level::CompileLevel(plan.level, bsp, report, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(bsp.data());
    }
    state.counters["vis_ms"] = report.msVisibility;
    state.counters["light_ms"] = report.msLighting;
    // The geometry counter adds up the geometry, tree and portal phases; faces adds polygon faces
    // and mesh faces.
    state.counters["geometry_ms"] = report.msGeometry + report.msTree + report.msPortals;
    state.counters["clusters"] = report.clusters;
    state.counters["faces"] = report.polygonFaces + report.meshFaces;
}
// Each argument is its own case, run as one compile and timed by the wall clock.
BENCHMARK(BM_CompileMuseum)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Planning the museum and its two flights (without the compile).
void BM_PlanMuseumAndTour(benchmark::State& state) {
    // Each iteration rebuilds the plan, then the camera tour from it, then the butterfly flight
    // from both. This order is needed because the flight takes the camera path as input.
    for (auto _ : state) {
        const museum::MuseumPlan plan = museum::MakeMuseum();
        const museum::PathPoints camera = museum::MakeCameraTour(plan);
        benchmark::DoNotOptimize(museum::MakeButterflyFlight(plan, camera).position.data());
    }
}
BENCHMARK(BM_PlanMuseumAndTour)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
