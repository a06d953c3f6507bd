#pragma once
// Turns particle program bytes back into the source form.

#include <cstdint>
#include <string>
#include <vector>

// Instructions alone, one per line, jumps as relative offsets ("jgt +7"); a byte that is no
// instruction, or a jump cut off by the end, is written as ".byte".
std::string DisassembleParticleCode(const std::vector<std::uint8_t>& code);

// A whole program: its constants, its types with their entry labels, and its code with labels
// at every entry and jump target. Assembling the result gives the same bytes for any program
// whose header is complete and whose entries and jumps land inside its code; anything else is
// described in comments. False (with a reason in `text`) when the header itself is cut off.
bool DisassembleParticleProgram(const std::vector<std::uint8_t>& program, std::string& text);
