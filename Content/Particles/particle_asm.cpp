// particle_asm: the particle programs' assembler, disassembler and dry run.
//
//   particle_asm assemble SOURCE -o PROGRAM     source form to program bytes
//   particle_asm disassemble PROGRAM            program bytes to source form, on stdout
//   particle_asm run PROGRAM [SECONDS [RATE]]   runs it (default 320 s at 60 passes a second)
//                                               and reports its peak particle count

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Content/Particles/ParticleAssembler.h"
#include "Content/Particles/ParticleDisassembler.h"
#include "Content/Particles/ProgramFile.h"
#include "Content/Particles/ProgramRun.h"

namespace {

// Printed after any argument error, either alone or after a more specific message.
const char* const kUsage =
    "usage: particle_asm assemble SOURCE -o PROGRAM\n"
    "       particle_asm disassemble PROGRAM\n"
    "       particle_asm run PROGRAM [SECONDS [RATE]]\n";

int Assemble(const std::string& source, const std::string& output) {
    std::string text;
    if (!ReadWholeFile(source, text)) {
        std::fprintf(stderr, "particle_asm: cannot read %s\n", source.c_str());
        return 1;
    }
    const AssemblyResult result = AssembleParticleProgram(text, source);
    for (const std::string& error : result.errors) std::fprintf(stderr, "%s\n", error.c_str());
    if (!result.ok()) return 1;
    // Opened only once assembly has succeeded, so a source with errors leaves an existing output
    // file untouched.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(result.bytes.data()), static_cast<std::streamsize>(result.bytes.size()));
    // One check covers both a failed open and a failed write.
    if (!out) {
        std::fprintf(stderr, "particle_asm: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

int Disassemble(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        std::fprintf(stderr, "particle_asm: cannot read %s\n", path.c_str());
        return 1;
    }
    std::string text;
    const bool ok = DisassembleParticleProgram(bytes, text);
    // On failure, text holds the reason, which goes to stderr behind the tool's prefix.
    std::fprintf(ok ? stdout : stderr, ok ? "%s" : "particle_asm: %s\n", text.c_str());
    return ok ? 0 : 1;
}

int Run(const std::string& path, float seconds, float rate) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        std::fprintf(stderr, "particle_asm: cannot read %s\n", path.c_str());
        return 1;
    }
    // report.ok is false both when the state cannot be created and when a pass fails; in the first
    // case failedAt stays 0.
    const ProgramRunReport report = RunParticleProgram(bytes, seconds, rate);
    if (!report.ok) {
        std::fprintf(stderr, "particle_asm: %s failed at %.3f s: %s\n", path.c_str(), report.failedAt, report.error.c_str());
        return 1;
    }
    std::printf("%s: %ld passes, peak %d particles at %.2f s, %d at the end\n", path.c_str(), report.passes, report.peak,
                report.peakAt, report.last);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The arguments after the program name; each subcommand is recognised by its exact argument
    // count.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "assemble" && args[2] == "-o") return Assemble(args[1], args[3]);
    if (args.size() == 2 && args[0] == "disassemble") return Disassemble(args[1]);
    if (args.size() >= 2 && args.size() <= 4 && args[0] == "run") {
        // strtof gives 0 for text that is no number, which the range check below turns into a
        // usage error; the negated comparisons also reject NaN.
        const float seconds = args.size() > 2 ? std::strtof(args[2].c_str(), nullptr) : 320.0f;
        const float rate = args.size() > 3 ? std::strtof(args[3].c_str(), nullptr) : 60.0f;
        if (!(seconds > 0.0f && seconds < 1e6f) || !(rate > 0.0f && rate <= 1000.0f)) {
            std::fprintf(stderr, "particle_asm: bad duration or rate\n%s", kUsage);
            return 2;
        }
        return Run(args[1], seconds, rate);
    }
    // Exit code 2 marks usage errors; 1 marks a failure to read, assemble, write or run.
    std::fprintf(stderr, "%s", kUsage);
    return 2;
}
