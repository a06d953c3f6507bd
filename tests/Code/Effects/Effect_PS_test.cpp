// The particle effect on the headless device: a particle's sprite, two passes for two
// renders at one time, and what happens when its program fails.

#include "Code/Effects/Effect_PS.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Content/Particles/ParticleAssembler.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

std::vector<std::uint8_t> Assemble(const std::string& source) {
    const AssemblyResult result = AssembleParticleProgram(source, "test");
    for (const std::string& error : result.errors) ADD_FAILURE() << error;
    return result.bytes;
}

Effect_PS* MakeEffect(const std::vector<std::uint8_t>& program) {
    return new Effect_PS("particle.bmp", "effect_particle_1", program.data(), program.size());
}

int Brightness(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }

// One white particle at the origin; on each pass it spawns a dark child that lives on.
const char* const kOneWhiteParticle = R"(
.type child
.init
    end
.heartbeat
    end
.type top
.init
    end
.heartbeat
    pushc 1
    popr red
    pushc 1
    popr green
    pushc 1
    popr blue
    pushc 1
    pushc child
    spawn
    end
)";

}  // namespace

TEST(ParticleEffect, ParticleAtTheOriginIsAGlowAbout26TexelsWide) {
    const auto program = Assemble(kOneWhiteParticle);
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(MakeEffect(program)), S_OK);
    ASSERT_EQ(runner.Refresh(0.5f), S_OK);
    ArgbImage image;
    ASSERT_EQ(runner.ReadTexture(&image), S_OK);
    // 256 / 10 = 25.6 texels across, centred on the middle of the target.
    EXPECT_GT(Brightness(image.At(128, 128)), 150) << "bright in the middle";
    EXPECT_GT(Brightness(image.At(128 + 5, 128)), 20) << "glowing near it";
    EXPECT_EQ(Brightness(image.At(128 + 14, 128)), 0) << "nothing past half the sprite";
    EXPECT_EQ(Brightness(image.At(128, 128 + 14)), 0);
    EXPECT_EQ(Brightness(image.At(10, 10)), 0) << "cleared to black";
}

TEST(ParticleEffect, EachRenderRunsAPassEvenAtTheSameTime) {
    const auto program = Assemble(kOneWhiteParticle);
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(MakeEffect(program)), S_OK);
    auto* effect = static_cast<Effect_PS*>(runner.Effect());
    ASSERT_EQ(runner.Refresh(2.0f), S_OK);
    ASSERT_EQ(runner.Refresh(2.0f), S_OK);
    int children = 0;
    for (QXPE_particle* p = effect->m_pState->top->firstChild; p; p = p->next) ++children;
    EXPECT_EQ(children, 2) << "one birth per pass, two passes";
    EXPECT_EQ(effect->m_pState->top->r[7], 2.0f);
}

TEST(ParticleEffect, ProgramThatCannotStartFailsInit) {
    const auto program = Assemble(".type top\n.init\n    add\n    end\n.heartbeat\n    end\n");
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    EXPECT_EQ(runner.Start(MakeEffect(program)), E_FAIL) << "its init pops an empty stack";
    const std::vector<std::uint8_t> none;
    EXPECT_EQ(runner.Start(MakeEffect(none)), E_FAIL) << "no program at all";
}

TEST(ParticleEffect, FailedPassKeepsThePreviousPicture) {
    // The top particle glows on its first pass and fails on its second.
    const auto program = Assemble(R"(
.type top
.init
    pushc 1
    popr red
    pushc 1
    popr green
    pushc 1
    popr blue
    end
.heartbeat
    pushr r10
    pushc 0.5
    jlt broken          ; 0.5 < r10: not the first pass
    pushc 1
    popr r10
    end
broken:
    .byte 0xF6
)");
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(MakeEffect(program)), S_OK);
    ASSERT_EQ(runner.Refresh(0.1f), S_OK);
    EXPECT_EQ(runner.Refresh(0.2f), E_FAIL);
    ArgbImage image;
    ASSERT_EQ(runner.ReadTexture(&image), S_OK);
    EXPECT_GT(Brightness(image.At(128, 128)), 150) << "the picture of the last good pass";
}

TEST(ParticleEffect, StoredProgramsStartAndDrawMoreThanOneBatch) {
    // The tunnel has its 1050 stars from birth: three batches of points in one render.
    HRSRC item = FindResourceA(nullptr, "EFFECT4.BIN", "BYTECODE");
    ASSERT_NE(item, nullptr);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, item)));
    EffectRunner runner;
    ASSERT_EQ(runner.Open(), S_OK);
    ASSERT_EQ(runner.Start(new Effect_PS("particle.bmp", "effect_particle_1", bytes,
                                         SizeofResource(nullptr, item))),
              S_OK);
    ASSERT_EQ(runner.Refresh(0.0f), S_OK);
    ArgbImage image;
    ASSERT_EQ(runner.ReadTexture(&image), S_OK);
    // Stars all round the tunnel: every quadrant of the picture has some.
    int quadrants[4] = {0, 0, 0, 0};
    for (UINT y = 0; y < 256; ++y)
        for (UINT x = 0; x < 256; ++x)
            if (Brightness(image.At(x, y)) > 40) ++quadrants[(y / 128) * 2 + x / 128];
    for (int q : quadrants) EXPECT_GT(q, 50);
    EXPECT_TRUE(runner.Effect()->MatchesName("textures/museum/effect_particle_1"));
}
