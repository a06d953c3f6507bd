#include "Platform/sound/Output.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>

#include "Platform/sound/Mp3Decoder.h"
#include "Platform/sound/Stream.h"
#include "Platform/system/Clock.h"
#include "Platform/system/VirtualClock.h"

namespace sound {

namespace {
constexpr Uint16 kDeviceBufferFrames = 2048;  // about 46 ms
std::atomic<int> g_openOutputs{0};
}  // namespace

bool Output::AnyOpen() { return g_openOutputs.load() > 0; }

std::unique_ptr<Output> Output::Open(std::string& error) {
    if (ClockIsVirtual()) {
        ++g_openOutputs;
        return std::unique_ptr<Output>(new Output(true));
    }

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound output: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Output> output(new Output(false));
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = &Output::Callback;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device really runs at.
    output->m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->m_device == 0) {
        error = std::string("no sound device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->m_bufferFrames = obtained.samples;
    ++g_openOutputs;
    return output;
}

Output::~Output() {
    --g_openOutputs;
    if (m_virtual) return;
    {
        Lock lock(this);
        if (m_current) m_current->Detached();
        m_current = nullptr;
    }
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Output::Lock::Lock(const Output* output) : m_output(output) {
    if (!m_output->m_virtual) SDL_LockAudioDevice(m_output->m_device);
}

Output::Lock::~Lock() {
    if (!m_output->m_virtual) SDL_UnlockAudioDevice(m_output->m_device);
}

void Output::Attach(Stream* stream) {
    if (m_current && m_current != stream) m_current->Detached();
    m_current = stream;
    if (!m_virtual) SDL_PauseAudioDevice(m_device, 0);
}

void Output::Detach(Stream* stream) {
    if (m_current != stream) return;
    m_current = nullptr;
    if (!m_virtual) SDL_PauseAudioDevice(m_device, 1);
}

void SDLCALL Output::Callback(void* self, Uint8* bytes, int length) {
    auto* output = static_cast<Output*>(self);
    const std::size_t frames =
        static_cast<std::size_t>(length) / (sizeof(std::int16_t) * kOutputChannels);
    if (output->m_current)
        output->m_current->Fill(reinterpret_cast<std::int16_t*>(bytes), frames);
    else
        std::memset(bytes, 0, static_cast<std::size_t>(length));
}

}  // namespace sound
