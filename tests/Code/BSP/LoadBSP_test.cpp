// Loading refuses level files it cannot trust: the viewer gets the "Failure to load the BSP
// Data." box, the log names the fault, and nothing of the file is kept.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Code/BSP/qx_Bsp.h"
#include "Code/Core/kvUtility.h"
#include "tests/Code/BSP/BspFixture.h"
#include "tests/support/TempDir.h"

namespace {

struct LoadOutcome {
    bool loaded;
    std::string boxes;  // what the error boxes showed
    std::string log;
};

LoadOutcome LoadLevelFile(const std::string& bytes, bool writeFile = true) {
    TempDir dir(true);
    const int previousDebug = g_debug_mode;
    g_debug_mode = 1;
    kvResetLog();
    const std::string path = writeFile ? dir.write("level.bsp", bytes) : dir.file("missing.bsp");
    auto level = std::make_unique<QX_BSP>();
    ::testing::internal::CaptureStderr();
    const bool loaded = level->LoadBSP(path.c_str(), nullptr, nullptr, nullptr, nullptr, 1.0f);
    LoadOutcome outcome{loaded, ::testing::internal::GetCapturedStderr(), ""};
    EXPECT_EQ(level->m_pVerts, nullptr);
    EXPECT_EQ(level->m_pFace, nullptr);
    level.reset();
    outcome.log = ReadFileText(dir.path() / "qx_log.txt");
    g_debug_mode = previousDebug;
    return outcome;
}

std::string Bytes(const BspFixture& fixture) {
    const auto bytes = fixture.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

const char* const kFailureBox =
    "Failure to load the BSP Data.\nExe is corrupted or manual switches are set wrong.";

}  // namespace

TEST(LoadBSP, MissingFileShowsTheLevelFailureBox) {
    const LoadOutcome outcome = LoadLevelFile("", false);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_NE(outcome.boxes.find(kFailureBox), std::string::npos) << outcome.boxes;
    EXPECT_NE(outcome.log.find("Loading bsp from disk\n"), std::string::npos);
    EXPECT_NE(outcome.log.find("Could not find BSP Data file!\n"), std::string::npos);
}

TEST(LoadBSP, DamagedFilesAreRefusedBeforeAnythingIsBuilt) {
    const struct {
        const char* what;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"header cut short", Bytes(BspFixture::TwoRooms()).substr(0, 100),
         "shorter than the level header"},
        {"faces cut mid-record",
         [] {
             std::string b = Bytes(BspFixture::TwoRooms());
             std::int32_t length = 0;
             std::memcpy(&length, b.data() + 8 + kLumpFaces * 8 + 4, 4);
             length -= 1;
             std::memcpy(b.data() + 8 + kLumpFaces * 8 + 4, &length, 4);
             return b;
         }(),
         "faces lump does not hold whole records"},
        {"texture index past the table",
         [] {
             BspFixture f = BspFixture::TwoRooms();
             f.faces[1].texture = 2;
             return Bytes(f);
         }(),
         "face 1: texture index out of range"},
        {"mesh vertex outside its face",
         [] {
             BspFixture f = BspFixture::TwoRooms();
             f.meshVerts[3] = 4;
             return Bytes(f);
         }(),
         "mesh-vertex offset outside the face's vertices"},
        {"node child loops back to the root",
         [] {
             BspFixture f = BspFixture::TwoRooms();
             f.nodes[0].back = 0;
             return Bytes(f);
         }(),
         "node 0: child out of range"},
    };
    for (const auto& c : cases) {
        const LoadOutcome outcome = LoadLevelFile(c.bytes);
        EXPECT_FALSE(outcome.loaded) << c.what;
        EXPECT_NE(outcome.boxes.find(kFailureBox), std::string::npos)
            << c.what << ": " << outcome.boxes;
        EXPECT_NE(outcome.log.find(std::string("The BSP Data is damaged: ")), std::string::npos)
            << c.what;
        EXPECT_NE(outcome.log.find(c.logged), std::string::npos) << c.what << ": " << outcome.log;
    }
}
