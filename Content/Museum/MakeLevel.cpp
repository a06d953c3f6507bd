// Builds the museum: compiles the level and plans the camera tour and the butterfly's flight
// from the same plan, and writes the three files into the data folder.
//
//   museum_level <data folder>   writes redesign_v3.bsp, camera.path and butterfly.path

#include <chrono>
#include <cstdio>
#include <string>

#include "Content/Art/Encode.h"
#include "Content/Level/Compiler.h"
#include "Content/Museum/MuseumLevel.h"
#include "Content/Museum/Tour.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: museum_level <data folder>\n");
        return 2;
    }
    const std::string out = argv[1];
    const auto start = std::chrono::steady_clock::now();
    const museum::MuseumPlan plan = museum::MakeMuseum();
    std::vector<std::uint8_t> bsp;
    level::CompileReport report;
    std::string error;
    if (!level::CompileLevel(plan.level, bsp, report, error)) {
        std::fprintf(stderr, "museum_level: %s\n", error.c_str());
        return 1;
    }
    const museum::PathPoints camera = museum::MakeCameraTour(plan);
    const museum::PathPoints butterfly = museum::MakeButterflyFlight(plan, camera);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } files[] = {{"redesign_v3.bsp", bsp},
                 {"camera.path", museum::PathFileBytes(camera)},
                 {"butterfly.path", museum::PathFileBytes(butterfly)}};
    for (const auto& f : files)
        if (!art::WriteFile(out + "/" + f.name, f.bytes)) {
            std::fprintf(stderr, "museum_level: cannot write %s/%s\n", out.c_str(), f.name);
            return 1;
        }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("redesign_v3.bsp: %zu bytes\n%smuseum built in %.0f ms\n", bsp.size(),
                level::FormatReport(report).c_str(), ms);
    return 0;
}
