// The show on OpenGL ES looks as it does on OpenGL core: ten moments spread over the show,
// each drawn after the same second of the show before it, agree pixel by pixel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Tools/showrun/ShowRunner.h"

namespace {

constexpr float kMoments[] = {2.0f, 35.0f, 66.0f, 98.0f, 130.0f, 161.0f, 193.0f, 225.0f, 257.0f, 300.0f};
constexpr float kWarmupSeconds = 1.0f;
constexpr float kWarmupFps = 30.0f;

// The frames at kMoments, each after a second of the show at 30 frames a second (as a still
// of `capture` is drawn, with a shorter warm-up).
std::vector<ArgbImage> DrawMoments(GlDialect dialect) {
    ShowRunner show;
    ShowOptions options;
    options.dialect = dialect;
    std::vector<ArgbImage> frames;
    if (FAILED(show.Open(ShowFiles{}, options))) return frames;
    for (float at : kMoments) {
        for (int i = 0; i < static_cast<int>(kWarmupSeconds * kWarmupFps); ++i)
            show.RenderFrame(at - kWarmupSeconds + static_cast<float>(i) / kWarmupFps);
        ArgbImage frame;
        if (FAILED(show.RenderFrame(at, &frame))) return {};
        frames.push_back(std::move(frame));
    }
    return frames;
}

double ShareWithin(const ArgbImage& a, const ArgbImage& b, int tolerance) {
    std::size_t close = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        bool near = true;
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>((a.pixels[i] >> shift) & 0xFFu) -
                          static_cast<int>((b.pixels[i] >> shift) & 0xFFu);
            near = near && d <= tolerance && d >= -tolerance;
        }
        close += near;
    }
    return static_cast<double>(close) / static_cast<double>(a.pixels.size());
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
        EXPECT_GE(ShareWithin(core[i], es[i], 2), 0.995);
    }
}

}  // namespace
