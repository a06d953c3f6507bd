
/*
 * Checks that GetModuleFileNameA on the running program gives a path rooted at a slash that names
 * the test executable, and that the returned length equals the string's length.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

TEST(Module, FileNameIsTheRunningExecutableCutToTheBuffer) {
    char path[4096];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    const std::string full(path);
    EXPECT_EQ(full.size(), length);
    EXPECT_EQ(full.front(), '/');
    EXPECT_NE(full.find("platform_system_tests"), std::string::npos) << full;

    // A five-byte buffer takes four characters plus the terminator, so the call returns 4 rather
    // than the full length, while a zero size or a null buffer returns 0.
    char small[5];
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 4u);
    EXPECT_EQ(std::string(small), full.substr(0, 4));
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, 0), 0u);
    EXPECT_EQ(GetModuleFileNameA(nullptr, nullptr, 10), 0u);
}
