#pragma once
// The fixed-function pipeline as GLSL: the state that changes the program's code, packed into
// a key, and the vertex and fragment shaders generated from it.

#include <d3d9.h>

#include <array>
#include <cstdint>
#include <string>

#include "Platform/d3d9/Gl.h"
#include "Platform/d3d9/GlFeatures.h"

constexpr int kShaderStages = 2;  // texture stages the generated programs combine

struct StageDesc {
    DWORD colorOp = D3DTOP_DISABLE;
    DWORD colorArg[3] = {};  // arg0, arg1, arg2
    DWORD alphaOp = D3DTOP_DISABLE;
    DWORD alphaArg[3] = {};
    DWORD texCoordIndex = 0;
};

// Everything a generated program depends on, already reduced (disabled stages cleared,
// lighting inputs cleared when lighting is off) so equal pipelines give equal keys.
struct PipelineDesc {
    // Vertex input.
    bool transformed = false;
    bool hasNormal = false;
    bool hasPointSize = false;
    bool hasDiffuse = false;
    bool hasSpecular = false;
    DWORD blendMatrices = 1;  // 1..4 world matrices

    // Lighting.
    bool lighting = false;
    bool directionalLight = false;
    bool normalizeNormals = false;
    bool localViewer = false;
    bool specular = false;  // D3DRS_SPECULARENABLE
    DWORD diffuseSource = D3DMCS_MATERIAL;
    DWORD ambientSource = D3DMCS_MATERIAL;
    DWORD specularSource = D3DMCS_MATERIAL;
    DWORD emissiveSource = D3DMCS_MATERIAL;

    // Points.
    bool pointScale = false;
    bool pointSprite = false;

    // Pixels.
    bool flatShading = false;
    StageDesc stages[kShaderStages];
    bool alphaTest = false;
    DWORD alphaFunc = D3DCMP_ALWAYS;

    // Where the shader draws the border colour, for a context without BorderColour: bit
    // 2 * stage for u, the next for v. Always 0 where the samplers do it.
    DWORD borderMask = 0;
    // Stages whose LOD bias the shader applies, for a context without SamplerLodBias (a bit
    // each); 0 where the samplers do it.
    DWORD lodBiasMask = 0;
};

struct ShaderKey {
    std::array<std::uint64_t, 3> words{};
    bool operator==(const ShaderKey&) const = default;
};

struct ShaderKeyHash {
    std::size_t operator()(const ShaderKey& key) const;
};

ShaderKey MakeShaderKey(const PipelineDesc& desc);

// The constants both shaders read, as the array of vectors they receive.
struct FixedFunctionConstants {
    float worldView[4][16];
    float normalMatrix[4][16];
    float projection[16];
    float materialDiffuse[4];
    float materialAmbient[4];
    float materialSpecular[4];
    float materialEmissive[4];
    float lightDiffuse[4];
    float lightSpecular[4];
    float lightAmbient[4];
    float lightDirection[4];  // towards the light, in view space
    float globalAmbient[4];
    float textureFactor[4];
    float viewport[4];    // x, y, width, height in pixels
    float clipAdjust[4];  // pixel-centre offset x, y in clip units; 1 when depth needs remapping
    float pointSize[4];   // size, minimum, maximum, viewport height
    float pointScale[4];  // A, B, C
    float misc[4];        // material power, alpha reference (0..255)
    // Where the context lacks this sampler state, the shaders take it from here.
    float borderColour[kShaderStages][4];
    float lodBias[4];  // per stage
};
constexpr int kConstantVectors =
    static_cast<int>(sizeof(FixedFunctionConstants) / (4 * sizeof(float)));
static_assert(kConstantVectors == 54, "the generated shaders declare 54 constant vectors");

// The shaders in the context's GLSL (3.30 core, or 3.00 ES), doing what its features lack:
// vertex colours that arrive as B, G, R, A bytes turned round, a sprite whose origin is the
// upper left flipped, and border colours and LOD bias from the constants (see PipelineDesc).
std::string GenerateVertexShader(const PipelineDesc& desc, const GlFeatures& features);
std::string GenerateFragmentShader(const PipelineDesc& desc, const GlFeatures& features);
