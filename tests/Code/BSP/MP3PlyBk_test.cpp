/*
 * Tests the music player end to end: kvCreateMusic loads either the embedded store track (null
 * path) or a file, reports failures on standard error, and still returns a player that stays
 * silent. Playback position is read through GetTime, driven either by the virtual clock or by a
 * real SDL dummy audio device. MusicLog captures standard error with debug mode on so that log
 * lines, traces and warning boxes can be searched as text. The generated sweep track is either
 * registered in the store or written to temp files. The order of tests matters because a store
 * registration lasts for the rest of the binary, and each test puts the clock mode back to real
 * when it is done.
 */
#include "Code/BSP/MP3PlyBk.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "Code/Core/kvUtility.h"
#include "Platform/sound/Stream.h"
#include "Platform/system/Store.h"
#include "Platform/common/VirtualClock.h"
#include "tests/Platform/sound/SoundFixture.h"
#include "tests/support/UnansweredFifo.h"

namespace {

// Length of the generated track. Later expectations rest on it: 3.999 s is still inside the track,
// 4.0 s already reads as no music, and a damaged copy must keep more than 3700 ms.
constexpr double kTrackSeconds = 4.0;

// The function-local static encodes the sweep only once per process, so every test reads the same
// bytes; the damaged-frames test edits a copy of them.
const std::vector<std::uint8_t>& Track() {
    static const std::vector<std::uint8_t> mp3 = fixture::SweepMp3(kTrackSeconds);
    return mp3;
}

// Registers the track under kind "MP3" with the name the player looks for when it is given no
// file; the GetResource test shows that items of another kind are not found.
void EmbedTrack() {
    RegisterStoreItem("MP3", "ZELTIN.MP3", Track().data(), static_cast<DWORD>(Track().size()));
}

// Writes the bytes to the system temp folder under the given name and returns the full path; each
// caller removes the file itself.
std::string WriteTempFile(const char* name, const void* data, std::size_t size) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// Log lines and error boxes both end up on stderr (the debugger output and the headless box).
class MusicLog {
public:
    // The offscreen video driver lets error boxes show without a display, and debug mode makes
    // traces reach the log. Capture starts here, so the MusicLog must be created before the player
    // it is meant to observe.
    MusicLog() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        g_debug_mode = 1;
        ::testing::internal::CaptureStderr();
    }
    // gtest allows only one capture at a time; ending an untaken capture here lets the next
    // MusicLog start a new one.
    ~MusicLog() {
        if (!m_taken) ::testing::internal::GetCapturedStderr();
        g_debug_mode = 0;
    }
    // Ends the capture and returns everything written since the constructor; it marks the capture
    // as taken so the destructor does not end it a second time.
    std::string Take() {
        m_taken = true;
        return ::testing::internal::GetCapturedStderr();
    }

private:
    bool m_taken = false;
};

// The full warning text printed when loading fails; tests look for it as a substring of the
// captured output.
const char kLoadWarning[] =
    "[Error] Warning.\nFailed to load the music.\nProduction will proceed, but with no music :(\n"
    "Please verify exe is intact, or local mp3 on disk. : Error code:E_FAIL\n";

}  // namespace

// The first test of the file, so that in a whole-binary run the store is still without a track.
TEST(MP3Playback, TrackThatCannotOpenIsLoggedAndWarnedAndTheShowGoesOnSilently) {
    // The virtual clock at 0 keeps position readings independent of wall time.
    ClockUseVirtual(0);
    // Precondition: no track is embedded yet, otherwise the null-file case would load the store
    // track instead of failing.
    ASSERT_EQ(CMP3Playback().GetResource("ZELTIN.MP3", nullptr), nullptr)
        << "a track is embedded already";
    const std::string text = "218.7\t4\t0.45";
    // A few bytes of plain text under an .mp3 name, so the decoder refuses it.
    const std::string notMp3 = WriteTempFile("havrenna_not_an.mp3", text.data(), text.size());
    const std::string folder = (std::filesystem::temp_directory_path() / "havrenna_music_folder.mp3").string();
    std::filesystem::create_directories(folder);
    // A named pipe that no one writes to; WasWaitedOn afterwards checks that the open attempt did
    // not block on it.
    UnansweredFifo pipe((std::filesystem::temp_directory_path() / "havrenna_music_pipe.mp3").string());
    const char* const kOpenFailure = "Failure opening fmod stream,FMOD_ErrorString(FSOUND_GetError())\n";
    const struct {
        const char* file;
        const char* logLine;
        const char* reason;  // the line on standard error after "<file>: "; null: none
    } cases[] = {
        {nullptr, "MP3PlyBk.cpp - fmod not found\n", nullptr},
        {"/nonexistent/zeltin.mp3", kOpenFailure, "no such file\n"},
        {notMp3.c_str(), kOpenFailure, ""},  // the decoder says what it found
        {folder.c_str(), kOpenFailure, "is a folder, not a file\n"},
        {pipe.path().c_str(), kOpenFailure, "is a pipe, not a file\n"},
    };
    // Every failure case must still produce a player with no stream whose Play and Stop return 0
    // and whose position reads 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "embedded");
        MusicLog log;
        std::unique_ptr<CMP3Playback> music(kvCreateMusic(c.file));
        const std::string said = log.Take();
        ASSERT_NE(music, nullptr);
        EXPECT_NE(said.find(c.logLine), std::string::npos) << said;
        if (c.reason) {
            // For the text file the reason is empty, so only the "<path>: " prefix is required and
            // the decoder's own wording is left free.
            EXPECT_NE(said.find(std::string(c.file) + ": " + c.reason), std::string::npos) << said;
        }
        EXPECT_NE(said.find(kLoadWarning), std::string::npos) << said;
        EXPECT_EQ(music->m_pStream, nullptr);
        EXPECT_EQ(music->Play(), 0);
        EXPECT_EQ(music->GetTime(), 0.0f);
        EXPECT_EQ(music->Stop(), 0);
    }
    // Cleanup of the temp file and folder, then the clock is put back to real for the following
    // tests.
    EXPECT_FALSE(pipe.WasWaitedOn());
    std::remove(notMp3.c_str());
    std::filesystem::remove(folder);
    ClockUseReal();
}

