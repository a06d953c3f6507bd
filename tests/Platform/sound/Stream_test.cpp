#include "Platform/sound/Stream.h"

#include <windows.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "Platform/sound/Mp3Decoder.h"
#include "Platform/sound/Output.h"
#include "Platform/common/VirtualClock.h"
#include "tests/Platform/sound/SoundFixture.h"

namespace {

constexpr double kSeconds = 3.0;

const std::vector<std::uint8_t>& Sweep() {
    static const std::vector<std::uint8_t> mp3 = fixture::SweepMp3(kSeconds);
    return mp3;
}

std::vector<std::int16_t> DecodeAll() {
    std::string error;
    auto decoder = sound::Mp3Decoder::FromMemory(Sweep().data(), Sweep().size(), error);
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(decoder->LengthFrames()) * 2);
    pcm.resize(decoder->Read(pcm.data(), pcm.size() / 2) * 2);
    return pcm;
}

std::unique_ptr<sound::Stream> SweepStream() {
    std::string error;
    auto stream = sound::Stream::FromMemory(Sweep().data(), Sweep().size(), error);
    EXPECT_TRUE(stream) << error;
    return stream;
}

}  // namespace

// The disk driver writes what the device is given to a file, and with a delay of 1 ms per
// buffer it plays many times faster than real time: the whole path from the decoder to the
// device can be read back. (It writes silence while paused, so the sound starts somewhere
// after the file's start.)
TEST(StreamOnDevice, PlaysFromItsSeekTargetToTheExactEndAndThenSilence) {
    ClockUseReal();
    const std::string raw =
        (std::filesystem::temp_directory_path() / "havrenna_stream_test.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    std::string error;
    auto output = sound::Output::Open(error);
    ASSERT_TRUE(output) << error;
    EXPECT_FALSE(output->IsVirtual());
    auto stream = SweepStream();
    ASSERT_TRUE(stream);

    stream->Seek(1000);  // before playing: playing starts on the 44,100th sample
    ASSERT_TRUE(stream->Play(*output));
    std::uint32_t last = stream->PositionMs();
    EXPECT_GE(last, 1000u);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (last < stream->LengthMs() && std::chrono::steady_clock::now() < giveUp) {
        const std::uint32_t now = stream->PositionMs();
        ASSERT_GE(now, last) << "the position ran backwards";
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(last, stream->LengthMs());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(stream->PositionMs(), stream->LengthMs()) << "the position stops at the end";
    stream->Stop();
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_EQ(stream->PositionMs(), 0u);
    stream.reset();
    output.reset();  // closes the file

    std::ifstream file(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    std::remove(raw.c_str());
    const std::vector<std::int16_t> pcm = DecodeAll();
    const std::vector<std::int16_t> played(pcm.begin() + 44100 * 2, pcm.end());
    std::vector<std::int16_t> heard(bytes.size() / 2);
    std::memcpy(heard.data(), bytes.data(), heard.size() * 2);
    auto audible = [](std::int16_t s) { return s != 0; };
    const auto firstPlayed = std::find_if(played.begin(), played.end(), audible) - played.begin();
    const auto firstHeard = std::find_if(heard.begin(), heard.end(), audible) - heard.begin();
    const auto start = firstHeard - firstPlayed;
    ASSERT_GE(start, 0);
    ASSERT_EQ(start % 2, 0) << "left and right swapped";
    ASSERT_GE(heard.size(), static_cast<std::size_t>(start) + played.size());
    EXPECT_TRUE(std::equal(played.begin(), played.end(), heard.begin() + start));
    EXPECT_TRUE(std::all_of(heard.begin() + start + static_cast<long>(played.size()), heard.end(),
                            [](std::int16_t s) { return s == 0; }));
}

// Without a sound device the output cannot open, and the video that is already running
// stays up.
TEST(StreamOnDevice, NoSoundDeviceFailsWithAReasonAndLeavesVideoAlone) {
    ClockUseReal();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string error;
    EXPECT_EQ(sound::Output::Open(error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On the virtual clock the position is the time since Play, exactly, whatever the frame rate.
TEST(StreamOnVirtualClock, FollowsTheClockThroughSeeksStopsAndTheEnd) {
    ClockUseVirtual(5000);
    std::string error;
    auto output = sound::Output::Open(error);
    ASSERT_TRUE(output) << error;
    EXPECT_TRUE(output->IsVirtual());
    auto stream = SweepStream();
    ASSERT_TRUE(stream);

    EXPECT_EQ(stream->PositionMs(), 0u) << "not playing";
    ASSERT_TRUE(stream->Play(*output));
    EXPECT_EQ(stream->PositionMs(), 0u);
    ClockAdvanceVirtual(1000);
    EXPECT_EQ(stream->PositionMs(), 1000u);
    ASSERT_TRUE(stream->Play(*output));  // already playing: goes on undisturbed
    ClockAdvanceVirtual(17);
    EXPECT_EQ(stream->PositionMs(), 1017u);

    stream->Seek(2500);
    EXPECT_EQ(stream->PositionMs(), 2500u);
    ClockAdvanceVirtual(250);
    EXPECT_EQ(stream->PositionMs(), 2750u);
    stream->Seek(100);  // backwards on purpose
    EXPECT_EQ(stream->PositionMs(), 100u);

    // A clock set back before the start does not jump the position anywhere.
    ClockSetVirtual(1000);
    EXPECT_EQ(stream->PositionMs(), 100u);

    ClockAdvanceVirtual(60000);
    EXPECT_EQ(stream->PositionMs(), stream->LengthMs());
    stream->Seek(999999);
    EXPECT_EQ(stream->PositionMs(), stream->LengthMs());

    stream->Stop();
    EXPECT_EQ(stream->PositionMs(), 0u);
    ASSERT_TRUE(stream->Play(*output));
    ClockAdvanceVirtual(40);
    EXPECT_EQ(stream->PositionMs(), 40u) << "a stopped stream plays again from the start";
    stream.reset();
    ClockUseReal();
}
