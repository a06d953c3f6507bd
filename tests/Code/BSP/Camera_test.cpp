// The camera's clock, its restart key, the end of the show, and reading and saving paths.

#include "Code/BSP/Camera.h"

#include <windows.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Code/BSP/qx_Bsp.h"
#include "Code/BSP/MP3PlyBk.h"
#include "Code/Core/kvUtility.h"
#include "Platform/common/VirtualClock.h"
#include "tests/Platform/sound/SoundFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnansweredFifo.h"

namespace {

void WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A missing file yields an empty vector, so size checks still fail cleanly.
std::vector<char> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A path file: `n` position points then `n` target points, each coordinate distinct.
std::vector<float> PathFloats(int n) {
    // Position coordinates are 0, 1, 2, ... and target coordinates 1000, 1001, ..., so target
    // point k has x = 1000 + 3k.
    std::vector<float> floats;
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < n * 3; ++i) floats.push_back(static_cast<float>(half * 1000 + i));
    return floats;
}

// Each test in this fixture starts on a virtual clock at 500000. One second is
// ClockAdvanceVirtual(1000). TearDown returns to the real clock so later tests are unaffected.
class VirtualClock : public ::testing::Test {
protected:
    void SetUp() override { ClockUseVirtual(500000); }
    void TearDown() override { ClockUseReal(); }
};

}  // namespace

TEST_F(VirtualClock, RestartKeyStartsSixSecondsBeforeTheSelectedPoint) {
    const struct {
        int editIndex;
        float expectedTime;
    } cases[] = {{100, 94.0f}, {7, 1.0f}, {6, 0.0f}, {5, 0.0f}, {0, 0.0f}};
    for (const auto& c : cases) {
        CCamera camera;
        camera.Start();
        // Thirty seconds pass before the restart, and the expected times show the restart does not
        // depend on them.
        ClockAdvanceVirtual(30000);
        camera.m_mode = CAM_HOLD;
        camera.m_editIndex = c.editIndex;
        camera.m_beatIndex = 9;
        camera.m_beat.gap[0] = 218.7f;
        camera.RestartPlay();
        EXPECT_EQ(camera.m_mode, CAM_PLAY);
        EXPECT_EQ(camera.m_beatIndex, 0);
        EXPECT_EQ(camera.m_beatStart, 218.7f);
        EXPECT_FLOAT_EQ(camera.Update(0), c.expectedTime) << "edit index " << c.editIndex;
    }
}

TEST_F(VirtualClock, ShowEndsOnlyAfterThreeHundredTwentySeconds) {
    auto level = std::make_unique<QX_BSP>();
    level->m_camera.Start();
    // 320000 is exactly 320 s, which still counts as running. One more tick ends the show.
    ClockAdvanceVirtual(320000);
    level->m_camera.Update(0);
    EXPECT_EQ(level->m_camera.m_fTime, 320.0f);
    EXPECT_FALSE(level->IsFinished());
    ClockAdvanceVirtual(1);
    level->m_camera.Update(0);
    EXPECT_TRUE(level->IsFinished());
}

TEST_F(VirtualClock, FollowsThePathAtOneControlPointPerSecond) {
    TempDir dir;
    // Position points along x at 0, 6, 12, ...; targets 100 units ahead of them.
    std::vector<float> floats;
    // Targets are 100 units ahead in x, so the camera looks along +x. The beat's first row is at
    // 1000 s with amplitude 0, so no bounce moves the camera here.
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 8; ++i)
            floats.insert(floats.end(), {6.0f * i + 100.0f * half, 50.0f, 0.0f});
    WriteFile(dir.path() / "camera.path", floats.data(), floats.size() * sizeof(float));
    WriteFile(dir.path() / "beats.txt", "1000 0 1", 8);
    CCamera camera;
    ASSERT_EQ(camera.Init((dir.path() / "beats.txt").c_str(), (dir.path() / "camera.path").c_str(),
                          nullptr),
              S_OK);
    camera.Start();
    ClockAdvanceVirtual(2000);
    camera.Update(0);
    // After 2 s the cubic weights 1, 4, 1 over points 2..4 give (12 + 4 × 18 + 24) / 6 = 18.
    EXPECT_FLOAT_EQ(camera.m_vPos.x, 18.0f);  // weights 1, 4, 1 over points 2..4
    EXPECT_FLOAT_EQ(camera.m_vPos.y, 50.0f);
    // Looking along +x in render space: a point ahead on the path is in front of the eye.
    D3DXVECTOR3 ahead(60.0f, 50.0f, 0.0f), eye;
    // A positive view-space z means the point lies in front of the eye.
    D3DXVec3TransformCoord(&eye, &ahead, &camera.m_matView);
    EXPECT_GT(eye.z, 0.0f);
}

