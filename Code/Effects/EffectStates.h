#pragma once
// Shared pieces of the effects' state-block recordings.

#include <source_location>
#include <span>
#include <vector>

#include "Code/Core/kvStateBlock.h"
#include "Platform/d3d9/d3d9.h"
#include "Platform/d3dx/d3dx9math.h"

// The identity, for the transforms of the effects that draw in clip space.
const D3DXMATRIX* IdentityMatrix();

// The camera every mesh exhibit shares: a 45-degree square view from 1 to 1000 units.
D3DXMATRIX MeshEffectProjection();

// The view from `eye` towards the origin, y up.
D3DXMATRIX MeshEffectView(float eyeX, float eyeY, float eyeZ);

// The states the lit solid meshes draw with, as the tables of their two blocks: the lit
// vertex colour drawn, the texture not; depth and stencil on; the view from (0, 0, eyeZ) and
// the projection; `light` set and enabled as light 0 when given. The end block puts back the
// level's values. The rows name the effect's line that made them.
class LitMeshStates {
public:
    LitMeshStates(float eyeZ, const D3DLIGHT9* light, std::source_location at = std::source_location::current());
    LitMeshStates(const LitMeshStates&) = delete;
    LitMeshStates& operator=(const LitMeshStates&) = delete;

    std::span<const kvState> Begin() const { return m_begin; }
    std::span<const kvState> End() const { return m_end; }

private:
    D3DXMATRIX m_view;
    D3DXMATRIX m_projection;
    std::vector<kvState> m_begin;
    std::vector<kvState> m_end;
};
