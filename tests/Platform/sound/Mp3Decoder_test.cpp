/*
 * Checks the MP3 decoder on a sweep built by the encoder fixture: exact length, the same PCM from
 * memory and from a file, and tags that add no sound. It also checks other sample rates and mono,
 * seeks that land on the exact sample, refusal of non-MP3 input with a reason, and damaged streams
 * that keep playing. ReadAll drains a decoder in 1000-frame chunks and is the reference for each
 * comparison. Decoders are single-owner objects from FromMemory or FromFile, and Seek followed by
 * Read gives the frames from that point.
 */
#include "Platform/sound/Mp3Decoder.h"

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/Platform/sound/SoundFixture.h"

namespace {

// At the 44.1 kHz output rate, 2.5 seconds is 110250 frames, which is the length LengthFrames must
// report exactly.
constexpr double kSeconds = 2.5;
const std::int64_t kFrames = static_cast<std::int64_t>(kSeconds * sound::kOutputRate);

// Encoded once on first use and shared by every test in the file, so the encoder runs only once.
const std::vector<std::uint8_t>& Sweep() {
    static const std::vector<std::uint8_t> mp3 = fixture::SweepMp3(kSeconds);
    return mp3;
}

// Read takes a count of stereo frames and returns the number it wrote; a return of 0 means the end
// and stops the loop.
std::vector<std::int16_t> ReadAll(sound::Mp3Decoder& decoder) {
    std::vector<std::int16_t> pcm;
    // 2000 samples because each frame is an interleaved left and right pair.
    std::vector<std::int16_t> chunk(1000 * 2);
    while (std::size_t n = decoder.Read(chunk.data(), 1000))
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<long>(n * 2));
    return pcm;
}

}  // namespace

TEST(Mp3Decoder, DecodesExactlyTheEncodedLengthFromMemoryAndFromAFile) {
    std::string error;
    auto fromMemory = sound::Mp3Decoder::FromMemory(Sweep().data(), Sweep().size(), error);
    ASSERT_TRUE(fromMemory) << error;
    EXPECT_EQ(fromMemory->LengthFrames(), kFrames);
    const std::vector<std::int16_t> pcm = ReadAll(*fromMemory);
    // Two samples make one frame, so half the sample count must equal the declared length exactly,
    // with no padding or encoder delay left in.
    EXPECT_EQ(static_cast<std::int64_t>(pcm.size() / 2), kFrames);

    const std::string path =
        (std::filesystem::temp_directory_path() / "havrenna_sweep.mp3").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(Sweep().data()),
               static_cast<std::streamsize>(Sweep().size()));
    auto fromFile = sound::Mp3Decoder::FromFile(path.c_str(), error);
    ASSERT_TRUE(fromFile) << error;
    // The file path and the memory path must give the same samples, sample for sample.
    EXPECT_EQ(ReadAll(*fromFile), pcm);
    std::remove(path.c_str());
}

// Files from elsewhere often carry tags: an ID3v2 block before the stream and a 128-byte ID3v1
// block at its end. Neither may change the sound or its length.
TEST(Mp3Decoder, TagsBeforeAndAfterTheStreamAreNotSound) {
    std::string error;
    auto plain = sound::Mp3Decoder::FromMemory(Sweep().data(), Sweep().size(), error);
    ASSERT_TRUE(plain) << error;
    const std::vector<std::int16_t> pcm = ReadAll(*plain);

    // "ID3", version 3.0, no flags, a 20-byte body as a syncsafe size, then a title frame.
    std::vector<std::uint8_t> id3v2 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    // A 10-byte frame header (id, size 10, two flag bytes) and a 10-byte body (an encoding byte
    // and nine characters), so 20 bytes in all, matching the size in the tag header.
    const char frame[] = {'T', 'I', 'T', '2', 0,   0,   0,   10,  0,   0,
                          0,   'Z', 'e', 'l', 't', 'i', 'n', ' ', '3', '2'};
    id3v2.insert(id3v2.end(), frame, frame + sizeof frame);
    // An ID3v1 tag is always 128 bytes and starts with "TAG"; the title is copied in without its
    // terminating zero.
    std::vector<std::uint8_t> id3v1(128, 0);
    const char title[] = "TAGZeltin";
    std::copy(title, title + 9, id3v1.begin());

    std::vector<std::uint8_t> tagged = id3v2;
    tagged.insert(tagged.end(), Sweep().begin(), Sweep().end());
    tagged.insert(tagged.end(), id3v1.begin(), id3v1.end());
    auto decoder = sound::Mp3Decoder::FromMemory(tagged.data(), tagged.size(), error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->LengthFrames(), kFrames);
    EXPECT_EQ(ReadAll(*decoder), pcm);
    // Seeking to 1000 frames before the end and reading must give exactly 1000 frames, which shows
    // that the trailing tag decodes to no extra sound.
    ASSERT_TRUE(decoder->Seek(kFrames - 1000));
    EXPECT_EQ(ReadAll(*decoder).size(), 1000u * 2);
}

