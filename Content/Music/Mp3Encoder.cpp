#include "Content/Music/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace music {
namespace {

struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
using LamePtr = std::unique_ptr<lame_global_flags, LameCloser>;

LamePtr ConfiguredEncoder(int kbps) {
    LamePtr lame(lame_init());
    if (!lame) return nullptr;
    lame_global_flags* gf = lame.get();
    lame_set_in_samplerate(gf, kSampleRate);
    lame_set_out_samplerate(gf, kSampleRate);
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    // The information frame is written at the start; no ID3 tag goes before it.
    lame_set_bWriteVbrTag(gf, 1);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) return nullptr;
    return lame;
}

}  // namespace

bool EncodeMp3(const StereoBuffer& mix, int kbps, std::vector<std::uint8_t>& mp3,
               std::string& error) {
    LamePtr lame = ConfiguredEncoder(kbps);
    if (!lame) {
        error = "LAME rejected the encoder settings";
        return false;
    }
    mp3.clear();
    constexpr std::size_t kChunk = 8192;
    // LAME's own bound for the output of one call: 1.25 x samples + 7200 bytes.
    std::vector<unsigned char> out(kChunk * 5 / 4 + 7200);
    for (std::size_t first = 0; first < mix.Frames(); first += kChunk) {
        const std::size_t count = std::min(kChunk, mix.Frames() - first);
        const int written = lame_encode_buffer_ieee_float(
            lame.get(), mix.left.data() + first, mix.right.data() + first, static_cast<int>(count),
            out.data(), static_cast<int>(out.size()));
        if (written < 0) {
            error = "LAME failed to encode (code " + std::to_string(written) + ")";
            return false;
        }
        mp3.insert(mp3.end(), out.begin(), out.begin() + written);
    }
    const int flushed = lame_encode_flush(lame.get(), out.data(), static_cast<int>(out.size()));
    if (flushed < 0) {
        error = "LAME failed to flush";
        return false;
    }
    mp3.insert(mp3.end(), out.begin(), out.begin() + flushed);

    // The first frame was written as a placeholder; now that the stream is complete, LAME
    // fills in the frame count, delay and padding, and it replaces that placeholder in place.
    std::vector<unsigned char> tag(2880);
    const std::size_t tagSize = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    if (tagSize == 0 || tagSize > tag.size() || tagSize > mp3.size()) {
        error = "LAME gave no information frame";
        return false;
    }
    std::memcpy(mp3.data(), tag.data(), tagSize);
    return true;
}

}  // namespace music
