#pragma once
// Where each part of a vertex sits, decoded from a flexible vertex format code.

#include <d3d9.h>

struct VertexLayout {
    DWORD fvf = 0;
    UINT stride = 0;
    bool transformed = false;  // XYZRHW: screen-space positions
    UINT positionComponents = 3;
    UINT blendWeights = 0;  // floats after the position
    UINT blendWeightsOffset = 0;
    int normalOffset = -1;
    int pointSizeOffset = -1;
    int diffuseOffset = -1;
    int specularOffset = -1;
    UINT texCoordSets = 0;
    UINT texCoordOffset[8] = {};
    UINT texCoordComponents[8] = {};
};

// False for codes without a position this layer can draw.
bool DecodeFvf(DWORD fvf, VertexLayout* layout);

// Bytes of one vertex of the format, 0 when the code is not drawable.
UINT FvfStride(DWORD fvf);

// Fixed attribute locations shared by the vertex layout and the generated shaders.
enum VertexAttribute : unsigned {
    kAttribPosition = 0,
    kAttribBlendWeights = 1,
    kAttribNormal = 2,
    kAttribPointSize = 3,
    kAttribDiffuse = 4,
    kAttribSpecular = 5,
    kAttribTexCoord0 = 6,  // .. kAttribTexCoord0 + 7
    kAttribCount = 14,
};
