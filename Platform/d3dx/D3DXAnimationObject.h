#pragma once
// The library's own animation controller, made by the hierarchy loader: each animation set
// is a list of frame matrices, each driven by one animation of the file.

#include <string>
#include <vector>

#include "Platform/d3dx/XFileData.h"
#include "Platform/d3dx/d3dx9anim.h"

namespace d3dxanim {

struct AnimatedMatrix {
    D3DXMATRIX* target = nullptr;  // the frame's local matrix
    xfile::Animation animation;    // keys sorted by time
};

struct AnimationSet {
    std::string name;
    std::vector<AnimatedMatrix> outputs;
    double lengthTicks = 0;  // the largest key time: the loop's period
};

HRESULT CreateAnimationController(double ticksPerSecond, std::vector<AnimationSet> sets,
                                  ID3DXAnimationController** controller);

}  // namespace d3dxanim
