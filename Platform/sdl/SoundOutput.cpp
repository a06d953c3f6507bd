// Sound on SDL2: an audio device at 44,100 Hz stereo 16-bit whose callback pulls the playing
// track's frames, decoded by libmpg123. Only SDL's audio subsystem is started, on its own.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "Platform/sound/Mp3Decoder.h"
#include "Platform/sound/SoundHost.h"

namespace sound {

namespace {

constexpr Uint16 kDeviceBufferFrames = 2048;  // about 46 ms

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
        m_deliveredBeforeLastFill = 0;
        m_lastFillTicks = SDL_GetPerformanceCounter();
    }
    std::int64_t DeliveredFrames() const override { return m_delivered; }
    std::uint64_t DamagedBytes(std::int64_t frame) override {
        const std::uint64_t skipped = m_decoder->DamagedBytes();
        m_decoder->Seek(frame);
        return skipped;
    }

    // Called on the audio thread with the device locked: fills `frames` frames, silence after
    // the end of the track.
    void Fill(std::int16_t* out, std::size_t frames) {
        const std::size_t decoded = m_decoder->Read(out, frames);
        if (decoded < frames)
            std::memset(out + decoded * kOutputChannels, 0,
                        (frames - decoded) * kOutputChannels * sizeof(std::int16_t));
        m_deliveredBeforeLastFill = m_delivered;
        m_delivered += static_cast<std::int64_t>(frames);
        m_lastFillTicks = SDL_GetPerformanceCounter();
    }

    // When the device asked for its latest block it still had about one buffer of earlier sound
    // to play; from then on it plays on at the output rate, up to the end of that earlier sound.
    std::int64_t Heard(std::int64_t bufferFrames) const {
        const auto elapsedTicks = SDL_GetPerformanceCounter() - m_lastFillTicks;
        const auto elapsedFrames =
            static_cast<std::int64_t>(static_cast<double>(elapsedTicks) * kOutputRate /
                                      static_cast<double>(SDL_GetPerformanceFrequency()));
        return m_deliveredBeforeLastFill - bufferFrames + std::min(elapsedFrames, bufferFrames);
    }

private:
    std::unique_ptr<Mp3Decoder> m_decoder;
    std::int64_t m_delivered = 0;       // frames handed to the device since the restart
    std::uint64_t m_lastFillTicks = 0;  // performance counter at the latest callback
    std::int64_t m_deliveredBeforeLastFill = 0;
};

class SdlOutputDevice final : public OutputDevice {
public:
    ~SdlOutputDevice() override {
        if (m_device != 0) SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool OpenDevice(std::string& error) {
        SDL_AudioSpec wanted{};
        wanted.freq = kOutputRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = kOutputChannels;
        wanted.samples = kDeviceBufferFrames;
        wanted.callback = &SdlOutputDevice::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts to whatever the device really runs at.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_device == 0) {
            error = std::string("no sound device: ") + SDL_GetError();
            return false;
        }
        m_bufferFrames = obtained.samples;
        return true;
    }

    void Lock() override { SDL_LockAudioDevice(m_device); }
    void Unlock() override { SDL_UnlockAudioDevice(m_device); }
    void Start(Track& track, std::int64_t) override {
        m_playing = static_cast<DecodedTrack*>(&track);
        SDL_PauseAudioDevice(m_device, 0);
    }
    void Stop(Track& track) override {
        if (m_playing != &track) return;
        m_playing = nullptr;
        SDL_PauseAudioDevice(m_device, 1);
    }
    std::int64_t HeardFrames(const Track& track) const override {
        return static_cast<const DecodedTrack&>(track).Heard(static_cast<std::int64_t>(m_bufferFrames));
    }

private:
    static void SDLCALL Callback(void* self, Uint8* bytes, int length) {
        auto* device = static_cast<SdlOutputDevice*>(self);
        const std::size_t frames =
            static_cast<std::size_t>(length) / (sizeof(std::int16_t) * kOutputChannels);
        if (device->m_playing)
            device->m_playing->Fill(reinterpret_cast<std::int16_t*>(bytes), frames);
        else
            std::memset(bytes, 0, static_cast<std::size_t>(length));
    }

    SDL_AudioDeviceID m_device = 0;
    std::size_t m_bufferFrames = 0;  // how far the heard sound lags the decoded sound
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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound output: ") + SDL_GetError();
        return nullptr;
    }
    // From here on the device's destructor quits the subsystem again.
    auto device = std::make_unique<SdlOutputDevice>();
    if (!device->OpenDevice(error)) return nullptr;
    return device;
}

}  // namespace sound
