/*
 * Tests the switch parser two ways. GetArgs splits one whole command line on blanks, and
 * GetArgTokens takes shell-split arguments. Both fill a ShowFiles with five names and may turn on
 * the global debug mode. The tests also cover the debug listing written to stderr and qx_log.txt,
 * and BuildUsageText, which names the executable without its folder or extension.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Code/BSP/d3d_main.h"
#include "Code/Core/kvUtility.h"
#include "tests/support/TempDir.h"

namespace {

// One expected outcome. The debug field is the value g_debug_mode must hold afterwards, and names
// are checked only when the result is S_OK.
struct ArgsCase {
    std::string line;
    HRESULT result;
    std::array<const char*, 5>
        names;  // level, music, beat script, camera, butterfly; null = not given
    int debug;
};

// The given flags keep "switch given with no value" (an empty name) apart from "not given" (null).
struct Parsed {
    HRESULT result;
    std::array<std::string, 5> names;
    std::array<bool, 5> given;
};

// The five names in the switches' order: level, music, beat script, camera, butterfly.
std::array<const char*, 5> Names(const ShowFiles& files) {
    return {files.level, files.music, files.beats, files.cameraPath, files.butterflyPath};
}

// GetArgs takes a mutable char pointer, so the line is copied into a zero-ended vector. Each name
// is copied into a std::string before the vector goes out of scope.
Parsed Parse(std::string line) {
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    ShowFiles files;
    Parsed parsed{};
    parsed.result = GetArgs(text.data(), &files);
    const std::array<const char*, 5> out = Names(files);
    for (int i = 0; i < 5; ++i) {
        parsed.given[i] = out[i] != nullptr;
        if (out[i]) parsed.names[i] = out[i];
    }
    return parsed;
}

class GetArgsTest : public ::testing::Test {
protected:
    // g_debug_mode is global and the -d cases set it, so it is cleared after each test.
    void TearDown() override { g_debug_mode = 0; }
};

TEST_F(GetArgsTest, CommandLinesGiveNamesDebugOrFailure) {
    TempDir dir(true);  // the debug cases write their listing to the log
    // A 100000-character value is accepted whole. The same length glued to "-" reads as the
    // unknown switch 'a' and fails.
    const std::string longName(100000, 'a');
    // Only the letter after the dash matters. A value is glued to its switch (-b alone gives an
    // empty name), text after -d is ignored, a repeated switch keeps the later value, and
    // capitals, bare words, a lone dash and unknown letters all fail.
    const ArgsCase cases[] = {
        {"", S_OK, {}, 0},
        {" \t\n ", S_OK, {}, 0},
        {"-d", S_OK, {}, 1},
        {"-dxyz", S_OK, {}, 1},
        {"-bmuseum.bsp -d", S_OK, {"museum.bsp"}, 1},
        {"-b", S_OK, {""}, 0},
        {"-ba.bsp\t-mb.mp3\n-tc.txt   -cd.pth -ye.pth",
         S_OK,
         {"a.bsp", "b.mp3", "c.txt", "d.pth", "e.pth"},
         0},
        {"-bfirst.bsp -bsecond.bsp", S_OK, {"second.bsp"}, 0},
        {"-b" + longName, S_OK, {longName.c_str()}, 0},
        {"-x", E_FAIL, {}, 0},
        {"museum.bsp", E_FAIL, {}, 0},
        {"-", E_FAIL, {}, 0},
        {"-B", E_FAIL, {}, 0},
        {"-D", E_FAIL, {}, 0},
        {"-ba.bsp -q", E_FAIL, {}, 0},
        {"\xff\x01\x7f", E_FAIL, {}, 0},
        {"-\xff", E_FAIL, {}, 0},
        {"-" + longName, E_FAIL, {}, 0},
    };
    for (const ArgsCase& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        // The parser only ever sets debug mode, so it is cleared before each case.
        g_debug_mode = 0;
        const Parsed parsed = Parse(c.line);
        EXPECT_EQ(parsed.result, c.result);
        // On failure the names and the debug flag are not compared.
        if (c.result != S_OK) continue;
        EXPECT_EQ(g_debug_mode, c.debug);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(parsed.given[i], c.names[i] != nullptr) << "name " << i;
            if (c.names[i]) {
                EXPECT_EQ(parsed.names[i], c.names[i]) << "name " << i;
            }
        }
    }
}

// Arguments the shell split are one token each: blanks belong to the name, and every other
// rule (letters, glued values, the later switch winning, anything else refused) holds.
TEST_F(GetArgsTest, EachProgramArgumentIsOneToken) {
    const struct {
        std::vector<std::string> args;
        HRESULT result;
        std::array<const char*, 5> names;
        int debug;
    } cases[] = {
        {{"-b/home/me/My Levels/hall.bsp"}, S_OK, {"/home/me/My Levels/hall.bsp"}, 0},
        {{"-mtrack one.mp3", "-d", "-ttab\there.txt"}, S_OK, {nullptr, "track one.mp3", "tab\there.txt"}, 1},
        {{"-ca b", "-cc d"}, S_OK, {nullptr, nullptr, nullptr, "c d"}, 0},
        {{"-y"}, S_OK, {nullptr, nullptr, nullptr, nullptr, ""}, 0},
        {{}, S_OK, {}, 0},
        {{"-b a.bsp"}, S_OK, {" a.bsp"}, 0},
        {{"-ba.bsp", " -d"}, E_FAIL, {}, 0},
        {{""}, E_FAIL, {}, 0},
        {{"hall.bsp"}, E_FAIL, {}, 0},
        {{"-x y"}, E_FAIL, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        g_debug_mode = 0;
        std::vector<std::vector<char>> storage;
        std::vector<char*> tokens;
        // Each argument gets its own buffer with the terminator (size() + 1), giving argv-style
        // writable strings.
        for (const std::string& a : c.args) storage.emplace_back(a.c_str(), a.c_str() + a.size() + 1);
        for (auto& a : storage) tokens.push_back(a.data());
        ShowFiles files;
        EXPECT_EQ(GetArgTokens(static_cast<int>(tokens.size()), tokens.data(), &files), c.result);
        const std::array<const char*, 5> out = Names(files);
        if (c.result != S_OK) continue;
        EXPECT_EQ(g_debug_mode, c.debug);
        for (int i = 0; i < 5; ++i) {
            // This is an ASSERT so that a missing name stops the check before EXPECT_STREQ could
            // read a null pointer.
            ASSERT_EQ(out[i] != nullptr, c.names[i] != nullptr) << "name " << i;
            if (c.names[i]) {
                EXPECT_STREQ(out[i], c.names[i]) << "name " << i;
            }
        }
    }
}

TEST_F(GetArgsTest, DebugRunListsTheFiveNamesWithNullForAbsentOnes) {
    TempDir dir(true);
    ::testing::internal::CaptureStderr();
    // The listing is written only when -d is given, and it prints "(null)" for each switch that
    // was not used.
    ASSERT_EQ(Parse("-bmuseum.bsp -d").result, S_OK);
    const std::string debugger = ::testing::internal::GetCapturedStderr();

    const std::string listing =
        "Arguments as follows:\n"
        "BSP File:museum.bsp\n"
        "MP3 File:(null)\n"
        "Techno File:(null)\n"
        "Camera File:(null)\n"
        "Butterfyl File:(null)\n";
    EXPECT_NE(debugger.find(listing), std::string::npos) << debugger;
    // Debug mode only starts with the switch, so the entry trace is not written but the exit is.
    EXPECT_EQ(debugger.find("Entry: GetArgs"), std::string::npos);
    EXPECT_NE(debugger.find("Exit: GetArgs from "), std::string::npos);

    // The same listing opens the log file in the working folder.
    EXPECT_EQ(ReadFileText(dir.file("qx_log.txt")).substr(0, listing.size()), listing);
}

TEST_F(GetArgsTest, WithoutDebugNothingIsWritten) {
    TempDir dir(true);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Parse("-bmuseum.bsp").result, S_OK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Without -d no log file is even created.
    EXPECT_FALSE(std::ifstream(dir.file("qx_log.txt")).good());
}

// Both '\' and '/' count as folder separators, and ".exe" is dropped in either case. A name that
// is nothing but ".exe" is kept whole.
TEST(UsageText, NamesTheExecutableAndEverySwitch) {
    // The module's path as Linux and Windows give it: the usage names the program alone.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"havrenna", "havrenna"},
        {"/usr/local/bin/havrenna", "havrenna"},
        {"Z:\\work\\build-windows\\havrenna.exe", "havrenna"},
        {"C:\\Demos\\HAVRENNA.EXE", "HAVRENNA"},
        {".exe", ".exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char text[256];
        // The buffer's size is passed so the text is bounded by it.
        BuildUsageText(c.path, text, sizeof text);
        EXPECT_EQ(std::string(text), std::string("Usage: ") + c.name +
                                         " [-b<WorldMapName>] [-m<Mp3File>] [-t<TechnoFile>] "
                                         "[-c<CameraFile>] [-y<ButterflyFile>] [-d<for debug>]");
    }
}

}  // namespace
