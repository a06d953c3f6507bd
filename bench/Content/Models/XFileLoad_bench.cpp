// What loading the butterfly costs on the processor (reading the file, building its mesh and
// the blended conversion), text against compressed form, and the per-frame pose sampling.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Content/Models/Butterfly.h"
#include "Content/Models/XFileWriter.h"
#include "Platform/d3dx/SkinBlend.h"
#include "Platform/d3dx/XFileAnimation.h"
#include "Platform/d3dx/XFileMeshContent.h"
#include "Platform/d3dx/XFileReader.h"

namespace {

// Runs the whole processor-side load once: parses the bytes into an xfile::File, builds mesh
// content from the first mesh of the first frame, then converts that content and its bones to the
// blended form. Any error text is passed to SkipWithError.
void LoadAndBlend(const void* data, std::size_t size, benchmark::State& state) {
    xfile::File file;
    std::string error;
    if (!xfile::ReadXFile(data, size, file, error)) state.SkipWithError(error.c_str());
    d3dxmesh::LoadedMesh loaded;
    if (!d3dxmesh::LoadMeshContent(file.frames[0].meshes[0], loaded, error))
        state.SkipWithError(error.c_str());
    d3dxmesh::BlendedMesh blended;
    d3dxmesh::ConvertToBlended(loaded.content, loaded.bones, blended);
    benchmark::DoNotOptimize(blended.groups.data());
}

void BM_ButterflyTextLoad(benchmark::State& state) {
    // The text form is written once, outside the timed loop, so each iteration pays only for
    // reading it back.
    const std::string text = xfile::WriteXFileText(models::MakeButterfly());
    for (auto _ : state) LoadAndBlend(text.data(), text.size(), state);
    // The bytes processed are iterations times the text length, which makes the result a reading
    // rate for the text form.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ButterflyTextLoad);

void BM_ButterflyCompressedLoad(benchmark::State& state) {
    // Same path from the compressed bytes, also written once outside the loop; no byte rate is set
    // here, so the two forms compare by time per load.
    const std::vector<std::uint8_t> packed = xfile::WriteXFileCompressed(models::MakeButterfly());
    for (auto _ : state) LoadAndBlend(packed.data(), packed.size(), state);
}
BENCHMARK(BM_ButterflyCompressedLoad);

// The four wing poses of one frame, as the controller samples them.
void BM_ButterflyPoseSample(benchmark::State& state) {
    xfile::File file = models::MakeButterfly();
    // Keys are sorted once, before timing, so each iteration costs only the sampling of every
    // animation in the first set.
    for (xfile::Animation& a : file.animationSets[0].animations) xfile::SortKeys(a);
    double ticks = 0;
    for (auto _ : state) {
        for (const xfile::Animation& a : file.animationSets[0].animations) {
            xfile::Matrix local{};
            xfile::SampleAnimation(a, ticks, local);
            benchmark::DoNotOptimize(local.data());
        }
        // A step of 0.37 ticks moves each sample to a different point of the cycle. Once ticks
        // passes kFlapTicks it wraps back by one cycle, so a value of kFlapTicks plus 0.2 becomes
        // 0.2.
        ticks += 0.37;
        if (ticks > models::kFlapTicks) ticks -= models::kFlapTicks;
    }
}
BENCHMARK(BM_ButterflyPoseSample);

}  // namespace

BENCHMARK_MAIN();
