#pragma once
// The show the level benchmarks draw: the museum from the data folder when it has been built
// (with its camera path and butterfly path), else a compiled gallery grid with a path along
// its rooms. One show for the whole benchmark program, opened on first use.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Code/BSP/qx_Bsp.h"
#include "Content/Art/Encode.h"
#include "Content/Level/Compiler.h"
#include "Content/Level/SampleLevels.h"
#include "Platform/system/Store.h"
#include "Tools/showrun/ShowRunner.h"

namespace benchshow {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(in ? static_cast<std::streamoff>(in.tellg()) : 0),
                      '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A file of the data folder as an item of the store, as the executable carries it.
inline void AddToStore(LPCSTR kind, const char* name, const fs::path& file) {
    const std::string bytes = ReadFile(file);
    RegisterStoreItem(kind, name, bytes.data(), static_cast<DWORD>(bytes.size()));
}

inline void WriteFile(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A walk along the gallery's first row of rooms at eye height, looking ahead.
inline std::vector<float> GalleryPath() {
    std::vector<float> floats;
    const int points = 36;
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < points; ++i) {
            const float x = 100.0f + 70.0f * static_cast<float>(i) + (half ? 400.0f : 0.0f);
            const float sway = (i % 4 < 2 ? 60.0f : -60.0f) * static_cast<float>(half);
            floats.insert(floats.end(),
                          {x, 96.0f, 288.0f + sway});  // render space: (x, height, file y)
        }
    return floats;
}

struct BenchShow {
    fs::path folder;
    std::string levelName;
    ShowRunner show;
    std::vector<float> times;
    bool open = false;

    BenchShow() {
        const fs::path data = HAVRENNA_DATA_DIR;
        ShowFiles files;
        std::string level, camera, beats, butterfly;
        folder = fs::temp_directory_path() / "havrenna-level-bench";
        fs::create_directories(folder);
        beats = (folder / "beats.txt").string();
        WriteFile(beats, "1000 0 1", 8);
        const std::vector<float> still(24, 0.0f);
        butterfly = (folder / "butterfly.path").string();
        WriteFile(butterfly, still.data(), still.size() * sizeof(float));
        if (fs::exists(data / "redesign_v3.bsp") && fs::exists(data / "camera.path")) {
            levelName = "museum";
            level = (data / "redesign_v3.bsp").string();
            camera = (data / "camera.path").string();
            fs::current_path(data);  // its textures and the substitute image lie beside it
            AddToStore(RT_RCDATA, "NOTEX.JPG", data / "NOTEX.JPG");
            // The show's own butterfly path (its mesh is in the store).
            if (fs::exists(data / "butterfly.path")) butterfly = (data / "butterfly.path").string();
        } else {
            levelName = "gallery 5x4";
            std::vector<std::uint8_t> bsp;
            level::CompileReport report;
            std::string error;
            if (!level::CompileLevel(level::MakeGalleryGrid({}), bsp, report, error)) return;
            level = (folder / "gallery.bsp").string();
            WriteFile(level, bsp.data(), bsp.size());
            const std::vector<float> path = GalleryPath();
            camera = (folder / "camera.path").string();
            WriteFile(camera, path.data(), path.size() * sizeof(float));
            const art::Bytes jpeg = art::EncodeJpeg(art::Image(64, 64, art::Hex(0xC0B090)), 90);
            RegisterStoreItem(RT_RCDATA, "NOTEX.JPG", jpeg.data(), static_cast<DWORD>(jpeg.size()));
            fs::current_path(folder);
        }
        files.level = level.c_str();
        files.cameraPath = camera.c_str();
        files.beats = beats.c_str();
        files.butterflyPath = butterfly.c_str();
        ShowOptions options;
        options.width = 1920;
        options.height = 1080;
        if (FAILED(show.Open(files, options))) return;
        // Sixteen moments spread over the path (the last three points only shape its end).
        const int points = show.Level().m_camera.m_posPath.m_nPoints;
        const float span = static_cast<float>(points > 4 ? points - 3 : 1);
        const float end = span < 320.0f ? span : 320.0f;
        for (int k = 0; k < 16; ++k) times.push_back(end * (static_cast<float>(k) + 0.5f) / 16.0f);
        open = true;
    }
};

inline BenchShow& Show() {
    static BenchShow show;
    return show;
}

}  // namespace benchshow
