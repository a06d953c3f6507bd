// The six shipped particle programs, assembled from their sources: each runs the whole show
// at 60 passes a second without a failure and with a bounded particle count, and survives a
// round trip through the disassembler.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Code/Core/qxParticleEngine.h"
#include "Content/Particles/ParticleAssembler.h"
#include "Content/Particles/ParticleDisassembler.h"
#include "Content/Particles/ProgramFile.h"
#include "Content/Particles/ProgramRun.h"

namespace {

std::vector<std::uint8_t> AssembleShipped(int n) {
    const char* root = std::getenv("HAVRENNA_SOURCE_DIR");
    if (!root) ADD_FAILURE() << "HAVRENNA_SOURCE_DIR is not set";
    const std::string path = std::string(root ? root : ".") + "/Content/Particles/programs/effect" + std::to_string(n) + ".qxpe";
    std::string source;
    EXPECT_TRUE(ReadWholeFile(path, source)) << path;
    const AssemblyResult result = AssembleParticleProgram(source, path);
    for (const std::string& e : result.errors) ADD_FAILURE() << e;
    return result.bytes;
}

}  // namespace

class ShippedParticleProgram : public ::testing::TestWithParam<int> {};

TEST_P(ShippedParticleProgram, RunsTheWholeShowWithABoundedCount) {
    // Upper bounds a little above each program's measured peak: a program that starts to
    // accumulate particles (a missed death) breaks them long before the engine's cap does.
    const int bounds[] = {260, 200, 1100, 6500, 310, 450};
    const int n = GetParam();
    const auto program = AssembleShipped(n);
    QXPE_SetRandomState(0);
    const ProgramRunReport report = RunParticleProgram(program, 320.0f, 60.0f);
    EXPECT_TRUE(report.ok) << report.error << " at " << report.failedAt << " s";
    EXPECT_EQ(report.passes, 320 * 60);
    EXPECT_LE(report.peak, bounds[n - 1]);
    EXPECT_GT(report.last, 1) << "still showing something at the end";
    std::printf("effect%d: %zu bytes, peak %d particles at %.2f s\n", n, program.size(), report.peak, report.peakAt);
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ShippedParticleProgram, ::testing::Range(1, 7));

TEST(ShippedParticlePrograms, DisassembleAndAssembleToTheSameBytes) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("effect" + std::to_string(n));
        const auto program = AssembleShipped(n);
        std::string text;
        ASSERT_TRUE(DisassembleParticleProgram(program, text));
        const AssemblyResult again = AssembleParticleProgram(text, "listing");
        ASSERT_TRUE(again.ok()) << again.errors[0];
        EXPECT_EQ(again.bytes, program);
    }
}
