// Every test program checks, after its tests have run, that they released every headless
// device they made: a device left alive keeps the software renderer's worker threads
// running into the process's exit, where the sanitizer build's leak checker walks them.

#include <gtest/gtest.h>

#include "Platform/d3d9/GlContext.h"
#include "Platform/sdl/EglContext.h"

namespace {

class DevicesReleased : public ::testing::Environment {
public:
    void TearDown() override {
        EXPECT_EQ(LiveEglContexts(), 0) << "a test ended with a headless device (or its context) alive";
    }
};

[[maybe_unused]] ::testing::Environment* const kCheck = ::testing::AddGlobalTestEnvironment(new DevicesReleased);

}  // namespace
