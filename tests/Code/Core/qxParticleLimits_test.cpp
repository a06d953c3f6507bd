// Malformed and hostile particle programs: each is refused with -1 (or no state) and a clear
// message, never a crash, a read outside the program or a hang; the tree stays usable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code/Core/qxParticleEngine.h"
#include "tests/Code/Core/ParticleFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One type, no constants: its init code, then its heartbeat code.
Bytes OneType(const Bytes& init, const Bytes& heartbeat) {
    Bytes program = {0, 1, 6, 0, static_cast<std::uint8_t>(6 + init.size()), 0};
    program.insert(program.end(), init.begin(), init.end());
    program.insert(program.end(), heartbeat.begin(), heartbeat.end());
    return program;
}

struct Refusal {
    const char* what;
    Bytes program;
    bool failsAtCreation;  // else the first heartbeat pass fails
    const char* message;   // part of the engine's last error
};

constexpr std::uint8_t END = 0xFD, DIE = 0xFF, ADD = 0xF8, SPAWN = 0xFE, RAND = 0xF0;
constexpr std::uint8_t PUSHR0 = 0x01, PUSHP0 = 0x00, PUSHC0 = 0x02, JMP = 0x04, JGT = 0x06;

Bytes Pushes(int n) { return Bytes(static_cast<std::size_t>(n), PUSHR0); }

}  // namespace

TEST(ParticleLimits, EveryClassOfMalformedProgramIsRefused) {
    Bytes nine = Pushes(9);
    nine.push_back(END);
    const Refusal cases[] = {
        {"empty program", {}, true, "empty"},
        {"constants cut off", {3, 0, 0, 0, 0}, true, "constants"},
        {"no types", {0, 0}, true, "no particle types"},
        {"type table cut off", {0, 2, 6, 0, 6, 0, 7}, true, "type"},
        {"entry past the end", {0, 1, 200, 0, 6, 0, END}, true, "past the end"},
        {"code runs off the end", OneType({PUSHR0}, {}), true, "past the end"},
        {"parent register without a parent", OneType({PUSHP0, END}, {END}), true, "without a parent"},
        {"stack overflow", OneType(nine, {END}), true, "overflow"},
        {"stack underflow", OneType({ADD, END}, {END}), true, "underflow"},
        {"unary on an empty stack", OneType({0xF1, END}, {END}), true, "underflow"},
        {"constant index at N", OneType({PUSHC0, END}, {END}), true, "constant"},
        {"invalid operand form", OneType({0x0D, END}, {END}), true, "invalid opcode"},
        {"invalid operation F6", OneType({0xF6}, {END}), true, "invalid opcode"},
        {"invalid operation F7", OneType({0xF7}, {END}), true, "invalid opcode"},
        {"invalid operation FB", OneType({0xFB}, {END}), true, "invalid opcode"},
        {"jump of 0", OneType({JMP, 0}, {END}), true, "budget"},
        {"backward loop", OneType({RAND, 0xF3 /* sqrt */, 0x03 /* popr r0 */, JMP, 0xFD}, {END}), true, "budget"},
        {"comparison jump of 0", OneType({PUSHR0, RAND, JGT, 0}, {END}), true, "underflow"},
        {"jump past the program", OneType({JMP, 100}, {END}), true, "outside the program"},
        {"jump before the program", OneType({JMP, 0x80}, {END}), true, "outside the program"},
        {"jump without its offset", OneType({JMP}, {}), true, "offset byte"},
        {"top init ends with DIE", OneType({DIE}, {END}), true, "DIE"},
        {"heartbeat runs off the end", OneType({END}, {RAND}), false, "past the end"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        QXPE_state* state = QXPE_CreateState(c.program.data(), c.program.size());
        if (c.failsAtCreation) {
            EXPECT_EQ(state, nullptr);
        } else {
            ASSERT_NE(state, nullptr) << QXPE_LastError();
            EXPECT_EQ(QXPE_HeartBeat(state, 0.5f), -1);
        }
        EXPECT_NE(std::string(QXPE_LastError()).find(c.message), std::string::npos) << QXPE_LastError();
        QXPE_FreeState(state);
    }
}

TEST(ParticleLimits, SpawnFailuresEndTheRoutine) {
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"type past the last", R"(
.type top
.init
    pushc 1
    pushc 1
    spawn
    end
.heartbeat
    end
)", "type"},
        {"NaN type", R"(
.type top
.init
    pushc 1
    pushc 0
    pushc 0
    div
    spawn
    end
.heartbeat
    end
)", "type"},
        {"child init ends with DIE", R"(
.type child
.init
    die
.heartbeat
    end
.type top
.init
    pushc 1
    pushc child
    spawn
    end
.heartbeat
    end
)", "DIE"},
        {"init that spawns its own type", R"(
.type top
.init
    pushc 1
    pushc top
    spawn
    end
.heartbeat
    end
)", "nested"},
        {"a thousand births in every init of a chain", R"(
.type chain
.init
    pushc 1000
    pushc chain
    spawn
    end
.heartbeat
    end
.type top
.init
    pushc 1000
    pushc chain
    spawn
    end
.heartbeat
    end
)", "nested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes program = Assemble(c.source);
        QXPE_state* state = QXPE_CreateState(program.data(), program.size());
        EXPECT_EQ(state, nullptr);
        EXPECT_NE(std::string(QXPE_LastError()).find(c.message), std::string::npos) << QXPE_LastError();
        QXPE_FreeState(state);
    }
}

TEST(ParticleLimits, RunawayGrowthStopsAtTheCapAndTheDeepTreeStillWalksAndFrees) {
    // Every newborn spawns a child in its first heartbeat, which runs in the same pass: one
    // pass would never end. It stops at the particle cap, leaving a chain as deep as the cap,
    // which the next pass walks (and fails on again) without recursion.
    Engine engine(R"(
.type link
.init
    end
.heartbeat
    pushc 1
    pushc link
    spawn
    end
)");
    ASSERT_NE(engine.state, nullptr);
    EXPECT_EQ(QXPE_HeartBeat(engine.state, 0.1f), -1);
    EXPECT_NE(std::string(QXPE_LastError()).find("more than"), std::string::npos) << QXPE_LastError();
    EXPECT_EQ(engine.state->recordCount, kQXPE_MaxParticles);
    int depth = 0;
    for (QXPE_particle* p = engine.state->top; p; p = p->firstChild) ++depth;
    EXPECT_EQ(depth, static_cast<int>(kQXPE_MaxParticles));
    EXPECT_EQ(QXPE_HeartBeat(engine.state, 0.2f), -1);
}

TEST(ParticleLimits, AWideSpawnEveryPassIsCutOffByThePassBudget) {
    // A thousand children a pass, each spawning a thousand more in its heartbeat, never
    // reaches the end of one pass: the cap or the budget ends it, and the next pass too.
    Engine engine(R"(
.type burst
.init
    end
.heartbeat
    pushc 1000
    pushc burst
    spawn
    end
)");
    ASSERT_NE(engine.state, nullptr);
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(QXPE_HeartBeat(engine.state, 0.1f * pass), -1);
    EXPECT_LE(engine.state->recordCount, kQXPE_MaxParticles);
}
