#pragma once
// The sound track player: opens the MP3 stream from the embedded "ZELTIN.MP3" or from a file
// given with -m, starts, seeks and stops it, and reports its playing position in seconds.
// The show goes on silently whenever any of this fails.

#include <windows.h>

#include <memory>

namespace sound {
class Output;
class Stream;
}  // namespace sound

class CMP3Playback {
public:
    CMP3Playback();
    // Closes the stream and lets go of the sound output at the end of the run.
    ~CMP3Playback();
    CMP3Playback(const CMP3Playback&) = delete;
    CMP3Playback& operator=(const CMP3Playback&) = delete;

    // Opens the sound output, 44,100 Hz stereo. 1 on success, 0 on failure (no sound device).
    int Init();
    // Opens the stream from the file `name`, or from the embedded track when `name` is null.
    // Tried even when Init failed, when the stream cannot open for want of an output.
    // 1 on success, 0 on failure.
    int Load(const char* name);
    // 1 when the stream is playing afterwards (a second call does not restart it), 0 otherwise.
    int Play();
    // Moves the playing stream to `ms` milliseconds; does nothing unless playing.
    void Seek(int ms);
    // Stops the stream (it stays open, Play starts it again from the start). Always 0.
    int Stop();
    // The playing position in seconds, 0.0 when not playing or once the track has ended.
    float GetTime();
    // The embedded item of kind "MP3" called `name` and its size in *pSize, or null.
    const void* GetResource(const char* name, DWORD* pSize);

    int m_bPlaying;                            // 1 between a successful Play and a successful Stop
    int m_bInitialised;                        // 1 after a successful Init
    std::unique_ptr<sound::Stream> m_pStream;  // the open stream, null when none

private:
    std::unique_ptr<sound::Output> m_pOutput;  // the sound output, null until Init succeeds
};

// The level's music: makes the player, starts the sound output and opens the track (the -m
// file, or the embedded "ZELTIN.MP3" when `musicFile` is null). A player that cannot be made
// or a track that cannot be opened is told to the viewer in a warning box; the show goes on
// without music. Returns the player (kept even when its track failed), or null.
CMP3Playback* kvCreateMusic(const char* musicFile);
