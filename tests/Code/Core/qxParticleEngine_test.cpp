// The particle engine: births, deaths and orphans in the heartbeat pass, the shared random
// generator, vertex colours, and the limits that keep any program from crashing or hanging.

#include "Code/Core/qxParticleEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/Code/Core/ParticleFixture.h"

namespace {

// A leaf type that only lives, counting its heartbeats in r12 and taking its parent's r11
// as its identity in r10.
const char* const kLeaf = R"(
.type leaf
.init
    pushp r11
    popr r10
    end
.heartbeat
    pushr r12
    pushc 1
    add
    popr r12
    end
)";

// `count` spawned by the top particle's init, whatever it is: the top counts as one.
std::string SpawnAtBirth(const std::string& count) {
    return std::string(kLeaf) + R"(
.type top
.init
    )" + count + R"(
    pushc leaf
    spawn
    end
.heartbeat
    end
)";
}

}  // namespace

TEST(ParticleSpawn, CountsRoundToNearestEvenAndOnlyOneToAThousandSpawn) {
    struct Case {
        const char* count;
        int children;
    };
    const Case cases[] = {
        {"pushc 1000", 1000}, {"pushc 1001", 0},  {"pushc 2.5", 2}, {"pushc 3.5", 4},  {"pushc 0.4", 0},
        {"pushc 0.5", 0},     {"pushc 1000.4", 1000}, {"pushc -3", 0}, {"pushc 0\npushc 0\ndiv", 0},  // NaN
        {"pushc 1\npushc 0\ndiv", 0},                                                                  // +inf
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Engine engine(SpawnAtBirth(c.count));
        ASSERT_NE(engine.state, nullptr) << QXPE_LastError();
        EXPECT_EQ(Siblings(engine.state->top->firstChild).size(), static_cast<std::size_t>(c.children));
        EXPECT_EQ(QXPE_HeartBeat(engine.state, 0.1f), 1 + c.children);
    }
}

TEST(ParticleSpawn, NewRecordsStartClearedWithTimeInR7EvenWhenReused) {
    // Each child writes r20 and dies on its first heartbeat; the next pass's children reuse
    // the records from the free list and must not see the old r20.
    Engine engine(R"(
.type child
.init
    pushr r20
    popr r21
    pushc 7
    popr r20
    end
.heartbeat
    die
.type top
.init
    end
.heartbeat
    pushc 3
    pushc child
    spawn
    end
)");
    ASSERT_NE(engine.state, nullptr);
    EXPECT_EQ(QXPE_HeartBeat(engine.state, 1.0f), 1) << "the children die in the pass they were born in";
    EXPECT_EQ(engine.state->recordCount, 4u);
    EXPECT_EQ(QXPE_HeartBeat(engine.state, 2.5f), 1);
    EXPECT_EQ(engine.state->recordCount, 4u) << "records are recycled, none allocated";
    EXPECT_EQ(engine.state->top->r[9], 6.0f) << "each death raises the parent's r9";
    EXPECT_EQ(engine.state->top->r[7], 2.5f);
    for (QXPE_particle* p = engine.state->freeList; p; p = p->next) {
        EXPECT_EQ(p->r[21], 0.0f) << "a reused record starts cleared";
        EXPECT_EQ(p->r[7], 2.5f) << "the init ran with the pass's time";
    }
}

TEST(ParticleHeartBeat, DyingParentHandsItsChildrenInOrderToItsOwnParentInTheSamePass) {
    // The top spawns x, the parent and y (identities 1, 2, 3; listed newest first: y, parent,
    // x); the parent spawns three leaves 101, 102, 103 and dies on its first heartbeat.
    Engine engine(std::string(kLeaf) + R"(
.type parent
.init
    pushc 100
    popr r11
    pushc 3
    popr r22
again:
    pushr r22
    pushc 0.5
    jgt done            ; 0.5 > left to spawn
    pushr r11
    pushc 1
    add
    popr r11
    pushc 1
    pushc leaf
    spawn
    pushr r22
    pushc 1
    sub
    popr r22
    jmp again
done:
    end
.heartbeat
    die
.type top
.init
    pushc 1
    popr r11
    pushc 1
    pushc leaf
    spawn
    pushc 2
    popr r11
    pushc 1
    pushc parent
    spawn
    pushc 3
    popr r11
    pushc 1
    pushc leaf
    spawn
    end
.heartbeat
    end
)");
    ASSERT_NE(engine.state, nullptr) << QXPE_LastError();
    QXPE_particle* top = engine.state->top;
    ASSERT_EQ(Siblings(top->firstChild).size(), 3u);

    EXPECT_EQ(QXPE_HeartBeat(engine.state, 1.0f), 6) << "the top, x, y and the three orphans";
    const auto children = Siblings(top->firstChild);
    ASSERT_EQ(children.size(), 5u);
    const float identities[] = {3, 103, 102, 101, 1};
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[i]->r[10], identities[i]) << "orphans take the dead one's place, in their order";
        EXPECT_EQ(children[i]->parent, top);
        EXPECT_EQ(children[i]->r[12], 1.0f) << "every leaf had exactly one heartbeat in the pass";
        EXPECT_EQ(children[i]->r[8], children[i]->r[10] > 100 ? 1.0f : 0.0f) << "r8 marks the orphans";
    }
    EXPECT_EQ(top->r[9], 1.0f) << "the dead parent's parent counts the death";
    EXPECT_EQ(children.back()->next, nullptr);
    EXPECT_EQ(QXPE_HeartBeat(engine.state, 2.0f), 6);
}