// A music file with damaged frames in the middle plays to its end; with -d the log says once
// how much was skipped.
TEST(MP3Playback, DamagedFramesAreSkippedAndTheTrackPlaysOn) {
    ClockUseVirtual(0);
    std::vector<std::uint8_t> bytes = Track();
    // Zeroes 4000 bytes starting from the middle of the copy, so frames on both sides of the gap
    // stay intact.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 4000; ++i) bytes[i] = 0;
    const std::string path = WriteTempFile("havrenna_damaged.mp3", bytes.data(), bytes.size());
    MusicLog log;
    std::unique_ptr<CMP3Playback> music(kvCreateMusic(path.c_str()));
    const std::string said = log.Take();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->m_pStream, nullptr) << said;
    const std::string skipped = path + ": skipped ";
    const std::size_t at = said.find(skipped);
    ASSERT_NE(at, std::string::npos) << said;
    // Searching again from one past the first match checks that the skip is reported only once.
    EXPECT_EQ(said.find(skipped, at + 1), std::string::npos) << "said once";
    EXPECT_NE(said.find(" bytes of damaged frames; the music plays on past them\n", at), std::string::npos);
    EXPECT_GT(music->m_pStream->LengthMs(), static_cast<std::uint32_t>(kTrackSeconds * 1000) - 300)
        << "the sound after the damage is still there";
    ASSERT_EQ(music->Play(), 1);
    // On the virtual clock 3500 ms after Play reads exactly 3.5 s, which shows the player reads on
    // past the damage.
    ClockAdvanceVirtual(3500);
    EXPECT_FLOAT_EQ(music->GetTime(), 3.5f);
    music->Stop();
    std::remove(path.c_str());
    ClockUseReal();
}