TEST(CameraInit, ShortPathFileGivesFourPointsAtTheOriginAndMissingFilesFail) {
    TempDir dir;
    const auto beats = dir.path() / "beats.txt";
    WriteFile(beats, "5 10 1", 6);
    // 36 bytes are three points in all, too few for two halves of four. Init still returns S_OK,
    // and both splines fall back to four origin points.
    const std::vector<char> shortPath(36, 1);
    WriteFile(dir.path() / "short.path", shortPath.data(), shortPath.size());

    CCamera camera;
    ASSERT_EQ(camera.Init(beats.c_str(), (dir.path() / "short.path").c_str(), nullptr), S_OK);
    for (const CSpline* path : {&camera.m_posPath, &camera.m_lookPath}) {
        ASSERT_EQ(path->m_nPoints, 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(path->m_pPoints[i].x, 0.0f);
    }
    CCamera noPath, noBeats;
    EXPECT_EQ(noPath.Init(beats.c_str(), (dir.path() / "missing.path").c_str(), nullptr), E_FAIL);
    EXPECT_EQ(noBeats.Init((dir.path() / "missing.txt").c_str(),
                           (dir.path() / "short.path").c_str(), nullptr),
              E_FAIL);
}

TEST(CameraSave, EditedPathsReplaceTheFileWholeAndLoadAgain) {
    TempDir dir;
    const auto beats = dir.path() / "beats.txt";
    const auto path = dir.path() / "camera.path";
    WriteFile(beats, "5 10 1", 6);
    const std::vector<float> original = PathFloats(5);
    WriteFile(path, original.data(), original.size() * sizeof(float));
    {
        CCamera camera;
        ASSERT_EQ(camera.Init(beats.c_str(), path.c_str(), nullptr), S_OK);
        // With five points per half, inserting duplicates point 2 in each half. The destructor
        // saves because m_bSaveOnExit is set, writing 2 × 6 × 12 = 144 bytes.
        camera.m_posPath.InsertPoint(2);
        camera.m_lookPath.InsertPoint(2);
        camera.m_bSaveOnExit = true;  // as after Ctrl+E
    }
    const std::vector<char> saved = ReadFile(path);
    ASSERT_EQ(saved.size(), 2u * 6u * 12u);
    // No leftover camera.path.new may remain beside the saved file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "camera.path.new"));

    CCamera reloaded;
    ASSERT_EQ(reloaded.Init(beats.c_str(), path.c_str(), nullptr), S_OK);
    ASSERT_EQ(reloaded.m_posPath.m_nPoints, 6);
    ASSERT_EQ(reloaded.m_lookPath.m_nPoints, 6);
    // Position point 3 is the inserted copy of point 2, whose x is original[6]. Target point 5 is
    // the old target point 4, so its z sits at 15 + 12 + 2.
    EXPECT_EQ(reloaded.m_posPath.m_pPoints[3].x, original[2 * 3]);  // the duplicate of point 2
    EXPECT_EQ(reloaded.m_lookPath.m_pPoints[5].z, original[15 + 4 * 3 + 2]);
}

TEST(CameraSave, FailedSaveLeavesNoPartialFile) {
    TempDir dir;
    CCamera camera;
    // The folder does not exist, so SavePaths must fail and leave nothing at the target. 48 bytes
    // give four zero points per spline.
    const std::string target = (dir.path() / "no-such-folder" / "camera.path").string();
    camera.m_savePath = target;
    const char bytes[48] = {};
    camera.m_posPath.SetPoints(bytes, 48);
    camera.m_lookPath.SetPoints(bytes, 48);
    EXPECT_FALSE(camera.SavePaths());
    EXPECT_FALSE(std::filesystem::exists(target));
}

namespace {

// Presses or releases keys through the window system's event queue, as the viewer would.
void Keys(std::initializer_list<SDL_Scancode> codes, bool down) {
    for (SDL_Scancode code : codes) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = code;
        SDL_PushEvent(&event);
    }
    MSG msg;
    // Removes every pending window message without dispatching it, so none is left waiting when
    // Update reads the keys.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace

TEST_F(VirtualClock, CtrlKeysSwitchModesAndTheLastHeldWins) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    TempDir dir(true);  // Ctrl+E makes the camera save its paths here
    const struct {
        std::initializer_list<SDL_Scancode> keys;
        int mode;
        bool saves;
    } cases[] = {
        {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_F}, CAM_FLY, false},
        {{SDL_SCANCODE_RCTRL, SDL_SCANCODE_T}, CAM_HOLD, false},
        {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_E}, CAM_EDIT, true},
        {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_F, SDL_SCANCODE_T}, CAM_HOLD, false},
        {{SDL_SCANCODE_E}, CAM_HOLD, false},  // without Ctrl nothing changes
    };
    for (const auto& c : cases) {
        // Each case uses a fresh camera in hold mode. Keys are held across one Update and then
        // released.
        CCamera camera;
        camera.m_mode = CAM_HOLD;
        camera.Start();
        Keys(c.keys, true);
        camera.Update(0);
        Keys(c.keys, false);
        EXPECT_EQ(camera.m_mode, c.mode);
        EXPECT_EQ(camera.m_bSaveOnExit, c.saves);
        // Cleared so that the Ctrl+E camera does not save its paths when it is destroyed.
        camera.m_bSaveOnExit = false;
    }
    CCamera camera;
    camera.m_mode = CAM_EDIT;
    camera.m_editIndex = 100;
    camera.Start();
    ClockAdvanceVirtual(5000);
    Keys({SDL_SCANCODE_LCTRL, SDL_SCANCODE_R}, true);
    // Update returns the time read before it handles the keys, so the restart shows only on the
    // next call.
    EXPECT_FLOAT_EQ(camera.Update(0), 5.0f);  // the clock is read before the keys
    Keys({SDL_SCANCODE_LCTRL, SDL_SCANCODE_R}, false);
    EXPECT_EQ(camera.m_mode, CAM_PLAY);
    EXPECT_FLOAT_EQ(camera.Update(0), 94.0f);  // back on the path six seconds before point 100
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(CameraSave, LongPathNameIsSavedUnderItsWholeName) {
    TempDir dir;
    // Two folder names of 120 characters push the full path past the 260-character limit of older
    // Windows path calls.
    const auto folder = dir.path() / std::string(120, 'd') / std::string(120, 'e');
    std::filesystem::create_directories(folder);
    const auto path = folder / "camera.path";
    ASSERT_GT(path.string().size(), 260u);
    const std::vector<float> original = PathFloats(4);
    WriteFile(path, original.data(), original.size() * sizeof(float));
    WriteFile(dir.path() / "beats.txt", "5 10 1", 6);
    {
        CCamera camera;
        ASSERT_EQ(camera.Init((dir.path() / "beats.txt").c_str(), path.c_str(), nullptr), S_OK);
        camera.m_posPath.InsertPoint(0);
        camera.m_lookPath.InsertPoint(0);
        camera.m_bSaveOnExit = true;
    }
    // Four points per half plus one inserted in each gives 2 × 5 × 12 = 120 bytes.
    EXPECT_EQ(ReadFile(path).size(), 2u * 5u * 12u);
}

