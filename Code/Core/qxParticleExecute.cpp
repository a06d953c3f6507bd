// The particle engine's interpreter: runs one routine of one particle on the program bytes in
// place. Every read is checked against the program's length, and every run is charged to
// two instruction budgets (its own and the pass's), so a loop that never ends fails instead.

#include <cmath>
#include <cstring>

#include "Code/Core/qxParticleEngine.h"
#include "Code/Core/qxParticleFailure.h"
#include "Code/Core/qxParticleOpcodes.h"

using namespace qxpe;

namespace {

// Little-endian: the bytes 0x34, 0x12 give 0x1234. The caller must ensure both bytes lie inside
// the program.
std::uint16_t ReadU16(const BYTE* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

// Runs one routine of one particle. The operand stack, its depth and the pass budget live in the
// shared state, so a spawned child's init continues on the same stack, while pc_ belongs to each
// run.
class Interpreter {
public:
    Interpreter(QXPE_state* state, QXPE_particle* particle, float time)
        : s_(state), p_(particle), time_(time) {}

    int Run(std::size_t pc);

private:
    bool Push(float value) {
        if (s_->stackDepth >= kStackDepth) return Fail("stack overflow (more than 8 values)");
        s_->stack[s_->stackDepth++] = value;
        return true;
    }
    bool Pop(float& value) {
        if (s_->stackDepth <= 0) return Fail("stack underflow");
        value = s_->stack[--s_->stackDepth];
        return true;
    }
    // Returns false so every helper can end with return Fail(...). The message names pc_ as it
    // stands, so callers that already advanced it step back first.
    bool Fail(const char* what) {
        QXPE_Fail("QXPE_Execute: %s at offset %zu (type %d)", what, pc_, p_->type);
        return false;
    }
    // The offset byte of a jump, or nothing when the program ends before it.
    bool JumpOffset(std::uint8_t& offset) {
        // The offset is the byte after the opcode, so a jump needs two bytes left in the program.
        if (pc_ + 1 >= s_->programSize) return Fail("jump without its offset byte");
        offset = s_->program[pc_ + 1];
        return true;
    }
    // Only checks that the target lies inside the program; Run checks pc_ again before every read.
    bool JumpTo(long long target) {
        if (target < 0 || static_cast<unsigned long long>(target) >= s_->programSize)
            return Fail("jump outside the program");
        pc_ = static_cast<std::size_t>(target);
        return true;
    }
    bool OperandInstruction(std::uint8_t opcode);
    bool Unary(float (*f)(float));
    bool Binary(std::uint8_t op);
    // False when the routine must fail.
    bool Spawn();

    QXPE_state* s_;
    QXPE_particle* p_;
    float time_;
    std::size_t pc_ = 0;
};

bool Interpreter::OperandInstruction(std::uint8_t opcode) {
    // The index is the upper five bits, at most 29 for opcodes below 0xF0 (0xEF >> 3 = 29), so it
    // always fits the 30 registers.
    const int i = IndexOf(opcode);
    switch (FormOf(opcode)) {
        case kPushParent:
            if (!p_->parent) return Fail("PUSHP in a particle without a parent");
            ++pc_;
            return Push(p_->parent->r[i]);
        case kPushRegister:
            ++pc_;
            return Push(p_->r[i]);
        case kPushConstant: {
            // Constant i is a four-byte float at 1 + 4i, right after the count byte. ReadHeader
            // checked that all N fit in the program, so this copy stays inside it.
            if (i >= s_->constantCount) return Fail("PUSHC of a constant the program does not have");
            float value;
            std::memcpy(&value, s_->program + 1 + 4 * i, sizeof value);
            ++pc_;
            return Push(value);
        }
        case kPopRegister: {
            float value;
            if (!Pop(value)) return false;
            p_->r[i] = value;
            ++pc_;
            return true;
        }
        case kJump: {
            std::uint8_t offset;
            if (!JumpOffset(offset)) return false;
            // The target is relative to the jump's own opcode. 0xFE as int8_t is -2 and jumps back
            // two bytes; 0x00 jumps to itself until a budget is spent.
            return JumpTo(static_cast<long long>(pc_) + static_cast<std::int8_t>(offset));
        }
        case kJumpGreater:
        case kJumpLess: {
            std::uint8_t offset;
            float a, b;
            // b is the value pushed last and a the one before. The jump is taken when b > a (JGT)
            // or b < a (JLT).
            if (!JumpOffset(offset) || !Pop(b) || !Pop(a)) return false;
            const bool taken = FormOf(opcode) == kJumpGreater ? b > a : b < a;
            // An unsigned offset can only go forward from the opcode; not taken steps past the
            // two-byte instruction.
            return JumpTo(static_cast<long long>(pc_) + (taken ? offset : 2));
        }
        case kInvalidForm:
            break;
    }
    return Fail("invalid opcode");
}

// Changes the top value in place, so the stack depth stays the same.
bool Interpreter::Unary(float (*f)(float)) {
    if (s_->stackDepth <= 0) return Fail("stack underflow");
    float& top = s_->stack[s_->stackDepth - 1];
    top = f(top);
    ++pc_;
    return true;
}

bool Interpreter::Binary(std::uint8_t op) {
    float a, b;
    // The top is the right operand: pushing 6, then 3, then DIV gives 2.
    if (!Pop(b) || !Pop(a)) return false;
    float result = 0.0f;
    switch (op) {
        case kAdd: result = a + b; break;
        case kSub: result = a - b; break;
        case kDiv: result = a / b; break;
        // Run sends only the four arithmetic opcodes here, so only kMul reaches the default.
        default: result = a * b; break;
    }
    ++pc_;
    return Push(result);
}

bool Interpreter::Spawn() {
    float type, count;
    // The type is on top, so a program pushes the count first and the type second.
    if (!Pop(type) || !Pop(count)) return false;
    ++pc_;
    // Rounded to the nearest integer, ties to even; NaN fails every test and creates none.
    const float n = std::nearbyint(count);
    // A rounded count outside 1..1000 creates nothing and the routine goes on. For example, 0.4 or
    // 1001 create nothing, and 2.5 rounds to 2.
    if (!(n > 0.0f && n <= static_cast<float>(kMaxSpawnCount))) return true;
    const float t = std::nearbyint(type);
    if (!(t >= 0.0f && t < static_cast<float>(s_->typeCount))) {
        // Steps pc_ back to the SPAWN opcode so the failure message names its offset.
        pc_ -= 1;
        return Fail("SPAWN of a type the program does not have");
    }
    const int births = static_cast<int>(n);
    for (int k = 0; k < births; ++k) {
        // Each birth costs one instruction from the pass budget, which bounds how many children a
        // pass can create.
        if (--s_->passBudget < 0) {
            pc_ -= 1;
            return Fail("the pass's instruction budget is spent");
        }
        QXPE_particle* child = QXPE_NewParticle(s_, static_cast<int>(t), p_);
        // QXPE_NewParticle has already reported why no record was taken.
        if (!child) return false;
        // The child's init runs at once, nested on the same stack; QXPE_Execute raises the nesting
        // count.
        const int result = QXPE_Execute(s_, QXPE_INIT, child, time_);
        if (result == 1) {
            pc_ -= 1;
            return Fail("a spawned particle's init routine ended with DIE");
        }
        if (result != 0) return false;
    }
    return true;
}

int Interpreter::Run(std::size_t entry) {
    pc_ = entry;
    // Three checks come before each opcode is read: pc_ is inside the program, the run's own
    // budget remains, and the pass budget remains. The pass budget also covers nested runs.
    for (long budget = kQXPE_RunBudget;; --budget) {
        bool ok = true;
        if (pc_ >= s_->programSize)
            ok = Fail("the routine runs past the end of the program");
        else if (budget <= 0)
            ok = Fail("the routine's instruction budget is spent");
        else if (--s_->passBudget < 0)
            ok = Fail("the pass's instruction budget is spent");
        if (!ok) return -1;
        const std::uint8_t op = s_->program[pc_];
        if (op < kFirstOperation) {
            ok = OperandInstruction(op);
        } else {
            switch (op) {
                case kRand: ++pc_; ok = Push(QXPE_Random()); break;
                case kCos: ok = Unary([](float x) { return std::cos(x); }); break;
                case kSin: ok = Unary([](float x) { return std::sin(x); }); break;
                case kSqrt: ok = Unary([](float x) { return std::sqrt(x); }); break;
                case kAbs: ok = Unary([](float x) { return std::fabs(x); }); break;
                case kNeg: ok = Unary([](float x) { return -x; }); break;
                case kAdd:
                case kSub:
                case kDiv:
                case kMul: ok = Binary(op); break;
                case kEnd: return 0;
                case kSpawn: ok = Spawn(); break;
                case kDie:
                    // DIE only raises the parent's r9 and returns 1; unlinking the particle is
                    // left to the tree walk that called it.
                    if (p_->parent) p_->parent->r[kRegDeadChildren] += 1.0f;
                    return 1;
                default: ok = Fail("invalid opcode"); break;
            }
        }
        if (!ok) return -1;
    }
}

}  // namespace

int QXPE_Execute(QXPE_state* state, int routine, QXPE_particle* particle, float time) {
    // A type outside 0..M-1 would index past the entry table, so it fails before any read.
    if (particle->type < 0 || particle->type >= state->typeCount)
        return QXPE_Fail("QXPE_Execute: particle of type %d outside the program's %d types", particle->type,
                         state->typeCount);
    // Bounds chains of spawns, since each spawned init runs inside its parent's run.
    if (state->nesting >= kQXPE_MaxNesting)
        return QXPE_Fail("QXPE_Execute: init routines nested deeper than %d (a type that spawns itself?)",
                         kQXPE_MaxNesting);
    // Each run from the pass starts on an empty stack; a spawned init runs on top of its parent's.
    if (state->nesting == 0) state->stackDepth = 0;
    // Each type has a four-byte entry: the init address, then the heartbeat address. Type 2's
    // heartbeat, for example, is read at entryTable + 10. ReadHeader checked that the whole table
    // fits.
    const std::size_t at = state->entryTable + 4 * static_cast<std::size_t>(particle->type) + 2 * (routine ? 1 : 0);
    const std::size_t entry = ReadU16(state->program + at);
    // The run's time is stored in r7 before each run, so routines read it like any register.
    particle->r[kRegTime] = time;
    ++state->nesting;
    const int result = Interpreter(state, particle, time).Run(entry);
    --state->nesting;
    return result;
}
