// How fast the decoder turns the stream into sound, in seconds of sound per second: the player
// decodes on the audio thread, a device buffer at a time, so this is its whole cost.

#include <windows.h>

#include <benchmark/benchmark.h>

#include "Platform/sound/Mp3Decoder.h"
#include "Platform/sound/Output.h"
#include "Platform/sound/Stream.h"
#include "Platform/common/VirtualClock.h"
#include "tests/Platform/sound/SoundFixture.h"

namespace {

constexpr double kSeconds = 20.0;

const std::vector<std::uint8_t>& Sweep() {
    static const std::vector<std::uint8_t> mp3 = fixture::SweepMp3(kSeconds);
    return mp3;
}

// Decodes the whole stream in device-buffer-sized reads.
void DecodeWholeStream(benchmark::State& state) {
    std::vector<std::int16_t> buffer(2048 * sound::kOutputChannels);
    std::int64_t frames = 0;
    for (auto _ : state) {
        std::string error;
        auto decoder = sound::Mp3Decoder::FromMemory(Sweep().data(), Sweep().size(), error);
        if (!decoder) state.SkipWithError(error.c_str());
        while (std::size_t n = decoder->Read(buffer.data(), 2048))
            frames += static_cast<std::int64_t>(n);
    }
    state.counters["sound_s_per_s"] = benchmark::Counter(
        static_cast<double>(frames) / sound::kOutputRate, benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeWholeStream)->Unit(benchmark::kMillisecond);

// Opening a stream scans every frame header once (for the exact length and the seek index).
void OpenStream(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        auto decoder = sound::Mp3Decoder::FromMemory(Sweep().data(), Sweep().size(), error);
        benchmark::DoNotOptimize(decoder);
    }
}
BENCHMARK(OpenStream)->Unit(benchmark::kMicrosecond);

// An exact seek decodes from the frame before the target: a seek plus one buffer.
void SeekAndRead(benchmark::State& state) {
    std::string error;
    auto decoder = sound::Mp3Decoder::FromMemory(Sweep().data(), Sweep().size(), error);
    std::vector<std::int16_t> buffer(2048 * sound::kOutputChannels);
    std::int64_t target = 12345;
    for (auto _ : state) {
        decoder->Seek(target);
        benchmark::DoNotOptimize(decoder->Read(buffer.data(), 2048));
        target = (target * 7919 + 104729) % (decoder->LengthFrames() - 2048);
    }
}
BENCHMARK(SeekAndRead)->Unit(benchmark::kMicrosecond);

// The beat bounce reads the position every frame.
void ReadPosition(benchmark::State& state) {
    ClockUseVirtual(0);
    std::string error;
    auto output = sound::Output::Open(error);
    auto stream = sound::Stream::FromMemory(Sweep().data(), Sweep().size(), error);
    stream->Play(*output);
    for (auto _ : state) {
        ClockAdvanceVirtual(1);
        benchmark::DoNotOptimize(stream->PositionMs());
    }
    stream.reset();
    ClockUseReal();
}
BENCHMARK(ReadPosition);

}  // namespace

BENCHMARK_MAIN();
