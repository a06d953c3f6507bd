#pragma once
// The particle programs' instruction set, shared by the engine that runs them and the
// assembler that writes them.
//
// Opcodes 0x00..0xEF: the low three bits select the form, the upper five bits are the
// operand index (0..29). Opcodes 0xF0..0xFF are single-byte operations.

#include <cstdint>

namespace qxpe {

enum OperandForm : std::uint8_t {
    kPushParent = 0,    // PUSHP i
    kPushRegister = 1,  // PUSHR i
    kPushConstant = 2,  // PUSHC i
    kPopRegister = 3,   // POPR i
    kJump = 4,          // JMP, signed offset byte
    kInvalidForm = 5,
    kJumpGreater = 6,   // JGT, unsigned offset byte
    kJumpLess = 7,      // JLT, unsigned offset byte
};

enum Operation : std::uint8_t {
    kRand = 0xF0,
    kCos = 0xF1,
    kSin = 0xF2,
    kSqrt = 0xF3,
    kAbs = 0xF4,
    kNeg = 0xF5,
    kAdd = 0xF8,
    kSub = 0xF9,
    kDiv = 0xFA,
    kMul = 0xFC,
    kEnd = 0xFD,
    kSpawn = 0xFE,
    kDie = 0xFF,
};

constexpr std::uint8_t kFirstOperation = 0xF0;
constexpr int kAddressableRegisters = 30;
constexpr int kStackDepth = 8;
constexpr int kMaxSpawnCount = 1000;

constexpr std::uint8_t Encode(OperandForm form, int index) {
    return static_cast<std::uint8_t>((index << 3) | form);
}
constexpr OperandForm FormOf(std::uint8_t opcode) { return static_cast<OperandForm>(opcode & 7); }
constexpr int IndexOf(std::uint8_t opcode) { return opcode >> 3; }
constexpr bool IsJump(std::uint8_t opcode) {
    return opcode < kFirstOperation &&
           (FormOf(opcode) == kJump || FormOf(opcode) == kJumpGreater || FormOf(opcode) == kJumpLess);
}

// Registers the engine writes.
constexpr int kRegTime = 7;         // the time value of the current run
constexpr int kRegOrphaned = 8;     // 1.0 once the particle's parent has died
constexpr int kRegDeadChildren = 9; // raised by 1.0 for each child that dies

}  // namespace qxpe
