// Sound on Windows: the system's waveOut device at 44,100 Hz stereo 16-bit, fed by a thread of
// its own with the playing track's frames, decoded by libmpg123. What has been heard is the
// device's own count of the samples it played (waveOutGetPosition), so the show's clock and
// the beat follow the sound that reaches the speakers, not the sound handed over.

#include <windows.h>

#include <mmsystem.h>

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/sound/Mp3Decoder.h"
#include "Platform/sound/SoundHost.h"

namespace sound {

namespace {

constexpr std::size_t kBlockFrames = 2048;  // about 46 ms a block
constexpr std::size_t kBlocks = 4;

class DecodedTrack final : public Track {
public:
    explicit DecodedTrack(std::unique_ptr<Mp3Decoder> decoder) : m_decoder(std::move(decoder)) {}

    std::int64_t LengthFrames() const override { return m_decoder->LengthFrames(); }
    void Seek(std::int64_t frame) override {
        m_decoder->Seek(frame);
        m_delivered = 0;
    }
    void RestartCounting() override {
        m_delivered = 0;
        m_restartPending = true;
    }
    std::int64_t DeliveredFrames() const override { return m_delivered; }
    std::uint64_t DamagedBytes(std::int64_t frame) override {
        const std::uint64_t skipped = m_decoder->DamagedBytes();
        m_decoder->Seek(frame);
        return skipped;
    }

    // On the feeding thread, with the device locked: fills `frames` frames that the device will
    // play from its frame `deviceFrame` on, silence after the end of the track.
    void Fill(std::int16_t* out, std::size_t frames, std::int64_t deviceFrame) {
        if (m_restartPending) {
            m_deviceFrameAtRestart = deviceFrame;
            m_restartPending = false;
        }
        const std::size_t decoded = m_decoder->Read(out, frames);
        if (decoded < frames)
            std::memset(out + decoded * kOutputChannels, 0,
                        (frames - decoded) * kOutputChannels * sizeof(std::int16_t));
        m_delivered += static_cast<std::int64_t>(frames);
    }

    // `played` is the device's count of frames played; `written` of frames handed to it. Until
    // the first block after a restart was handed over, the track is heard from the end of
    // what is queued: a count below 0.
    std::int64_t Heard(std::int64_t played, std::int64_t written) const {
        return played - (m_restartPending ? written : m_deviceFrameAtRestart);
    }

private:
    std::unique_ptr<Mp3Decoder> m_decoder;
    std::int64_t m_delivered = 0;            // frames handed to the device since the restart
    bool m_restartPending = true;            // the next block starts the count
    std::int64_t m_deviceFrameAtRestart = 0;  // the device's frame where the count started
};

class WaveOutDevice final : public OutputDevice {
public:
    ~WaveOutDevice() override {
        if (!m_device) return;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            m_quit = true;
        }
        SetEvent(m_event);
        if (m_feeder.joinable()) m_feeder.join();
        waveOutReset(m_device);
        for (WAVEHDR& header : m_headers) waveOutUnprepareHeader(m_device, &header, sizeof header);
        waveOutClose(m_device);
        CloseHandle(m_event);
    }

    bool OpenDevice(std::string& error) {
        m_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (!m_event) {
            error = "no sound output: cannot make an event";
            return false;
        }
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = kOutputChannels;
        format.nSamplesPerSec = kOutputRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = static_cast<WORD>(kOutputChannels * sizeof(std::int16_t));
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        const MMRESULT opened = waveOutOpen(&m_device, WAVE_MAPPER, &format,
                                            reinterpret_cast<DWORD_PTR>(m_event), 0, CALLBACK_EVENT);
        if (opened != MMSYSERR_NOERROR) {
            m_device = nullptr;
            CloseHandle(m_event);
            m_event = nullptr;
            char text[MAXERRORLENGTH] = "";
            waveOutGetErrorTextA(opened, text, sizeof text);
            error = std::string("no sound device: ") + text;
            return false;
        }
        // Silence first, so the device runs and its count of played frames starts at once.
        for (std::size_t i = 0; i < kBlocks; ++i) {
            m_blocks[i].assign(kBlockFrames * kOutputChannels, 0);
            WAVEHDR& header = m_headers[i];
            header = WAVEHDR{};
            header.lpData = reinterpret_cast<LPSTR>(m_blocks[i].data());
            header.dwBufferLength = static_cast<DWORD>(kBlockFrames * kOutputChannels * sizeof(std::int16_t));
            waveOutPrepareHeader(m_device, &header, sizeof header);
            waveOutWrite(m_device, &header, sizeof header);
            m_written += static_cast<std::int64_t>(kBlockFrames);
        }
        m_feeder = std::thread([this] { Feed(); });
        return true;
    }

