// The Windows build takes the settings dialog and the icons through the resource compiler,
// from the script and .ico files make_dialog writes beside the store's binary items. What the
// resource compiler makes of them must be the store's items byte for byte, so the dialog and
// the icons are the same on every platform. Needs MinGW-w64's windres (skipped without it).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Content/Dialog/DialogScriptWriter.h"
#include "Content/Dialog/DialogTemplateWriter.h"
#include "Content/Dialog/IconWriter.h"
#include "Content/Dialog/LoaderDialog.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
const char kWindres[] = "x86_64-w64-mingw32-windres";

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// The numbered resources of a .res file, by (type, name); named ones are left out.
std::map<std::pair<int, int>, Bytes> ReadNumberedResources(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(file[at]) | std::uint32_t(file[at + 1]) << 8 |
               std::uint32_t(file[at + 2]) << 16 | std::uint32_t(file[at + 3]) << 24;
    };
    auto u16 = [&](std::size_t at) { return unsigned(file[at]) | unsigned(file[at + 1]) << 8; };
    std::map<std::pair<int, int>, Bytes> out;
    std::size_t at = 0;
    while (at + 8 <= file.size()) {
        const std::uint32_t dataSize = u32(at), headerSize = u32(at + 4);
        if (headerSize < 16 || at + headerSize + dataSize > file.size()) break;
        // Type and name: 0xFFFF and a number, or a zero-ended UTF-16 text.
        const bool numbered = u16(at + 8) == 0xFFFF && u16(at + 12) == 0xFFFF;
        if (numbered) {
            const auto begin = file.begin() + static_cast<std::ptrdiff_t>(at + headerSize);
            out[{int(u16(at + 10)), int(u16(at + 14))}] = Bytes(begin, begin + dataSize);
        }
        at += (headerSize + dataSize + 3) / 4 * 4;
    }
    return out;
}

}  // namespace

TEST(DialogResourceScript, CompilesToTheStoresDialogAndIcons) {
    if (std::system((std::string(kWindres) + " --version > /dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << kWindres << " is not installed";
    const auto dir = std::filesystem::temp_directory_path() / "havrenna_dialog_script_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    const std::vector<std::uint32_t> palette(16, 0x1FB5A8);
    art::Image small(16, 16), large(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) large.at(x, y) = art::Colour{1.0f, 0.5f, 0.0f, x < y ? 1.0f : 0.0f};
    const IconBytes icon16 = WriteIconImage(small, palette), icon32 = WriteIconImage(large, palette);

    // A caption with a quote and a backslash, which the script must carry through unchanged.
    DialogTemplate dialog = LoaderDialogTemplate();
    dialog.caption = "Say \"hi\" \\ bye";
    WriteFile(dir / "dialog.rc", WriteDialogScript(dialog, 135) + "101 ICON \"icon101.ico\"\n");
    WriteFile(dir / "icon101.ico", WriteIconFile({icon16, icon32}, {16, 32}));
    const std::string command = "cd \"" + dir.string() + "\" && " + kWindres +
                                " -i dialog.rc -O res -o dialog.res 2> windres.log";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "windres.log");

    const auto resources = ReadNumberedResources(dir / "dialog.res");
    const auto found = [&](int type, int name) {
        const auto it = resources.find({type, name});
        return it == resources.end() ? Bytes() : it->second;
    };
    EXPECT_EQ(found(5, 135), WriteDialogTemplate(dialog));
    EXPECT_EQ(found(3, 1), icon16);
    EXPECT_EQ(found(3, 2), icon32);
    // The group names its images by the ids the resource compiler gave them, as the store's does.
    EXPECT_EQ(found(14, 101), WriteIconGroup({{16, std::uint32_t(icon16.size()), 1},
                                              {32, std::uint32_t(icon32.size()), 2}}));
    std::filesystem::remove_all(dir);
}
