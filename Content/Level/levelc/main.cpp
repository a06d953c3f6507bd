// levelc: compiles a level description (text form) into an IBSP version 46 file.
//   levelc source.txt out.bsp [--threads N] [--quiet]

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "Content/Level/Compiler.h"
#include "Content/Level/LevelText.h"

int main(int argc, char** argv) {
    const char* source = nullptr;
    const char* output = nullptr;
    level::CompileOptions options;
    bool quiet = false;
    // Flags may come anywhere; the first bare argument is the source and the second the output,
    // and a third clears the source so the usage message is printed. A trailing --threads with no
    // value is taken as a bare argument.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            options.threads = std::atoi(argv[++i]);
            // A non-numeric count reads as 0 from atoi and, like anything outside 1 to 64, falls
            // back to one thread.
            if (options.threads < 1 || options.threads > 64) options.threads = 1;
        } else if (std::strcmp(argv[i], "--quiet") == 0) {
            quiet = true;
        } else if (!source) {
            source = argv[i];
        } else if (!output) {
            output = argv[i];
        } else {
            source = nullptr;
            break;
        }
    }
    if (!source || !output) {
        std::fprintf(stderr, "usage: levelc source.txt out.bsp [--threads N] [--quiet]\n");
        return 2;
    }
    level::LevelDescription description;
    std::string error;
    if (!level::LoadLevelText(source, description, error)) {
        std::fprintf(stderr, "levelc: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::uint8_t> bsp;
    level::CompileReport report;
    if (!level::CompileLevel(description, bsp, report, error, options)) {
        std::fprintf(stderr, "levelc: %s: %s\n", source, error.c_str());
        return 1;
    }
    // The output is opened only after compiling succeeds, so a failed compile leaves an existing
    // file untouched; closing before the check makes flush errors count.
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bsp.data()), static_cast<std::streamsize>(bsp.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "levelc: cannot write %s\n", output);
        return 1;
    }
    if (!quiet) std::printf("%s: %zu bytes\n%s", output, bsp.size(), level::FormatReport(report).c_str());
    return 0;
}
