/*
 * Tests the DirectX version lookup through two test sources it accepts. TableProvider answers
 * DxDiag-style properties from a map. TableFiles answers file versions from a map keyed by the
 * name after the last backslash, and records every path it is asked. GetDXVersion asks the
 * provider first and turns major, minor and letter into a packed number and a text. Only when the
 * provider fails does it use the file table, where the last matching row wins. The cases cover
 * letter handling, short buffers, null outputs, each file threshold and the running system.
 */
#include "Code/Core/getdxver.h"

#include <d3d9.h>

#include <gtest/gtest.h>

#include <map>

namespace {

// A provider whose properties a test sets; `opens` says whether it answers at all.
class TableProvider : public DxDiagProvider {
public:
    // Setting this false makes Open fail, one of the provider failures that lead to the file
    // table.
    bool opens = true;
    std::map<std::string, DxDiagValue> properties;

    bool Open() override { return opens; }
    DxDiagValue Property(const char* name) override {
        auto it = properties.find(name);
        // An unknown property comes back as a default DxDiagValue; the missing-letter case relies
        // on this.
        return it == properties.end() ? DxDiagValue{} : it->second;
    }
};

// Gives the three properties with the types the provider path accepts: two unsigned integers and a
// text letter.
TableProvider Reports(DWORD major, DWORD minor, std::string letter) {
    TableProvider provider;
    provider.properties["dwDirectXVersionMajor"] = {DxDiagValue::Type::UnsignedInt, major, {}};
    provider.properties["dwDirectXVersionMinor"] = {DxDiagValue::Type::UnsignedInt, minor, {}};
    provider.properties["szDirectXVersionLetter"] = {DxDiagValue::Type::Text, 0, letter};
    return provider;
}

// System files by name (without the directory) with their versions.
class TableFiles : public FileVersionSource {
public:
    bool hasDirectory = true;
    std::map<std::string, std::uint64_t> versions;
    std::vector<std::string> asked;

    bool SystemDirectory(std::string& directory) override {
        // The directory is always filled in; hasDirectory only decides whether the call reports
        // success.
        directory = "C:\\WINDOWS\\system32";
        return hasDirectory;
    }
    bool FileVersion(const std::string& path, std::uint64_t& version) override {
        asked.push_back(path);
        // The key runs from the last backslash to the end, so "C:\\WINDOWS\\system32\\d3d9.dll"
        // looks up "\\d3d9.dll". That is why every table key starts with a backslash.
        auto it = versions.find(path.substr(path.rfind('\\')));
        if (it == versions.end()) return false;
        version = it->second;
        return true;
    }
};

std::string FileAnswer(TableFiles& files) {
    // The outputs start as 99, 99 and '?', so any left unwritten would show. A space letter means
    // no letter; for example 8, 1, 'b' gives "8.1b".
    DWORD major = 99, minor = 99;
    char letter = '?';
    EXPECT_EQ(GetDirectXVerionViaFileVersions(files, &major, &minor, &letter), S_OK);
    return std::to_string(major) + "." + std::to_string(minor) +
           (letter == ' ' ? "" : std::string(1, letter));
}

}  // namespace

// The number packs major << 16, minor << 8 and the letter's place in the alphabet. So 9.0c gives
// 0x90003, 8.1b gives 0x80102, and no letter adds 0.
TEST(GetDXVersion, NumberAndTextFromTheProvider) {
    const struct {
        DWORD major, minor;
        std::string letter;
        DWORD number;
        const char* text;
    } cases[] = {
        {9, 0, "c", 0x90003, "9.0c"},
        {9, 0, " ", 0x90000, "9.0"},
        {9, 0, "C", 0x90003, "9.0c"},  // the letter is lower-cased first
        {8, 1, "b", 0x80102, "8.1b"},
        {9, 0, "", 0x90000, "9.0"},   // an empty letter text is no letter
        {9, 0, "?", 0x90000, "9.0"},  // nor is anything outside the alphabet
    };
    TableFiles noFiles;
    for (const auto& c : cases) {
        TableProvider provider = Reports(c.major, c.minor, c.letter);
        DWORD number = 1;
        // Both outputs start with junk values so the test proves each one is overwritten.
        char text[10] = "junk";
        ASSERT_EQ(GetDXVersion(provider, noFiles, &number, text, sizeof text), S_OK) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_STREQ(text, c.text);
    }
    EXPECT_TRUE(noFiles.asked.empty()) << "the files are only asked when the provider fails";
}

