#pragma once
// The contents of a DirectX X file as written, before any mesh is built from it: frames with
// their matrices, meshes with their polygons, per-face normal indices and materials, skin
// weights and animation sets. The reader fills it and the content writer consumes it, so a
// round trip through the writer and the reader must give back exactly the same values.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xfile {

struct Vector2 {
    float u = 0, v = 0;
    bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};

struct ColorRGBA {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ColorRGBA&) const = default;
};

struct ColorRGB {
    float r = 0, g = 0, b = 0;
    bool operator==(const ColorRGB&) const = default;
};

// 4x4 floats in row order (_11, _12, ... _44), for row vectors: v' = v * M.
using Matrix = std::array<float, 16>;
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Material {
    std::string name;
    ColorRGBA faceColor;
    float power = 0;
    ColorRGB specularColor;
    ColorRGB emissiveColor;
    std::optional<std::string> textureFilename;
    bool operator==(const Material&) const = default;
};

struct SkinWeights {
    std::string transformNodeName;
    std::vector<std::uint32_t> vertexIndices;
    std::vector<float> weights;
    Matrix matrixOffset = kIdentity;
    bool operator==(const SkinWeights&) const = default;
};

struct SkinMeshHeader {
    std::uint16_t maxSkinWeightsPerVertex = 0;
    std::uint16_t maxSkinWeightsPerFace = 0;
    std::uint16_t bones = 0;
    bool operator==(const SkinMeshHeader&) const = default;
};

using Polygon = std::vector<std::uint32_t>;

struct Mesh {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Polygon> faces;
    // Present when the mesh has a MeshNormals child: one index list per face into `normals`.
    bool hasNormals = false;
    std::vector<Vector3> normals;
    std::vector<Polygon> faceNormals;
    std::vector<Vector2> textureCoords;  // empty, or one per vertex
    bool hasMaterialList = false;
    std::vector<std::uint32_t> faceMaterialIndices;  // may be shorter than `faces`
    std::vector<Material> materials;
    std::optional<SkinMeshHeader> skinHeader;
    std::vector<SkinWeights> skinWeights;
    bool operator==(const Mesh&) const = default;
};

struct Frame {
    std::string name;
    Matrix transform = kIdentity;
    std::vector<Mesh> meshes;
    std::vector<Frame> children;
    bool operator==(const Frame&) const = default;
};

// Number of floats one key of a type carries: rotation w, x, y, z; scale and position x, y, z;
// a matrix 16. Zero for a type the format does not define.
constexpr std::uint32_t ValuesPerKey(std::uint32_t keyType) {
    switch (keyType) {
        case 0: return 4;
        case 1:
        case 2: return 3;
        case 4: return 16;
        default: return 0;
    }
}

struct TimedFloatKey {
    std::uint32_t time = 0;
    std::vector<float> values;
    bool operator==(const TimedFloatKey&) const = default;
};

struct AnimationKey {
    std::uint32_t keyType = 0;
    std::vector<TimedFloatKey> keys;
    bool operator==(const AnimationKey&) const = default;
};

struct Animation {
    std::string name;
    std::string frameName;
    std::vector<AnimationKey> keys;
    // AnimationOptions as written: open/closed (0 = closed, the default; 1 = open) and the
    // position quality (0 = spline, 1 = linear). The loader's controller loops every set
    // whatever they say.
    std::uint32_t openClosed = 0;
    std::uint32_t positionQuality = 1;
    bool hasOptions = false;
    bool operator==(const Animation&) const = default;
};

struct AnimationSet {
    std::string name;
    std::vector<Animation> animations;
    bool operator==(const AnimationSet&) const = default;
};

struct File {
    std::vector<Frame> frames;
    std::vector<Mesh> meshes;  // meshes outside any frame
    std::vector<AnimationSet> animationSets;
    std::optional<std::uint32_t> ticksPerSecond;
    bool operator==(const File&) const = default;
};

}  // namespace xfile
