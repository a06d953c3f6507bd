/*
 * Runs the bspinfo tool as a child process on a level freshly built by the level compiler, both on
 * the level as built and on damaged copies of it, and checks the exit status and printed text of
 * each run. The fixture builds the level inside a temporary directory named after the process id,
 * keeps the file's bytes in m_bytes so tests can alter copies, and removes the directory
 * afterwards.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

namespace {

struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs the command through the shell with stderr merged into stdout and reads all of the output.
// The status is the child's exit code, or -1 if popen failed or the child did not exit normally.
ToolRun Execute(const std::string& command) {
    ToolRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class BspInfo : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("bspinfo_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        m_level = (m_dir / "two_rooms.bsp").string();
        ASSERT_EQ(Execute(std::string(LEVELC_PATH) + " " + SAMPLE_LEVEL + " " + m_level + " --quiet").status, 0);
        std::ifstream in(m_level, std::ios::binary | std::ios::ate);
        // Opening at the end makes tellg give the file size; a failed open gives -1, which is
        // clamped to 0, so the buffer stays empty and the size check below fails.
        m_bytes.resize(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())));
        in.seekg(0);
        in.read(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
        ASSERT_GT(m_bytes.size(), 144u);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string WriteCopy(const std::string& name, const std::vector<char>& bytes) {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path m_dir;
    std::string m_level;
    std::vector<char> m_bytes;
};

}  // namespace

TEST_F(BspInfo, DescribesAGoodLevelAndRefusesDamagedOnes) {
    const ToolRun good = Execute(std::string(BSPINFO_PATH) + " " + m_level);
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_NE(good.output.find("IBSP version 46"), std::string::npos);
    EXPECT_NE(good.output.find("visibility"), std::string::npos);

    // Dropping the last 10 bytes must make the tool report a malformed file and exit with status
    // 1.
    std::vector<char> truncated(m_bytes.begin(), m_bytes.end() - 10);
    const ToolRun shortFile = Execute(std::string(BSPINFO_PATH) + " " + WriteCopy("short.bsp", truncated));
    EXPECT_EQ(shortFile.status, 1);
    EXPECT_NE(shortFile.output.find("malformed"), std::string::npos);

    // The first leaf-face entry pointing far past the faces.
    std::vector<char> bad = m_bytes;
    std::int32_t offset = 0;
    // Reads the 4-byte offset stored at byte 8 + 5 * 8 = 48, then overwrites the first 4-byte
    // value at that offset with 2^30.
    std::memcpy(&offset, &bad[8 + 5 * 8], 4);
    const std::int32_t huge = 1 << 30;
    std::memcpy(&bad[static_cast<size_t>(offset)], &huge, 4);
    const ToolRun badIndex = Execute(std::string(BSPINFO_PATH) + " " + WriteCopy("bad.bsp", bad));
    EXPECT_EQ(badIndex.status, 1);
    EXPECT_NE(badIndex.output.find("out of range"), std::string::npos) << badIndex.output;

    // With no argument the tool exits with status 2; a file that does not exist gives status 1.
    EXPECT_EQ(Execute(std::string(BSPINFO_PATH)).status, 2);
    EXPECT_EQ(Execute(std::string(BSPINFO_PATH) + " " + (m_dir / "missing.bsp").string()).status, 1);
}