// -m files come in other rates and in mono: every one plays as 44.1 kHz stereo, with a length
// that matches what it decodes to.
TEST(Mp3Decoder, OtherRatesAndMonoBecomeStereoAtTheOutputRate) {
    // Two sample rates other than 44.1 kHz, one with both mono and stereo, and a half-rate mono
    // case.
    const struct { int rate, channels; } cases[] = {{48000, 1}, {48000, 2}, {32000, 2}, {22050, 1}};
    for (const auto& c : cases) {
        lame_global_flags* lame = lame_init();
        lame_set_in_samplerate(lame, c.rate);
        lame_set_out_samplerate(lame, c.rate);
        lame_set_num_channels(lame, c.channels);
        lame_set_mode(lame, c.channels == 1 ? MONO : JOINT_STEREO);
        lame_set_brate(lame, 128);
        // With automatic ID3 tags off, the encoded bytes are the bare stream plus the info frame
        // written below.
        lame_set_write_id3tag_automatic(lame, 0);
        ASSERT_GE(lame_init_params(lame), 0);
        // Two seconds of input, e.g. 96000 frames at 48 kHz, which should come out as about 88200
        // frames at the output rate.
        const int frames = 2 * c.rate;  // two seconds
        std::vector<float> tone(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i)
            tone[static_cast<std::size_t>(i)] = 0.3f * std::sin(0.05f * static_cast<float>(i));
        // This is more than LAME's documented worst case of 1.25 times the samples plus 7200
        // bytes.
        std::vector<unsigned char> mp3(static_cast<std::size_t>(frames) * 2 + 7200);
        // The same mono tone buffer is passed as both channels.
        int size = lame_encode_buffer_ieee_float(lame, tone.data(), tone.data(), frames, mp3.data(),
                                                 static_cast<int>(mp3.size()));
        size += lame_encode_flush(lame, mp3.data() + size, static_cast<int>(mp3.size()) - size);
        mp3.resize(static_cast<std::size_t>(size));
        std::vector<unsigned char> tag(2880);
        // LAME's info frame overwrites the first frame of the stream, which LAME keeps as a
        // placeholder for it.
        const std::size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
        std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), mp3.begin());
        lame_close(lame);

        std::string error;
        auto decoder = sound::Mp3Decoder::FromMemory(mp3.data(), mp3.size(), error);
        ASSERT_TRUE(decoder) << c.rate << " Hz: " << error;
        // Resampling to 44.1 kHz may round the length, so it only has to be within 4 frames of
        // 88200.
        EXPECT_NEAR(static_cast<double>(decoder->LengthFrames()), 2.0 * sound::kOutputRate, 4.0)
            << c.rate;
        const std::vector<std::int16_t> pcm = ReadAll(*decoder);
        // Whatever the rate, the reported length must equal the number of frames that actually
        // decode.
        EXPECT_EQ(static_cast<std::int64_t>(pcm.size() / 2), decoder->LengthFrames()) << c.rate;
        if (c.channels == 1) {
            bool same = true;
            // Checks the interleaved pairs: each left sample must equal its right sample.
            for (std::size_t i = 0; i < pcm.size(); i += 2) same = same && pcm[i] == pcm[i + 1];
            EXPECT_TRUE(same) << "mono plays on both sides alike";
        }
    }
}

// A seek must land on the very sample asked for: what follows it is what a straight decode
// from the start gives at that place (a seek to the enclosing MP3 frame would be up to 26 ms
// early and fail this).
TEST(Mp3Decoder, SeeksLandOnTheirSample) {
    std::string error;
    auto decoder = sound::Mp3Decoder::FromMemory(Sweep().data(), Sweep().size(), error);
    ASSERT_TRUE(decoder) << error;
    const std::vector<std::int16_t> straight = ReadAll(*decoder);
    // 1151 to 1153 straddle the 1152-sample boundary between MPEG-1 Layer III frames, and the
    // final 0 goes back to the start after later seeks. Every target leaves at least 500 frames,
    // so each read expects 400.
    const std::int64_t targets[] = {44100, 1, 1151, 1152, 1153, 57331, 100000, kFrames - 500, 0};
    for (std::int64_t target : targets) {
        ASSERT_TRUE(decoder->Seek(target));
        std::vector<std::int16_t> got(400 * 2);
        const std::size_t n = decoder->Read(got.data(), 400);
        // The min keeps the expectation right for targets closer than 400 frames to the end.
        const std::size_t expected =
            std::min<std::size_t>(400, static_cast<std::size_t>(kFrames - target));
        ASSERT_EQ(n, expected) << "after a seek to " << target;
        // The reference is interleaved, so frame `target` begins at sample target * 2.
        const auto from = straight.begin() + static_cast<long>(target * 2);
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<long>(n * 2), from))
            << "seek to " << target;
    }
    // Past the end clamps to the end: nothing more to read.
    ASSERT_TRUE(decoder->Seek(kFrames + 10000));
    // Room for one stereo frame, which is enough to show that no frame remains.
    std::int16_t frame[2];
    EXPECT_EQ(decoder->Read(frame, 1), 0u);
}

