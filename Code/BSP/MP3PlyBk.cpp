#include "Code/BSP/MP3PlyBk.h"

#include <windows.h>

#include <new>
#include <string>

#include "Code/Core/kvUtility.h"
#include "Platform/sound/Output.h"
#include "Platform/sound/Stream.h"

CMP3Playback::CMP3Playback() : m_bPlaying(0), m_bInitialised(0) {
    kvTrace("Entry:", __FILE__, "CMP3Playback", __LINE__);
    kvTrace("Exit:", __FILE__, "CMP3Playback", __LINE__);
}

// The stream is closed before the output it may be playing on.
CMP3Playback::~CMP3Playback() {
    m_pStream.reset();
    m_pOutput.reset();
}

int CMP3Playback::Init() {
    kvTrace("Entry:", __FILE__, "Init", __LINE__);
    // 44,100 Hz stereo. The output pulls the stream as it plays, a device buffer (about 46 ms)
    // at a time, so no stream buffer of its own is kept.
    std::string reason;
    m_pOutput = sound::Output::Open(reason);
    if (!m_pOutput) return 0;
    m_bInitialised = 1;
    kvTrace("Exit:", __FILE__, "Init", __LINE__);
    return 1;
}

int CMP3Playback::Load(const char* name) {
    kvTrace("Entry:", __FILE__, "Load", __LINE__);
    std::string reason;
    if (!name) {
        DWORD size = 0;
        const void* data = GetResource("ZELTIN.MP3", &size);
        if (!data) {
            kvLog("MP3PlyBk.cpp - fmod not found", 0);
            return 0;
        }
        // Streamed in place from the store, which keeps the block for the whole run.
        m_pStream = sound::Stream::FromMemory(data, size, reason);
    } else {
        bool fileFault = false;
        m_pStream = sound::Stream::FromFile(name, reason, &fileFault);
        if (fileFault) kvFileProblem(name, reason.c_str());
    }
    if (m_pStream && g_debug_mode == 1) {
        if (const std::uint64_t skipped = m_pStream->DamagedBytes()) {
            const std::string text = ": skipped " + std::to_string(skipped) +
                                     " bytes of damaged frames; the music plays on past them";
            kvLogText(name ? name : "ZELTIN.MP3", text.c_str(), "", "", "");
        }
    }
    if (!m_pStream) {
        kvLogText("Failure opening fmod stream,FMOD_ErrorString(FSOUND_GetError())", "", "", "",
                  "");
        return 0;
    }
    kvTrace("Exit:", __FILE__, "Load", __LINE__);
    return 1;
}

int CMP3Playback::Play() {
    kvTrace("Entry:", __FILE__, "Play", __LINE__);
    if (m_bInitialised != 1) return 0;
    if (m_bPlaying) return 1;
    if (!m_pStream) return 0;
    if (!m_pStream->Play(*m_pOutput)) return 0;
    m_bPlaying = 1;
    kvTrace("Exit:", __FILE__, "Play", __LINE__);
    return 1;
}

void CMP3Playback::Seek(int ms) {
    kvTrace("Entry:", __FILE__, "Seek", __LINE__);
    // A position before the start means the start.
    if (m_bInitialised == 1 && m_bPlaying == 1 && m_pStream)
        m_pStream->Seek(ms > 0 ? static_cast<std::uint32_t>(ms) : 0u);
    kvTrace("Exit:", __FILE__, "Seek", __LINE__);
}

int CMP3Playback::Stop() {
    kvTrace("Entry:", __FILE__, "Stop", __LINE__);
    if (m_bInitialised == 1 && m_bPlaying == 1 && m_pStream) {
        m_pStream->Stop();
        m_bPlaying = 0;
    }
    kvTrace("Exit:", __FILE__, "Stop", __LINE__);
    return 0;
}

float CMP3Playback::GetTime() {
    if (m_bInitialised == 1 && m_bPlaying == 1 && m_pStream) {
        // A track shorter than the show has stopped where it ended; it then reads as 0, like
        // no music at all, so that the beat follows the camera clock from there on.
        if (m_pStream->HasEnded()) return 0.0f;
        return static_cast<float>(m_pStream->PositionMs()) * 0.001f;
    }
    return 0.0f;
}

const void* CMP3Playback::GetResource(const char* name, DWORD* pSize) {
    kvTrace("Entry:", __FILE__, "GetResource", __LINE__);
    const HMODULE self = nullptr;  // the executable's own module
    HRSRC item = FindResourceA(self, name, "MP3");
    if (!item) return nullptr;
    HGLOBAL loaded = LoadResource(self, item);
    if (!loaded) return nullptr;
    const DWORD size = SizeofResource(self, item);
    const void* data = LockResource(loaded);
    if (!data) return nullptr;
    if (pSize) *pSize = size;
    kvTrace("Exit:", __FILE__, "GetResource", __LINE__);
    return data;
}

CMP3Playback* kvCreateMusic(const char* musicFile) {
    auto* music = new (std::nothrow) CMP3Playback();
    if (!music) {
        kvErrorBox(
            "Warning.\nFailed to init the music system.\nProduction will proceed, but with no "
            "music :(",
            E_FAIL);
        return nullptr;
    }
    // Without a sound output the track is still opened; Play then refuses and the show runs on
    // the camera clock.
    music->Init();
    if (!music->Load(musicFile)) {
        kvErrorBox(
            "Warning.\nFailed to load the music.\nProduction will proceed, but with no music "
            ":(\nPlease "
            "verify exe is intact, or local mp3 on disk.",
            E_FAIL);
    }
    return music;
}
