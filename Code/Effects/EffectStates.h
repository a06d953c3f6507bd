#pragma once
// Shared pieces of the effects' state-block recordings.

#include "Code/Core/kvSourcePlace.h"
#include <d3d9.h>

#include <span>
#include <vector>

#include "Code/Core/kvStateBlock.h"
#include "Platform/d3dx/d3dx9math.h"

// The identity, for the transforms of the effects that draw in clip space.
const D3DXMATRIX* IdentityMatrix();

// The camera every mesh exhibit shares: a 45-degree square view from 1 to 1000 units.
D3DXMATRIX MeshEffectProjection();

// The view from `eye` towards the origin, y up.
D3DXMATRIX MeshEffectView(float eyeX, float eyeY, float eyeZ);

// States several effects share, as the tables of their two blocks. The rows name the line of
// the effect that asked for them.
class SharedStates {
public:
    SharedStates(const SharedStates&) = delete;
    SharedStates& operator=(const SharedStates&) = delete;

    std::span<const kvState> Begin() const { return m_begin; }
    std::span<const kvState> End() const { return m_end; }

protected:
    SharedStates() = default;
    ~SharedStates() = default;

    std::vector<kvState> m_begin;
    std::vector<kvState> m_end;
};

// The states the lit solid meshes draw with: the lit vertex colour drawn, the texture not;
// depth and stencil on; the view from (0, 0, eyeZ) and the projection; `light` set and enabled
// as light 0 when given. The end block puts back the level's values.
class LitMeshStates : public SharedStates {
public:
    LitMeshStates(float eyeZ, const D3DLIGHT9* light, kvSourcePlace at = kvSourcePlace::current());

private:
    D3DXMATRIX m_view;
    D3DXMATRIX m_projection;
};