TEST(ParticleHeartBeat, TopParticleDyingMakesItsChildrenTopParticlesAndTheListHeadFollows) {
    // The top spawns leaves 1 and 2 and dies; on the next pass the first top particle (2)
    // dies as well, so the head of the top list moves twice.
    Engine engine(R"(
.type leaf
.init
    pushp r11
    popr r10
    end
.heartbeat
    pushr r12
    pushc 1
    add
    popr r12
    pushr r12
    pushc 1.5
    jgt live            ; 1.5 > heartbeats
    pushr r10
    pushc 1.5
    jgt live            ; 1.5 > identity
    die
live:
    end
.type top
.init
    pushc 1
    popr r11
    pushc 1
    pushc leaf
    spawn
    pushc 2
    popr r11
    pushc 1
    pushc leaf
    spawn
    end
.heartbeat
    die
)");
    ASSERT_NE(engine.state, nullptr) << QXPE_LastError();
    EXPECT_EQ(QXPE_HeartBeat(engine.state, 1.0f), 2);
    auto tops = Siblings(engine.state->top);
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_EQ(tops[0]->r[10], 2.0f);
    EXPECT_EQ(tops[1]->r[10], 1.0f);
    for (QXPE_particle* p : tops) {
        EXPECT_EQ(p->parent, nullptr);
        EXPECT_EQ(p->r[8], 1.0f);
    }
    EXPECT_EQ(QXPE_HeartBeat(engine.state, 2.0f), 1);
    tops = Siblings(engine.state->top);
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_EQ(tops[0]->r[10], 1.0f);
    EXPECT_EQ(QXPE_HeartBeat(engine.state, 3.0f), 1);
}

TEST(ParticleHeartBeat, PassThatFailsAfterTheFirstTopParticleDiedLeavesTheTreeConsistent) {
    // The top dies, its two orphans become the top list; the second orphan's heartbeat then
    // fails. The list head must already point at the orphans, not at the freed record.
    Engine engine(R"(
.type good
.init
    end
.heartbeat
    end
.type bad
.init
    end
.heartbeat
    .byte 0x05
.type top
.init
    pushc 1
    pushc bad
    spawn
    pushc 1
    pushc good
    spawn
    end
.heartbeat
    die
)");
    ASSERT_NE(engine.state, nullptr) << QXPE_LastError();
    EXPECT_EQ(QXPE_HeartBeat(engine.state, 1.0f), -1);
    EXPECT_NE(std::string(QXPE_LastError()).find("invalid opcode"), std::string::npos) << QXPE_LastError();
    const auto tops = Siblings(engine.state->top);
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_EQ(tops[0]->type, 0);
    EXPECT_EQ(tops[1]->type, 1);
    EXPECT_EQ(engine.state->freeList->type, 2) << "the dead top is on the free list only";
    EXPECT_EQ(engine.state->freeList->next, nullptr);
    EXPECT_EQ(QXPE_HeartBeat(engine.state, 2.0f), -1) << "the next pass fails the same clean way";
}

TEST(ParticleRandom, OneSequenceSharedByEveryState) {
    const char* const source = R"(
.type top
.init
    end
.heartbeat
    rand
    popr r10
    end
)";
    Engine a(source), b(source);
    ASSERT_NE(a.state, nullptr);
    ASSERT_NE(b.state, nullptr);
    QXPE_SetRandomState(0);
    ASSERT_EQ(QXPE_HeartBeat(b.state, 0.0f), 1);
    EXPECT_NEAR(b.state->top->r[10], 0.472136f, 1e-6f) << "the first value, whichever state draws it";
    ASSERT_EQ(QXPE_HeartBeat(a.state, 0.0f), 1);
    EXPECT_NEAR(a.state->top->r[10], 0.557134f, 1e-6f);
    ASSERT_EQ(QXPE_HeartBeat(b.state, 0.0f), 1);
    EXPECT_NEAR(b.state->top->r[10], 0.360932f, 1e-6f);

    // The state just before 0x80000000, the one value that reads as exactly 1.0.
    std::uint32_t inverse = 1664525u;
    for (int i = 0; i < 5; ++i) inverse *= 2u - 1664525u * inverse;
    QXPE_SetRandomState((0x80000000u - 1013904223u) * inverse);
    EXPECT_EQ(QXPE_Random(), 1.0f);
}

TEST(ParticleVertex, ChannelsAreTruncatedTo255ThsAndKeepTheLowEightBits) {
    struct Case {
        float value;
        std::uint32_t channel;
    };
    const Case cases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0},      {1.5f, 126},      {-0.5f, 129},
                          {NAN, 0},    {INFINITY, 0}, {-INFINITY, 0}, {1e30f, 0}, {-1e30f, 0}};
    for (const Case& c : cases) EXPECT_EQ(QXPE_ColorChannel(c.value), c.channel) << c.value;

    QXPE_particle p{};
    p.r[0] = 1.0f, p.r[1] = -2.0f, p.r[2] = 3.5f;
    p.r[3] = 1.0f, p.r[4] = 0.5f, p.r[5] = 0.0f, p.r[6] = 1.0f;
    const QXPE_vertex v = QXPE_MakeVertex(p);
    EXPECT_EQ(v.color, 0xFF7F00FFu) << "A, R, G, B from r3, r4, r5, r6";
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 3.5f);
    static_assert(sizeof(QXPE_vertex) == 16);
}
