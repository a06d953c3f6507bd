// The CPU side of making a texture from an image file: decoding, stretching to a power of
// two and filtering the mip chain, as the texture loaders do for every level texture.

#include <benchmark/benchmark.h>

#include "Content/Art/Encode.h"
#include "Content/Art/Filters.h"
#include "Content/Art/Noise.h"
#include "Platform/d3dx/ImageDecoders.h"
#include "Platform/d3dx/TexturePlan.h"

namespace {

art::Bytes Photo(int width, int height) {
    const art::Field noise = art::FractalNoise(width, height, 8, 4, 0.5f, 7);
    return art::EncodeJpeg(
        art::ColourMap(noise, {{0.0f, art::Hex(0x14284A)}, {1.0f, art::Hex(0xF0B040)}}), 90);
}

// Every level of the texture prepared in 32-bit texels, as for a managed texture.
void PrepareLevels(const DecodedImage& image, std::vector<std::uint8_t>& bits) {
    const TexturePlan plan = PlanTexture(image, TextureRequest{}, 0);
    TexelPicture level = Resample(ExpandLevel(image, 0), plan.width, plan.height, 0xFFFFFFFFu);
    for (UINT i = 0; i < plan.levels; ++i) {
        if (i > 0) level = Resample(level, MipExtent(plan.width, i), MipExtent(plan.height, i), 5);
        bits.resize(std::size_t(level.width) * level.height * 4);
        WriteTexels(level, plan.format, bits.data(), INT(level.width * 4));
    }
}

void DecodeAndBuildChain(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const art::Bytes file = Photo(width, height);
    std::vector<std::uint8_t> bits;
    for (auto _ : state) {
        DecodedImage image;
        std::string error;
        DecodeImage(file.data(), file.size(), image, error);
        PrepareLevels(image, bits);
        benchmark::DoNotOptimize(bits.data());
    }
}

void BuildChainOnly(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const art::Bytes file = Photo(width, height);
    DecodedImage image;
    std::string error;
    DecodeImage(file.data(), file.size(), image, error);
    std::vector<std::uint8_t> bits;
    for (auto _ : state) {
        PrepareLevels(image, bits);
        benchmark::DoNotOptimize(bits.data());
    }
}

}  // namespace

// 256 x 256 is the common level texture; 300 x 230 has to be stretched to 512 x 256 first.
BENCHMARK(DecodeAndBuildChain)->Args({256, 256})->Args({300, 230})->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildChainOnly)->Args({256, 256})->Args({300, 230})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
