/*
 * Builds the fixed matrices the mesh effects share and the state tables that lit mesh effects
 * record into their begin and end blocks. LitMeshStates keeps its view and projection as members,
 * and its Transform rows are handed their addresses, so an instance must live until its tables are
 * recorded.
 */
#include "Code/Effects/EffectStates.h"

const D3DXMATRIX* IdentityMatrix() {
    // A function-local static, so the returned pointer stays valid for every caller and the matrix
    // is built once.
    static const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return &identity;
}

D3DXMATRIX MeshEffectProjection() {
    D3DXMATRIX projection;
    // Aspect 1.0 suits the square 256x256 effect textures.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1.0f, 1.0f, 1000.0f);
    return projection;
}

D3DXMATRIX MeshEffectView(float eyeX, float eyeY, float eyeZ) {
    const D3DXVECTOR3 eye(eyeX, eyeY, eyeZ), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    return view;
}

LitMeshStates::LitMeshStates(float eyeZ, const D3DLIGHT9* light, kvSourcePlace at)
    : m_view(MeshEffectView(0, 0, eyeZ)), m_projection(MeshEffectProjection()) {
    using S = kvState;
    // Argument 2 of the base state is the diffuse colour: the lit colour, no texture.
    m_begin = {
        S::StageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2, at),
        S::RenderState(D3DRS_LIGHTING, TRUE, at),
        S::RenderState(D3DRS_ZWRITEENABLE, TRUE, at),
        S::RenderState(D3DRS_STENCILENABLE, TRUE, at),
        S::RenderState(D3DRS_ZENABLE, TRUE, at),
    };
    // Without a light, neither block touches light 0, so it keeps whatever the level set.
    if (light) {
        m_begin.push_back(S::Light(0, light, at));
        m_begin.push_back(S::LightEnable(0, TRUE, at));
    }
    m_begin.push_back(S::Transform(D3DTS_VIEW, &m_view, at));
    m_begin.push_back(S::Transform(D3DTS_PROJECTION, &m_projection, at));
    m_end = {
        S::StageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1, at),
        S::RenderState(D3DRS_LIGHTING, FALSE, at),
        S::RenderState(D3DRS_ZWRITEENABLE, FALSE, at),
        S::RenderState(D3DRS_STENCILENABLE, FALSE, at),
        S::RenderState(D3DRS_ZENABLE, FALSE, at),
    };
    // Only the enable is undone; the light's parameters stay as the begin block set them.
    if (light) m_end.push_back(S::LightEnable(0, FALSE, at));
}
