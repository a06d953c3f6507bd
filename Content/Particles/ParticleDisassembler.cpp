/*
 * Turns program bytes back into assembler source. DisassembleParticleProgram checks the header's
 * lengths, prints the constants, and reads each type's two entry offsets. It then walks the code
 * once to collect instruction starts and jump targets; targets that fall on a start become labels,
 * and entries get notes naming the types that start there. WriteCode lists the instructions with
 * labels and notes keyed by offsets in the whole byte vector, while DisassembleParticleCode passes
 * no labels, so its jumps print as relative offsets.
 */
#include "Content/Particles/ParticleDisassembler.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "Code/Core/qxParticleOpcodes.h"

using namespace qxpe;

namespace {

// Mnemonics of the one-byte operations that take no operand; nullptr sends WriteCode on to the
// operand forms.
const char* OperationName(std::uint8_t op) {
    switch (op) {
        case kRand: return "rand";
        case kCos: return "cos";
        case kSin: return "sin";
        case kSqrt: return "sqrt";
        case kAbs: return "abs";
        case kNeg: return "neg";
        case kAdd: return "add";
        case kSub: return "sub";
        case kDiv: return "div";
        case kMul: return "mul";
        case kEnd: return "end";
        case kSpawn: return "spawn";
        case kDie: return "die";
        default: return nullptr;
    }
}

// Mnemonics of the forms whose opcode carries an operand; any other form gives nullptr, and the
// byte is listed as ".byte".
const char* FormName(OperandForm form) {
    switch (form) {
        case kPushParent: return "pushp";
        case kPushRegister: return "pushr";
        case kPushConstant: return "pushc";
        case kPopRegister: return "popr";
        case kJump: return "jmp";
        case kJumpGreater: return "jgt";
        case kJumpLess: return "jlt";
        default: return nullptr;
    }
}

// The relative offset of the jump at `at`, or false when its offset byte is missing.
bool JumpRelative(const std::uint8_t* bytes, std::size_t size, std::size_t at, long& relative) {
    // A jump that is the final byte has no offset byte, so it counts as cut off.
    if (at + 1 >= size) return false;
    const std::uint8_t raw = bytes[at + 1];
    // Only jmp reads its offset as signed; jgt and jlt read 0..255 and so only go forward. Raw
    // 0xF9 gives -7 for jmp but +249 for jgt.
    relative = FormOf(bytes[at]) == kJump ? static_cast<std::int8_t>(raw) : raw;
    return true;
}

std::string Hex(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Writes the instructions of bytes[from, to); `labelOf` names offsets (in `bytes`) that have labels.
void WriteCode(std::ostringstream& out, const std::uint8_t* bytes, std::size_t size, std::size_t from,
               const std::map<std::size_t, std::string>& labelOf, const std::map<std::size_t, std::string>& notes) {
    for (std::size_t at = from; at < size;) {
        if (auto note = notes.find(at); note != notes.end()) out << "; " << note->second << '\n';
        if (auto label = labelOf.find(at); label != labelOf.end()) out << label->second << ":\n";
        const std::uint8_t op = bytes[at];
        if (const char* name = OperationName(op)) {
            out << "    " << name << '\n';
            ++at;
            continue;
        }
        const OperandForm form = FormOf(op);
        const char* name = op < kFirstOperation ? FormName(form) : nullptr;
        long relative = 0;
        // Unknown bytes and cut-off jumps advance by one byte, so the listing resumes at the very
        // next byte.
        if (!name || (IsJump(op) && !JumpRelative(bytes, size, at, relative))) {
            out << "    .byte " << Hex(op) << '\n';
            ++at;
            continue;
        }
        out << "    " << name << ' ';
        if (IsJump(op)) {
            // The offset counts from the jump's own opcode: a jump at 0x20 with +7 targets 0x27,
            // and is shown by that offset's label when it has one.
            const long target = static_cast<long>(at) + relative;
            auto label = target >= 0 ? labelOf.find(static_cast<std::size_t>(target)) : labelOf.end();
            if (label != labelOf.end())
                out << label->second;
            else
                out << (relative >= 0 ? "+" : "") << relative;
            at += 2;
        } else {
            // The index travels inside the opcode, so these take one byte; pushc prints "c3",
            // while pushr, popr and pushp print "r3".
            out << (form == kPushConstant ? 'c' : 'r') << IndexOf(op);
            ++at;
        }
        out << '\n';
    }
}

}  // namespace

std::string DisassembleParticleCode(const std::vector<std::uint8_t>& code) {
    std::ostringstream out;
    WriteCode(out, code.data(), code.size(), 0, {}, {});
    return out.str();
}

bool DisassembleParticleProgram(const std::vector<std::uint8_t>& program, std::string& text) {
    const std::size_t size = program.size();
    if (size < 1) return text = "empty program", false;
    // Header layout: a constant count byte, four bytes per constant, a type count byte, four bytes
    // per type, then code. With 2 constants and 1 type, the type count sits at 9 and the code
    // starts at 14.
    const std::size_t constants = program[0];
    const std::size_t typeCountAt = 1 + 4 * constants;
    if (typeCountAt >= size) return text = "the program ends inside its constants", false;
    const std::size_t types = program[typeCountAt];
    const std::size_t code = typeCountAt + 1 + 4 * types;
    if (code > size) return text = "the program ends inside its type table", false;

    std::ostringstream out;
    out << "; " << constants << " constants, " << types << " types, " << size - code << " bytes of code\n";
    for (std::size_t i = 0; i < constants; ++i) {
        float value;
        // memcpy reads the four bytes as a float in the machine's byte order; "%.9g" keeps enough
        // digits for a float to read back unchanged.
        std::memcpy(&value, &program[1 + 4 * i], sizeof value);
        char number[32];
        std::snprintf(number, sizeof number, "%.9g", static_cast<double>(value));
        out << ".const k" << i << ' ' << number << '\n';
    }

    // Labels at every entry and every jump target inside the code.
    std::set<std::size_t> targets, boundaries;
    std::map<std::size_t, std::string> notes;
    auto entry = [&](std::size_t t, int which) {
        // A type's four bytes hold init, then heartbeat, each a little-endian 16-bit value, so
        // bytes 0x34 0x12 give 0x1234; which is 0 for init and 1 for heartbeat.
        const std::size_t at = typeCountAt + 1 + 4 * t + 2 * static_cast<std::size_t>(which);
        return static_cast<std::size_t>(program[at] | (program[at + 1] << 8));
    };
    for (std::size_t t = 0; t < types; ++t)
        for (int which = 0; which < 2; ++which) targets.insert(entry(t, which));
    // Steps two bytes over a jump that has its offset byte and one byte over anything else,
    // recording where each instruction starts.
    for (std::size_t at = code; at < size;) {
        boundaries.insert(at);
        long relative = 0;
        if (IsJump(program[at]) && JumpRelative(program.data(), size, at, relative)) {
            const long target = static_cast<long>(at) + relative;
            if (target >= 0) targets.insert(static_cast<std::size_t>(target));
            at += 2;
        } else {
            at += 1;
        }
    }
    // Only offsets where the listing starts an instruction can carry a label.
    std::map<std::size_t, std::string> labelOf;
    for (std::size_t target : targets) {
        if (!boundaries.count(target)) continue;
        char name[16];
        std::snprintf(name, sizeof name, "L%04zX", target);
        labelOf[target] = name;
    }
    for (std::size_t t = 0; t < types; ++t) {
        const std::size_t init = entry(t, 0), heartbeat = entry(t, 1);
        // A .type line can name its routines only when both entries got labels; otherwise the
        // offsets go into a comment and the type is declared bare.
        const bool inside = labelOf.count(init) && labelOf.count(heartbeat);
        if (inside) {
            out << ".type t" << t << " init " << labelOf[init] << " heartbeat " << labelOf[heartbeat] << '\n';
        } else {
            out << "; type " << t << ": init at " << init << ", heartbeat at " << heartbeat
                << " (outside the code; not reproduced)\n.type t" << t << '\n';
        }
        // Several types may share an entry, and their notes are joined, as in "type 0 init, type 1
        // heartbeat"; notes at offsets outside the code are never printed.
        notes[init] += (notes[init].empty() ? "" : ", ") + ("type " + std::to_string(t) + " init");
        notes[heartbeat] += (notes[heartbeat].empty() ? "" : ", ") + ("type " + std::to_string(t) + " heartbeat");
    }
    WriteCode(out, program.data(), size, code, labelOf, notes);
    text = out.str();
    return true;
}
