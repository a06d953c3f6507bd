#pragma once
// The museum as the build generated it (level and paths read from the data folder) together
// with the plan it was made from, shared by the museum's tests.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

#include "Content/Level/BspFile.h"
#include "Content/Museum/MuseumLevel.h"
#include "Content/Museum/Tour.h"

namespace museum::testing {

inline std::vector<std::uint8_t> ReadDataFile(const std::string& name) {
    const char* dir = std::getenv("HAVRENNA_DATA_DIR");
    std::ifstream file(std::string(dir ? dir : HAVRENNA_BUILT_DATA_DIR) + "/" + name, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(0, file.tellg())));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file ? bytes : std::vector<std::uint8_t>{};
}

struct MuseumData {
    MuseumPlan plan = MakeMuseum();
    std::vector<std::uint8_t> bspBytes = ReadDataFile("redesign_v3.bsp");
    level::BspFile bsp;
    std::string bspError;
    bool bspOk = level::ReadBsp(bspBytes.data(), bspBytes.size(), bsp, bspError);
    PathPoints camera, butterfly;
    bool cameraOk = ParsePathFile(ReadDataFile("camera.path"), camera);
    bool butterflyOk = ParsePathFile(ReadDataFile("butterfly.path"), butterfly);
};

// Built once for the whole test program.
inline const MuseumData& Museum() {
    static const MuseumData data;
    return data;
}

}  // namespace museum::testing
