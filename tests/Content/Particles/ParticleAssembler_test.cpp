// The particle programs' assembler and disassembler: the instruction encoding, the errors an
// author sees, and the round trip of whole programs.

#include "Content/Particles/ParticleAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Content/Particles/ParticleDisassembler.h"

using Bytes = std::vector<std::uint8_t>;

// The source is written exactly as the disassembler prints it, with a four-space indent and a
// newline after every line, so the listing can be compared with it character for character. Five
// instructions become six bytes, so exactly one of them takes two bytes.
TEST(ParticleAssembler, ExampleBytesAssembleAndDisassemble) {
    const std::string source = "    pushr r7\n    pushr r10\n    sub\n    pushc c9\n    jgt +7\n";
    const AssemblyResult result = AssembleParticleCode(source, "example");
    ASSERT_TRUE(result.ok()) << result.errors[0];
    EXPECT_EQ(result.bytes, (Bytes{0x39, 0x51, 0xF9, 0x4A, 0x06, 0x07}));
    EXPECT_EQ(DisassembleParticleCode(result.bytes), source);
}

// The label next is used by jlt before it is defined, so labels must resolve forward as well as
// backward. The .byte operands are given once in hex and once in decimal, and each becomes one raw
// byte: 0x05 and 246 = 0xF6 close the expected bytes.
TEST(ParticleAssembler, EncodesEveryFormAndOperation) {
    const AssemblyResult result = AssembleParticleCode(R"(
top: pushp r29
     pushr Blue          ; names are case-insensitive
     pushc c0
     popr time
     jmp top
     jlt next
next: jmp -128
     rand
     cos
     sin
     sqrt
     abs
     neg
     add
     sub
     div
     mul
     end
     spawn
     die
     .byte 0x05 246
)", "forms");
    ASSERT_TRUE(result.ok()) << result.errors[0];
    EXPECT_EQ(result.bytes, (Bytes{0xE8, 0x31, 0x02, 0x3B, 0x04, 0xFC, 0x07, 0x02, 0x04, 0x80, 0xF0, 0xF1, 0xF2, 0xF3,
                                   0xF4, 0xF5, 0xF8, 0xF9, 0xFA, 0xFC, 0xFD, 0xFE, 0xFF, 0x05, 0xF6}));
}

// child is declared first, so it is type 0, and pushc child needs the value 0.0, which becomes the
// third constant. top names start for both its init and its heartbeat, so those two entries share
// one offset.
TEST(ParticleAssembler, WholeProgramLaysOutConstantsTypesAndEntries) {
    const AssemblyResult result = AssembleParticleProgram(R"(
.const g 9.8
.type child
.init
    pushc g
    popr r10
    end
.heartbeat
    pushc 0.5        ; a literal gets the next constant
    popr r11
    die
.type top init start heartbeat start
start:
    pushc child      ; a type name is its index as a constant
    pushc 9.8        ; the same value reuses the constant
    end
)", "layout");
    ASSERT_TRUE(result.ok()) << result.errors[0];
    const Bytes& b = result.bytes;
    // N = 3 (9.8, 0.5, 0.0), constants, M = 2, entries at 2 + 12 + 8 = 22.
    ASSERT_EQ(b.size(), 22u + 9u);
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[13], 2);
    // The entries hold one offset per routine, in type order with init before heartbeat, as two
    // little-endian bytes each: child's are 22 and 25, and top's are 28 and 28.
    EXPECT_EQ((Bytes(b.begin() + 14, b.begin() + 22)), (Bytes{22, 0, 25, 0, 28, 0, 28, 0}));
    EXPECT_EQ((Bytes(b.begin() + 22, b.end())), (Bytes{0x02, 0x53, 0xFD, 0x0A, 0x5B, 0xFF, 0x12, 0x02, 0xFD}));
}

TEST(ParticleAssembler, ErrorsNameFileLineAndColumn) {
    struct Case {
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        {".type t\n.init\n  frob\n.heartbeat\n  end\n", "prog.qxpe:3:3: unknown instruction 'frob'"},
        {".type t\n.init\n  jmp nowhere\n.heartbeat\n  end\n", "prog.qxpe:3:3: unknown label 'nowhere'"},
        {".type t\n.init\n  pushr r30\n.heartbeat\n  end\n", "prog.qxpe:3:9: register 'r30' is beyond r29"},
        {".type t\n.init\n  pushc c30\n.heartbeat\n  end\n", "prog.qxpe:3:9: constant 'c30' has index 30"},
        {".type t\n.init\nback: end\n.heartbeat\n  jgt back\n", "prog.qxpe:5:3: jump of -1 bytes is out of reach (0..255)"},
        {".type t\n.init\n  end\n", "prog.qxpe:1:7: type 't' has no heartbeat routine"},
        {".type t\n.type t\n", "prog.qxpe:2:7: type 't' is declared twice"},
        {".const k nine\n", "prog.qxpe:1:10: 'nine' is not a number"},
        {"  end\n", "prog.qxpe:1:1: a program needs at least one .type"},
        {".init\n", "prog.qxpe:1:1: .init outside a .type"},
    };
    // Every case must fail and leave no bytes. Its expected text only has to begin one of the
    // reported errors (rfind at 0 is a prefix test), so a message may go on past the quoted part,
    // and other errors may appear beside it.
    for (const Case& c : cases) {
        const AssemblyResult result = AssembleParticleProgram(c.source, "prog.qxpe");
        ASSERT_FALSE(result.ok()) << c.source;
        EXPECT_TRUE(result.bytes.empty());
        bool found = false;
        for (const std::string& e : result.errors) found |= e.rfind(c.error, 0) == 0;
        EXPECT_TRUE(found) << c.error << "\ngot: " << result.errors[0];
    }
    // Thirty constants are reachable, the thirty-first is not.
    std::string many = ".type t\n.init\n";
    for (int i = 0; i < 31; ++i) many += "  pushc " + std::to_string(i + 100) + "\n";
    many += ".heartbeat\n  end\n";
    const AssemblyResult result = AssembleParticleProgram(many, "many");
    // Exactly one error is expected: only the operand that needs a thirty-first constant is
    // reported.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].rfind("many:33:9:", 0), 0u) << result.errors[0];
}

TEST(ParticleDisassembler, MalformedBytesStillListAndCutHeadersAreRefused) {
    std::string text;
    // Three cut headers: an empty input; N = 2, which promises 8 bytes of constants where only 4
    // follow; and N = 0 with M = 3, which promises 12 entry bytes where only 2 follow.
    EXPECT_FALSE(DisassembleParticleProgram({}, text));
    EXPECT_FALSE(DisassembleParticleProgram({2, 0, 0, 0, 0}, text));
    EXPECT_FALSE(DisassembleParticleProgram({0, 3, 6, 0}, text));
    // An entry outside the code, a jump into the middle of another jump and a cut-off jump.
    ASSERT_TRUE(DisassembleParticleProgram({0, 1, 200, 0, 6, 0, 0x04, 0x03, 0x04, 0xFF, 0x06}, text));
    EXPECT_NE(text.find("outside the code"), std::string::npos) << text;
    EXPECT_NE(text.find("jmp +3"), std::string::npos) << text;
    EXPECT_NE(text.find(".byte 0x06"), std::string::npos) << text;
}
