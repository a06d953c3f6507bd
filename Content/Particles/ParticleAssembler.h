#pragma once
// The particle programs' source form and its assembler.
//
//   ; a comment runs to the end of the line
//   .const gravity 9.8            named constant (the next constant index)
//   .reg   vx r10                 register alias (x y z alpha red green blue time orphaned
//                                 deadchildren name r0..r9 already)
//   .type  spark                  a particle type; types are numbered in order, the last
//                                 one is the top particle's
//   .init                         the current type's init routine starts here
//   .heartbeat                    the current type's heartbeat routine starts here
//   .type  shell init L1 heartbeat L2   a type whose routines start at labels
//   loop:                         a label (may share a line with an instruction)
//   pushr vx / popr vx / pushp x  registers by name or rN
//   pushc gravity / pushc 0.5 / pushc c3 / pushc spark
//                                 a constant by name, a literal (kept once per value), an
//                                 index, or a type name (its index as a constant)
//   jmp loop / jgt done / jlt +7  to a label, or a relative offset counted from the opcode
//   rand cos sin sqrt abs neg add sub div mul end spawn die
//   .byte 0x05                    a raw byte
//
// Mnemonics, directives and names are case-insensitive.

#include <cstdint>
#include <string>
#include <vector>

struct AssemblyResult {
    std::vector<std::uint8_t> bytes;
    // "file:line:column: message" for each error; empty when the program was assembled.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Assembles a whole program (header, constants, type table and code).
AssemblyResult AssembleParticleProgram(const std::string& source, const std::string& fileName);

// Assembles instructions alone (no header): for looking at code bytes, as in a listing.
AssemblyResult AssembleParticleCode(const std::string& source, const std::string& fileName);