TEST(Mp3Decoder, RefusesWhatIsNotAnMp3StreamWithAReason) {
    // A linear congruential generator with a fixed seed, keeping the top byte of its state, gives
    // the same noise on every run.
    std::vector<std::uint8_t> noise(20000);
    std::uint32_t state = 12345;
    for (auto& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    const std::string text = "218.7\t4\t0.45\r\n0.8\t5\t0.45";
    const struct {
        const char* what;
        const void* data;
        std::size_t size;
    } cases[] = {
        {"nothing", nullptr, 0},
        {"an empty block", text.data(), 0},
        {"text", text.data(), text.size()},
        {"noise", noise.data(), noise.size()},
        {"a lone frame header", Sweep().data(), 4},
    };
    for (const auto& c : cases) {
        std::string error;
        // Each case must return null and must also fill in a non-empty reason.
        EXPECT_EQ(sound::Mp3Decoder::FromMemory(c.data, c.size, error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    // A missing file gets this exact message rather than a generic decode error.
    EXPECT_EQ(sound::Mp3Decoder::FromFile("/nonexistent/zeltin.mp3", error), nullptr);
    EXPECT_EQ(error, "no such file");
}

// A damaged stream plays on past its damage, as players do, and ends; it never reads outside
// its block or hangs. Each row is the good stream with one change.
TEST(Mp3Decoder, DamagedStreamsPlayOnPastTheDamageAndEnd) {
    const std::vector<std::uint8_t>& good = Sweep();
    // XOR with 0x5A changes every byte in the range while keeping the stream's length.
    const auto garbled = [&](std::size_t from, std::size_t count) {
        std::vector<std::uint8_t> bytes = good;
        for (std::size_t i = from; i < from + count; ++i) bytes[i] ^= 0x5A;
        return bytes;
    };
    std::vector<std::uint8_t> zeroed = good;
    // Zeroes 5000 bytes starting at the middle of the stream.
    std::fill(zeroed.begin() + static_cast<long>(good.size() / 2), zeroed.begin() + static_cast<long>(good.size() / 2 + 5000), 0);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        double minSeconds;  // at least this much sound comes out
        bool damaged;       // the decoder counts bytes it skipped
    } cases[] = {
        {"intact", good, kSeconds, false},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         kSeconds / 2 - 0.1, false},
        {"information frame wiped", [&] {
             std::vector<std::uint8_t> bytes = good;
             std::fill(bytes.begin(), bytes.begin() + 200, 0);
             return bytes;
         }(), kSeconds - 0.05, false},
        {"garbled middle", garbled(good.size() / 3, 3000), kSeconds - 0.2, true},
        {"zeroed middle", zeroed, kSeconds - 0.3, true},
        {"three garbled places", [&] {
             std::vector<std::uint8_t> bytes = good;
             for (std::size_t at : {good.size() / 5, good.size() / 2, good.size() * 4 / 5})
                 for (std::size_t i = at; i < at + 1500; ++i) bytes[i] ^= 0xA5;
             return bytes;
         }(), kSeconds - 0.4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto decoder = sound::Mp3Decoder::FromMemory(c.bytes.data(), c.bytes.size(), error);
        ASSERT_NE(decoder, nullptr) << error;
        // Only the rows that damage the middle should count skipped bytes; a truncated stream or a
        // wiped info frame is not reported as damage.
        EXPECT_EQ(decoder->DamagedBytes() > 0, c.damaged);
        const std::vector<std::int16_t> pcm = ReadAll(*decoder);
        const auto frames = static_cast<std::int64_t>(pcm.size() / 2);
        // Both the decoded output and the reported length must reach each row's minimum, e.g. 2.3
        // seconds, or 101430 frames, for the garbled middle.
        EXPECT_GE(frames, static_cast<std::int64_t>(c.minSeconds * sound::kOutputRate));
        EXPECT_GE(decoder->LengthFrames(), static_cast<std::int64_t>(c.minSeconds * sound::kOutputRate));
        // A damaged frame may count differently in the header scan and in the decoding.
        EXPECT_LE(frames, decoder->LengthFrames() + 4 * 1152);
        // Seeking to half the length must succeed even on damaged input.
        EXPECT_TRUE(decoder->Seek(decoder->LengthFrames() / 2));
    }
}
