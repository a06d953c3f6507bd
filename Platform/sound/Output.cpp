/*
 * Keeps a process-wide count of open outputs and lets one stream at a time hold the device.
 * Attaching a stream stops any other holder and marks it detached. The destructor does the same
 * for the last holder. On a virtual clock no device is opened, so locking, starting and stopping
 * do nothing.
 */
#include "Platform/sound/Output.h"

#include <atomic>

#include "Platform/sound/SoundHost.h"
#include "Platform/sound/Stream.h"
#include "Platform/common/VirtualClock.h"

namespace sound {

namespace {
std::atomic<int> g_openOutputs{0};
}  // namespace

bool Output::AnyOpen() { return g_openOutputs.load() > 0; }

Output::Output(std::unique_ptr<OutputDevice> device) : m_device(std::move(device)) { ++g_openOutputs; }

std::unique_ptr<Output> Output::Open(std::string& error) {
    // A virtual output needs no sound device, so it opens even on a machine without one.
    if (ClockIsVirtual()) return std::unique_ptr<Output>(new Output(nullptr));
    std::unique_ptr<OutputDevice> device = OutputDevice::Open(error);
    if (!device) return nullptr;
    return std::unique_ptr<Output>(new Output(std::move(device)));
}

Output::~Output() {
    --g_openOutputs;
    if (IsVirtual()) return;
    // Holds the device off while the playing stream is stopped and told it no longer plays.
    Lock lock(this);
    if (m_current) {
        m_device->Stop(*m_current->m_track);
        m_current->Detached();
    }
    m_current = nullptr;
}

Output::Lock::Lock(const Output* output) : m_output(output) {
    if (m_output->m_device) m_output->m_device->Lock();
}

Output::Lock::~Lock() {
    if (m_output->m_device) m_output->m_device->Unlock();
}

void Output::Attach(Stream* stream) {
    // Attaching the stream that already holds the output, as a seek does, only restarts the device
    // at its new base frame.
    if (m_current && m_current != stream) {
        if (m_device) m_device->Stop(*m_current->m_track);
        m_current->Detached();
    }
    m_current = stream;
    if (m_device) m_device->Start(*stream->m_track, stream->m_baseFrame);
}

void Output::Detach(Stream* stream) {
    if (m_current != stream) return;
    m_current = nullptr;
    if (m_device) m_device->Stop(*stream->m_track);
}

}  // namespace sound