namespace {

std::string FileBytes(const std::vector<float>& floats) {
    // The floats' raw bytes, in host byte order, as a path file would hold them.
    return std::string(reinterpret_cast<const char*>(floats.data()), floats.size() * sizeof(float));
}

}  // namespace

// Beat scripts and paths from disk, each damaged by one change: refused with a reason line
// naming the file (the loader then shows its box), or read leniently (bad beat numbers as 0,
// a path that cannot make a flight flown as the spline reads it) with a reason line; a pipe
// nobody writes to is refused, never waited on.
TEST(CameraInit, DamagedScriptsAndPathsGiveTheirOutcome) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> nanPosition = PathFloats(5);
    // Position point 2 of PathFloats(5) is (6, 7, 8), so this sets its x.
    nanPosition[2 * 3] = nan;  // position point 2 = (nan, 7, 8)
    std::vector<float> infTarget = PathFloats(5);
    // Index 15 is the first float of the target half.
    infTarget[15] = -inf;  // target point 0 = (-inf, 1001, 1002)
    // Six floats are 24 bytes, one point per half. That is too few to fly, so the NaN is never
    // checked.
    std::vector<float> nanInShortHalf(6, 0.0f);  // two halves of one point: never read
    nanInShortHalf[1] = nan;
    std::vector<float> farTarget = PathFloats(5);
    farTarget[18] = 2.0e7f;  // target point 1 = (2e7, 1004, 1005)
    // 36 floats of 5 make six points per half, all at the same spot.
    const std::vector<float> oneSpot(2 * 6 * 3, 5.0f);
    std::vector<float> eyeOnTarget = PathFloats(5);
    // The position half is copied over the target half, so each target equals its position.
    std::copy(eyeOnTarget.begin(), eyeOnTarget.begin() + 15, eyeOnTarget.begin() + 15);
    std::string text;
    // Ten 11-character lines make 110 bytes. 110 / 24 leaves four whole points per half.
    for (int i = 0; i < 10; ++i) text += "12.5 40 -3\n";
    enum Kind { Written, Missing, Pipe };
    const struct {
        const char* what;
        bool damagedIsPath;  // else the beat script is the damaged file
        Kind kind;
        std::string bytes;
        HRESULT result;
        std::string said;  // after "<file>"
        float gap0, amp0, len0;  // the first beat row when read
    } cases[] = {
        {"script missing", false, Missing, "", E_FAIL, ": no such file\n", 0, 0, 0},
        {"script is a pipe", false, Pipe, "", E_FAIL, ": is a pipe, not a file\n", 0, 0, 0},
        {"nan amplitude", false, Written, "5 nan 1", S_OK, ": row 1: a number that is not finite reads as 0\n",
         5, 0, 1},
        {"gap overflows", false, Written, "1e999 10 1", S_OK, ": row 1: a number that is not finite reads as 0\n",
         0, 10, 1},
        {"infinite length", false, Written, "5 10 -inf", S_OK, ": row 1: a number that is not finite reads as 0\n",
         5, 10, 0},
        {"amplitude out of the world", false, Written, "5 -600000 1", S_OK,
         ": row 1: an amplitude of -600000 would throw the camera beyond ±1,000,000; it reads as 0\n", 5, 0, 1},
        {"amplitude at the edge of the world", false, Written, "5 500000 1", S_OK, "", 5, 500000, 1},
        {"path missing", true, Missing, "", E_FAIL, ": no such file\n", 0, 0, 0},
        {"path is a pipe", true, Pipe, "", E_FAIL, ": is a pipe, not a file\n", 0, 0, 0},
        {"nan position", true, Written, FileBytes(nanPosition), E_FAIL,
         ": position point 2 is not a finite number (nan, 7, 8)\n", 0, 0, 0},
        {"infinite target", true, Written, FileBytes(infTarget), E_FAIL,
         ": target point 0 is not a finite number (-inf, 1001, 1002)\n", 0, 0, 0},
        {"nan in a short half", true, Written, FileBytes(nanInShortHalf), S_OK,
         ": each half holds 1 point, fewer than the four a flight needs; the camera stays at the origin\n", 0, 0, 0},
        {"empty path", true, Written, "", S_OK, ": the file is empty; the camera stays at the origin\n", 0, 0, 0},
        {"part of a point", true, Written, std::string(23, '\x01'), S_OK,
         ": 23 bytes do not make whole points; the camera stays at the origin\n", 0, 0, 0},
        {"halves of three points", true, Written, FileBytes(PathFloats(3)), S_OK,
         ": each half holds 3 points, fewer than the four a flight needs; the camera stays at the origin\n", 0, 0,
         0},
        {"an odd number of points", true, Written, FileBytes(PathFloats(5)) + std::string(12, '\0'), S_OK,
         ": 132 bytes do not split into two halves of whole points; the camera flies on the first 5 points of each "
         "half\n",
         0, 0, 0},
        {"text", true, Written, text, S_OK,
         ": holds text, not points of three floats; the camera flies on the first 4 points of each half\n", 0, 0, 0},
        {"far target", true, Written, FileBytes(farTarget), S_OK,
         ": target point 1 lies beyond ±1,000,000 (2e+07, 1004, 1005); the camera flies out of the world\n", 0, 0,
         0},
        {"every point the same", true, Written, FileBytes(oneSpot), S_OK,
         ": every point is (5, 5, 5); the camera looks at its own place and sees nothing\n", 0, 0, 0},
        {"eye on its target", true, Written, FileBytes(eyeOnTarget), S_OK,
         ": every target point is its position point; the camera looks at its own place and sees nothing\n", 0, 0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir(true);
        // g_debug_mode is raised only around Init and lowered once stderr is captured.
        g_debug_mode = 1;
        std::string beats = dir.write("beats.txt", "5 10 1");
        const std::vector<float> good = PathFloats(5);
        // A valid beat script and path are written first. One of the two names is then redirected,
        // through the reference, to the damaged file.
        std::string path = dir.write("camera.path", FileBytes(good));
        std::string& damaged = c.damagedIsPath ? path : beats;
        damaged = dir.file("damaged");
        std::unique_ptr<UnansweredFifo> pipe;
        // Missing writes nothing, Written writes the case's bytes, and Pipe makes a FIFO that no
        // one writes to.
        if (c.kind == Written) dir.write("damaged", c.bytes);
        if (c.kind == Pipe) pipe = std::make_unique<UnansweredFifo>(damaged);

        CCamera camera;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(camera.Init(beats.c_str(), path.c_str(), nullptr), c.result);
        const std::string said = ::testing::internal::GetCapturedStderr();
        g_debug_mode = 0;
        if (pipe) {
            EXPECT_FALSE(pipe->WasWaitedOn());
        }
        // The line must name the damaged file followed by the expected text. When no text is
        // expected, the file's name must not appear at all: an amplitude of exactly 500000 raises
        // no line.
        if (!c.said.empty()) {
            EXPECT_NE(said.find(damaged + c.said), std::string::npos) << said;
        }
        if (c.said.empty()) {
            EXPECT_EQ(said.find(damaged), std::string::npos) << said;
        }
        // Beat rows are compared only for script cases that load.
        if (c.result == S_OK && !c.damagedIsPath) {
            EXPECT_EQ(camera.m_beat.gap[0], c.gap0);
            EXPECT_EQ(camera.m_beat.amp[0], c.amp0);
            EXPECT_EQ(camera.m_beat.len[0], c.len0);
        }
    }
}