TEST(GetDXVersion, ShortBufferAndNullOutputs) {
    TableProvider provider = Reports(9, 0, "c");
    TableFiles noFiles;
    char text[8];
    std::fill(std::begin(text), std::end(text), 'x');
    // A length of 4 holds "9.0" and its terminator but not the 'c', so the letter is dropped.
    ASSERT_EQ(GetDXVersion(provider, noFiles, nullptr, text, 4), S_OK);
    EXPECT_STREQ(text, "9.0");
    EXPECT_EQ(text[4], 'x') << "nothing written past the given length";
    DWORD number = 0;
    // A null text with length 0 is accepted, and the number is still written.
    EXPECT_EQ(GetDXVersion(provider, noFiles, &number, nullptr, 0), S_OK);
    EXPECT_EQ(number, 0x90003u);
}

TEST(GetDXVersion, FallsBackToTheFilesWhenTheProviderFails) {
    TableProvider closed = Reports(9, 0, "c");
    closed.opens = false;
    TableProvider wrongTypes = Reports(9, 0, "c");
    // Four ways the provider fails: it does not open, the major has a signed type, the letter is
    // missing, or the letter is a number.
    wrongTypes.properties["dwDirectXVersionMajor"].type = DxDiagValue::Type::SignedInt;
    TableProvider missingLetter = Reports(9, 0, "c");
    missingLetter.properties.erase("szDirectXVersionLetter");
    TableProvider letterAsNumber = Reports(9, 0, "c");
    letterAsNumber.properties["szDirectXVersionLetter"] = {DxDiagValue::Type::UnsignedInt, 3, {}};

    for (TableProvider* provider : {&closed, &wrongTypes, &missingLetter, &letterAsNumber}) {
        DWORD major = 0, minor = 0;
        char letter = 0;
        EXPECT_EQ(GetDirectXVersionViaDxDiag(*provider, &major, &minor, &letter), E_FAIL);

        TableFiles files;
        // With only d3d9.dll present the answer is 9.0 with no letter and number 0x90000, never
        // the provider's 9.0c.
        files.versions["\\d3d9.dll"] = MakeInt64(5, 3, 2600, 2180);
        DWORD number = 0;
        char text[10];
        ASSERT_EQ(GetDXVersion(*provider, files, &number, text, sizeof text), S_OK);
        EXPECT_EQ(number, 0x90000u);
        EXPECT_STREQ(text, "9.0");
    }
    // Neither source knows anything: the file method still answers, with 0.0.
    TableFiles nothing;
    // With no system directory no file is asked about, and the call still succeeds with 0 and
    // "0.0".
    nothing.hasDirectory = false;
    DWORD number = 1;
    char text[10];
    ASSERT_EQ(GetDXVersion(closed, nothing, &number, text, sizeof text), S_OK);
    EXPECT_EQ(number, 0u);
    EXPECT_STREQ(text, "0.0");
    EXPECT_TRUE(nothing.asked.empty());
}

