#pragma once
// What a level load run in steps keeps between its steps: the file names, the level bytes
// and their layout, and the texture and lightmap records read from them.

#include <cstdint>

#include "Code/BSP/ShowFiles.h"
#include "Code/BSP/qx_BspFile.h"
#include "Code/BSP/qx_bsp_support.h"
#include "Code/Core/DataBuffer.h"

struct BspLoadState {
    enum class Stage { Music, Level, Geometry, Effects, Surfaces, Camera, Finished };

    ShowFiles files;
    float gamma = 1.0f;

    Stage stage = Stage::Music;
    CDataBuffer level;
    BspFileLayout layout{};
    BspTexture* pTextures = nullptr;
    std::uint8_t* pLightmaps = nullptr;

    BspLoadState() = default;
    BspLoadState(const BspLoadState&) = delete;
    BspLoadState& operator=(const BspLoadState&) = delete;
    ~BspLoadState() {
        delete[] pTextures;
        delete[] pLightmaps;
    }
};