// A track shorter than the show: once it has ended, the beat follows the camera clock, as it
// does without music, so beats after the track's end still bounce.
TEST_F(VirtualClock, BeatFollowsTheCameraClockOnceTheMusicHasEnded) {
    // The dummy driver lets the track play without a sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::vector<std::uint8_t> track = fixture::SweepMp3(2.0);
    TempDir dir;
    const std::string musicFile = dir.write("short.mp3", std::string(track.begin(), track.end()));
    // The 2-second track ends long before this beat, so the bounce at 5.5 s can only come from the
    // camera clock.
    const std::string beats = dir.write("beats.txt", "5 10 1");  // one bounce from 5 s to 6 s, +20 at 5.5 s
    const std::vector<float> still(2 * 8 * 3, 0.0f);
    const std::string path = dir.write("camera.path", FileBytes(still));
    std::unique_ptr<CMP3Playback> music(kvCreateMusic(musicFile.c_str()));
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->m_pStream, nullptr);
    CCamera camera;
    ASSERT_EQ(camera.Init(beats.c_str(), path.c_str(), music.get()), S_OK);
    ASSERT_EQ(music->Play(), 1);
    camera.Start();
    ClockAdvanceVirtual(1000);
    camera.Update(0);
    EXPECT_FLOAT_EQ(music->GetTime(), 1.0f) << "while the track plays its position is the beat's clock";
    ClockAdvanceVirtual(4500);
    // 5.5 s in, the beat peaks at 2 × 10 = 20.
    camera.Update(0);
    EXPECT_NEAR(camera.m_vBeatOffset.y, 20.0f, 1e-3f);
    ClockAdvanceVirtual(1000);
    camera.Update(0);
    // At 6.5 s the beat has ended, so the offset is back to 0.
    EXPECT_EQ(camera.m_vBeatOffset.y, 0.0f);
    music->Stop();
}