TEST(GetDXVersion, FileTableEveryThreshold) {
    const struct {
        const char* file;
        std::uint64_t version;
        const char* answer;
    } rows[] = {
        {"\\ddraw.dll", MakeInt64(4, 2, 0, 94), "0.0"},
        {"\\ddraw.dll", MakeInt64(4, 2, 0, 95), "1.0"},
        {"\\ddraw.dll", MakeInt64(4, 3, 0, 1096), "2.0"},
        {"\\ddraw.dll", MakeInt64(4, 4, 0, 68), "3.0"},
        {"\\d3drg8x.dll", MakeInt64(4, 4, 0, 70), "3.0a"},
        {"\\d3drg8x.dll", MakeInt64(4, 4, 0, 69), "0.0"},
        {"\\ddraw.dll", MakeInt64(4, 5, 0, 155), "5.0"},
        {"\\ddraw.dll", MakeInt64(4, 6, 0, 318), "6.0"},
        {"\\ddraw.dll", MakeInt64(4, 6, 0, 436), "6.1"},
        {"\\dplayx.dll", MakeInt64(4, 6, 3, 518), "6.1a"},
        {"\\ddraw.dll", MakeInt64(4, 7, 0, 700), "7.0"},
        {"\\dinput.dll", MakeInt64(4, 7, 0, 716), "7.0a"},
        {"\\ddraw.dll", MakeInt64(4, 8, 0, 400), "8.0"},
        {"\\ddraw.dll", MakeInt64(5, 1, 2258, 400), "8.0"},
        {"\\ddraw.dll", MakeInt64(5, 1, 2258, 399),
         "7.0"},  // a 5.x file passes every plain 4.x row
        {"\\d3d8.dll", MakeInt64(4, 8, 1, 881), "8.1"},
        {"\\d3d8.dll", MakeInt64(5, 1, 2600, 881), "8.1"},
        {"\\d3d8.dll", MakeInt64(5, 1, 2600, 880), "0.0"},
        {"\\d3d8.dll", MakeInt64(4, 9, 0, 0), "8.1a"},  // past both first-part-4 thresholds
        {"\\d3d8.dll", MakeInt64(5, 1, 2600, 901), "8.1a"},
        {"\\d3d8.dll", MakeInt64(6, 0, 0, 0), "0.0"},  // neither first part 4 nor 5
        {"\\mpg2splt.ax", MakeInt64(6, 3, 1, 885), "8.1b"},
        {"\\dpnet.dll", MakeInt64(4, 9, 0, 134), "8.2"},
        {"\\dpnet.dll", MakeInt64(5, 2, 3677, 134), "8.2"},
        {"\\dpnet.dll", MakeInt64(5, 2, 3677, 133), "0.0"},
        {"\\d3d9.dll", 0, "9.0"},
    };
    // Each row gets fresh TableFiles, so only that row's file is found.
    for (const auto& row : rows) {
        TableFiles files;
        files.versions[row.file] = row.version;
        EXPECT_EQ(FileAnswer(files), row.answer) << row.file << " " << std::hex << row.version;
    }
}

TEST(GetDXVersion, FileTableLastMatchWins) {
    TableFiles files;
    // dinput.dll alone would give 7.0a, but ddraw.dll's 8.0 comes from a later row and wins.
    files.versions["\\ddraw.dll"] = MakeInt64(4, 8, 0, 400);   // 8.0 on its own
    files.versions["\\dinput.dll"] = MakeInt64(4, 7, 0, 716);  // 7.0a, an earlier row
    EXPECT_EQ(FileAnswer(files), "8.0");
    // Adding a later file moves the answer again: 8.1b, then 9.0 once d3d9.dll is present.
    files.versions["\\mpg2splt.ax"] = MakeInt64(6, 3, 1, 885);
    EXPECT_EQ(FileAnswer(files), "8.1b");
    files.versions["\\d3d9.dll"] = MakeInt64(5, 3, 0, 0);
    EXPECT_EQ(FileAnswer(files), "9.0");
    // Every file is looked for in the system directory, in table order.
    ASSERT_FALSE(files.asked.empty());
    EXPECT_EQ(files.asked.front(), "C:\\WINDOWS\\system32\\ddraw.dll");
    EXPECT_EQ(files.asked.back(), "C:\\WINDOWS\\system32\\d3d9.dll");
}

TEST(GetDXVersion, FileVersionArguments) {
    TableFiles files;
    files.versions["\\d3d9.dll"] = MakeInt64(5, 3, 2600, 2180);
    std::uint64_t version = 0;
    // A null path or a null version output gives E_INVALIDARG; an unknown file gives E_FAIL.
    EXPECT_EQ(GetFileVersion(files, nullptr, &version), E_INVALIDARG);
    EXPECT_EQ(GetFileVersion(files, "x\\d3d9.dll", nullptr), E_INVALIDARG);
    EXPECT_EQ(GetFileVersion(files, "x\\nothing.dll", &version), E_FAIL);
    ASSERT_EQ(GetFileVersion(files, "x\\d3d9.dll", &version), S_OK);
    EXPECT_EQ(version, MakeInt64(5, 3, 2600, 2180));
}

TEST(GetDXVersion, ThisSystemAnswersThroughTheGraphicsLayer) {
    // With a graphics layer the answer is the version it stands in for; without one there
    // is nothing to go on and the answer is 0.0, which the start-up refuses.
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    // The interface is released at once; only whether one could be created matters.
    const bool haveGraphics = d3d != nullptr;
    if (d3d) d3d->Release();
    DWORD number = 1;
    char text[10];
    // This overload looks at the running system instead of the test sources; with a graphics layer
    // it gives 0x90003 and "9.0c".
    ASSERT_EQ(GetDXVersion(&number, text, sizeof text), S_OK);
    EXPECT_EQ(number, haveGraphics ? 0x90003u : 0u);
    EXPECT_STREQ(text, haveGraphics ? "9.0c" : "0.0");
}