// On the virtual clock the player's position is exactly the time since Play.
TEST(MP3Playback, PlaysSeeksAndStopsTheEmbeddedTrack) {
    // From here on the track stays embedded for every later test in the binary.
    EmbedTrack();
    // The clock starts at 1000, not 0, so the expectations show that position is measured from
    // Play and not from the clock's absolute reading.
    ClockUseVirtual(1000);
    MusicLog log;
    std::unique_ptr<CMP3Playback> music(kvCreateMusic(nullptr));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->m_bInitialised, 1);
    ASSERT_NE(music->m_pStream, nullptr);

    // Before Play nothing moves.
    EXPECT_EQ(music->Stop(), 0);
    // A Seek before Play is ignored: position still reads 0 and Play then starts from the
    // beginning.
    music->Seek(2000);
    EXPECT_EQ(music->GetTime(), 0.0f);
    EXPECT_EQ(music->m_bPlaying, 0);

    EXPECT_EQ(music->Play(), 1);
    EXPECT_EQ(music->m_bPlaying, 1);
    EXPECT_EQ(music->GetTime(), 0.0f) << "the seek before Play was ignored";
    ClockAdvanceVirtual(1000);
    EXPECT_FLOAT_EQ(music->GetTime(), 1.0f);
    EXPECT_EQ(music->Play(), 1);
    ClockAdvanceVirtual(100);
    EXPECT_FLOAT_EQ(music->GetTime(), 1.1f) << "a second Play does not restart the track";

    // Seeking sets the position directly: 3250 ms reads 3.25 s, and a negative seek clamps to 0.
    music->Seek(3250);
    EXPECT_FLOAT_EQ(music->GetTime(), 3.25f);
    music->Seek(-500);
    EXPECT_EQ(music->GetTime(), 0.0f);
    // From position 0, 3999 ms reads 3.999 s; one more millisecond reaches the 4000 ms length and
    // reads as 0.
    ClockAdvanceVirtual(3999);
    EXPECT_FLOAT_EQ(music->GetTime(), 3.999f);
    ClockAdvanceVirtual(1);
    EXPECT_EQ(music->GetTime(), 0.0f) << "a track that has ended reads as no music";
    ClockAdvanceVirtual(60000);
    EXPECT_EQ(music->GetTime(), 0.0f);
    // An ended track still counts as playing; only Stop clears the flag.
    EXPECT_EQ(music->m_bPlaying, 1);

    EXPECT_EQ(music->Stop(), 0);
    EXPECT_EQ(music->m_bPlaying, 0);
    EXPECT_EQ(music->GetTime(), 0.0f);
    EXPECT_EQ(music->Play(), 1);
    ClockAdvanceVirtual(250);
    EXPECT_FLOAT_EQ(music->GetTime(), 0.25f) << "Play after Stop starts again from the start";

    // The whole run must have produced no error line, while trace lines such as "Exit: " must
    // still appear because debug mode is on.
    const std::string said = log.Take();
    EXPECT_EQ(said.find("[Error]"), std::string::npos) << said;
    EXPECT_NE(said.find("Exit: "), std::string::npos) << "traces go to the log";
    ClockUseReal();
}

TEST(MP3Playback, GetResourceFindsOnlyMp3ItemsRegardlessOfCase) {
    EmbedTrack();
    // Same name shape but a different kind, which must not be found.
    RegisterStoreItem("BINARY", "OTHER.MP3", "x", 1);
    CMP3Playback music;
    // 7 is a sentinel: a found item overwrites it with the track size, a missing one leaves it as
    // it was.
    DWORD size = 7;
    EXPECT_EQ(music.GetResource("zeltin.mp3", &size), music.GetResource("ZELTIN.MP3", nullptr));
    EXPECT_NE(music.GetResource("Zeltin.Mp3", nullptr), nullptr);
    EXPECT_EQ(size, Track().size());
    size = 7;
    EXPECT_EQ(music.GetResource("OTHER.MP3", &size), nullptr);
    EXPECT_EQ(music.GetResource("NONE.MP3", &size), nullptr);
    EXPECT_EQ(size, 7u) << "a missing item leaves the size alone";
}

// No sound device: Init fails and leaves the player uninitialised, the track cannot open
// without a running sound output, the viewer is warned, and Play refuses.
TEST(MP3Playback, WithoutASoundDeviceTheShowRunsSilentlyWithTheWarning) {
    // The track is embedded, so the failure can only come from the sound device.
    EmbedTrack();
    ClockUseReal();
    // An unknown driver name makes Init fail; the next test sets its own driver.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MusicLog log;
    std::unique_ptr<CMP3Playback> music(kvCreateMusic(nullptr));
    const std::string said = log.Take();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->m_bInitialised, 0);
    EXPECT_NE(said.find(kLoadWarning), std::string::npos) << said;
    EXPECT_EQ(music->Play(), 0);
    EXPECT_EQ(music->m_bPlaying, 0);
    music->Seek(1000);
    EXPECT_EQ(music->GetTime(), 0.0f);
    EXPECT_EQ(music->Stop(), 0);
}

// With a real (dummy) device the track plays from the -m file and its position moves forward.
TEST(MP3Playback, PlaysAFileOnARealDevice) {
    // The dummy device advances with wall time, so the real clock is needed here.
    ClockUseReal();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string path =
        WriteTempFile("havrenna_music_test.mp3", Track().data(), Track().size());
    CMP3Playback music;
    ASSERT_EQ(music.Init(), 1);
    ASSERT_EQ(music.Load(path.c_str()), 1);
    ASSERT_EQ(music.Play(), 1);
    float last = music.GetTime();
    // Polls every 5 ms for up to 10 s until the position leaves 0, checking that each reading is
    // not below the one before.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (last == 0.0f && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const float now = music.GetTime();
        EXPECT_GE(now, last);
        last = now;
    }
    EXPECT_GT(last, 0.0f) << "the device plays";
    EXPECT_LT(last, static_cast<float>(kTrackSeconds));
    // With a running device the position may already be past the seek target, hence the at-least
    // check.
    music.Seek(3000);
    EXPECT_GE(music.GetTime(), 3.0f);
    EXPECT_EQ(music.Stop(), 0);
    EXPECT_EQ(music.GetTime(), 0.0f);
    std::remove(path.c_str());
}