    void Lock() override { m_mutex.lock(); }
    void Unlock() override { m_mutex.unlock(); }
    void Start(Track& track, std::int64_t) override { m_playing = static_cast<DecodedTrack*>(&track); }
    void Stop(Track& track) override {
        if (m_playing == &track) m_playing = nullptr;
    }
    std::int64_t HeardFrames(const Track& track) const override {
        return static_cast<const DecodedTrack&>(track).Heard(PlayedFrames(), m_written);
    }

private:
    // Frames the device has played since it opened, from its 32-bit sample count (which wraps
    // after 27 hours at this rate: the wraps are counted).
    std::int64_t PlayedFrames() const {
        MMTIME time{};
        time.wType = TIME_SAMPLES;
        if (waveOutGetPosition(m_device, &time, sizeof time) != MMSYSERR_NOERROR || time.wType != TIME_SAMPLES)
            return m_lastPlayed;
        std::int64_t played = (m_lastPlayed & ~std::int64_t{0xFFFFFFFF}) | time.u.sample;
        if (played < m_lastPlayed) played += std::int64_t{1} << 32;
        m_lastPlayed = played;
        return played;
    }

    // Refills every block the device has finished with and hands it back, until the device closes.
    void Feed() {
        for (;;) {
            WaitForSingleObject(m_event, INFINITE);
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            if (m_quit) return;
            // Blocks come back in the order they were handed over: refilled in that order.
            while (m_headers[m_next].dwFlags & WHDR_DONE) {
                WAVEHDR& header = m_headers[m_next];
                std::int16_t* out = m_blocks[m_next].data();
                if (m_playing)
                    m_playing->Fill(out, kBlockFrames, m_written);
                else
                    std::memset(out, 0, m_blocks[m_next].size() * sizeof(std::int16_t));
                header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
                waveOutWrite(m_device, &header, sizeof header);
                m_written += static_cast<std::int64_t>(kBlockFrames);
                m_next = (m_next + 1) % kBlocks;
            }
        }
    }

    HWAVEOUT m_device = nullptr;
    HANDLE m_event = nullptr;
    std::recursive_mutex m_mutex;  // the main thread's Lock may be taken again inside a call
    std::thread m_feeder;
    bool m_quit = false;
    std::array<std::vector<std::int16_t>, kBlocks> m_blocks;
    std::array<WAVEHDR, kBlocks> m_headers{};
    std::size_t m_next = 0;      // the block the device gives back next
    std::int64_t m_written = 0;  // frames handed to the device since it opened
    mutable std::int64_t m_lastPlayed = 0;
    DecodedTrack* m_playing = nullptr;
};

}  // namespace

std::unique_ptr<Track> Track::FromMemory(const void* data, std::size_t size, std::string& error) {
    std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::FromMemory(data, size, error);
    if (!decoder) return nullptr;
    return std::make_unique<DecodedTrack>(std::move(decoder));
}

std::unique_ptr<Track> Track::FromFile(const char* path, std::string& error) {
    std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::FromFile(path, error);
    if (!decoder) return nullptr;
    return std::make_unique<DecodedTrack>(std::move(decoder));
}

std::unique_ptr<OutputDevice> OutputDevice::Open(std::string& error) {
    if (waveOutGetNumDevs() == 0) {
        error = "no sound device";
        return nullptr;
    }
    auto device = std::make_unique<WaveOutDevice>();
    if (!device->OpenDevice(error)) return nullptr;
    return device;
}

}  // namespace sound
