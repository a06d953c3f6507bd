// The show on OpenGL ES looks as it does on OpenGL core: ten moments spread over the show,
// each drawn after the same second of the show before it, agree pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Code/BSP/StillPlan.h"
#include "Tools/showrun/ShowRunner.h"

namespace {

constexpr float kMoments[] = {2.0f, 35.0f, 66.0f, 98.0f, 130.0f, 161.0f, 193.0f, 225.0f, 257.0f, 300.0f};
constexpr float kWarmupSeconds = 1.0f;

// The frames at kMoments, each drawn by the plan of a still of `capture`, with a warm-up of a
// second instead of three.
std::vector<ArgbImage> DrawMoments(GlDialect dialect) {
    ShowRunner show;
    ShowOptions options;
    options.dialect = dialect;
    std::vector<ArgbImage> frames;
    if (FAILED(show.Open(ShowFiles{}, options))) return frames;
    for (float at : kMoments) {
        const StillPlan plan = PlanStill(at, kWarmupSeconds);
        for (long i = 0; i < plan.warmupFrames; ++i) show.RenderFrame(plan.WarmupSeconds(i));
        ArgbImage frame;
        if (FAILED(show.RenderFrame(plan.at, &frame))) return {};
        frames.push_back(std::move(frame));
    }
    return frames;
}

struct Agreement {
    double shareWithin = 0;  // of pixels whose every colour channel is within the tolerance
    int largest = 0;         // the largest difference of a channel
};

Agreement Compare(const ArgbImage& a, const ArgbImage& b, int tolerance) {
    std::size_t close = 0;
    Agreement agreement;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>((a.pixels[i] >> shift) & 0xFFu) -
                          static_cast<int>((b.pixels[i] >> shift) & 0xFFu);
            worst = std::max(worst, d < 0 ? -d : d);
        }
        close += worst <= tolerance;
        agreement.largest = std::max(agreement.largest, worst);
    }
    agreement.shareWithin = static_cast<double>(close) / static_cast<double>(a.pixels.size());
    return agreement;
}

TEST(DialectPictures, TenMomentsOfTheShowAgreeOnEsAndCore) {
    if (const char* requested = std::getenv("HAVRENNA_GL"); requested && std::strcmp(requested, "es") == 0)
        GTEST_SKIP() << "draws both dialects itself; the core run covers it";
    const std::vector<ArgbImage> core = DrawMoments(GlDialect::Core);
    const std::vector<ArgbImage> es = DrawMoments(GlDialect::Es);
    ASSERT_EQ(core.size(), std::size(kMoments)) << "the show did not draw on core";
    ASSERT_EQ(es.size(), std::size(kMoments)) << "the show did not draw on ES";
    for (std::size_t i = 0; i < core.size(); ++i) {
        SCOPED_TRACE(kMoments[i]);
        ASSERT_EQ(core[i].pixels.size(), es[i].pixels.size());
        const Agreement agreement = Compare(core[i], es[i], 2);
        std::printf("at %5.1f s: %.3f %% of pixels within 2, largest difference %d\n", kMoments[i],
                    100.0 * agreement.shareWithin, agreement.largest);
        EXPECT_GE(agreement.shareWithin, 0.995);
    }
}

}  // namespace
