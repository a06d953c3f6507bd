#pragma once
// The ray tracer behind the ray-traced spheres' three sphere scenes: shaded spheres over
// horizontal checkered floors that mirror the spheres. Single precision throughout, every
// expression in one fixed order, so that a frame's pixels never depend on how it was traced.

#include "Code/Effects/VexelRenderer.h"

struct VexelVec3 {
    float x, y, z;
};

struct VexelSphere {
    VexelVec3 centre;
    float radiusSquared;
    float reciprocalRadius;
    int mask;
};

// A horizontal floor y = h with the values of its two kinds of checker square.
struct VexelPlane {
    float h;
    VexelPixel odd;
    VexelPixel even;
};

struct VexelCamera {
    VexelVec3 position, u, v, w;
};

constexpr int kVexelMaxSpheres = 6;
constexpr int kVexelMaxPlanes = 2;

struct VexelSceneData {
    VexelSphere spheres[kVexelMaxSpheres];
    int sphereCount;
    VexelPlane planes[kVexelMaxPlanes];
    int planeCount;
};

constexpr VexelSphere MakeVexelSphere(float x, float y, float z, float radius, int mask) {
    return VexelSphere{{x, y, z}, radius * radius, 1.0f / radius, mask};
}

// Traces every pixel's ray from the camera into `image` (kVexelWidth x kVexelHeight). The ray
// of pixel (c, r) runs along normalise(fx u + (fy v + w)) with fx = (64 - c) / 64 and
// fy = (48 - r) / 64. Pixels whose ray meets nothing keep what they hold.
void TraceVexelImage(const VexelSceneData& scene, const VexelCamera& camera, VexelPixel* image);
