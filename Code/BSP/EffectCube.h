#pragma once
// CEffectCube: the spinning cube late in the show, a live particle show on each of its six
// faces. Each face's texture is drawn every frame by its own Effect_PS while the face looks
// towards the camera; a face turned away has its particle clock paused, and it carries on
// where it stopped when it turns back. A face whose effect cannot run shows a still image.
//
// The dispatcher owns the cube: Init while the level loads, then every frame
// RenderFaceEffects in the effect-texture phase and Draw in the scene.

#include <d3d9.h>

#include "Platform/d3dx/d3dx9math.h"

class Effect_Base;

class CEffectCube {
public:
    static constexpr int kFaces = 6;
    static constexpr int kVertices = 36;

    // One corner of a face: position and texture coordinates (FVF XYZ | TEX1, 20 bytes).
    struct Vertex {
        float x, y, z;
        float u, v;
    };
    static const Vertex kVertexData[kVertices];

    CEffectCube();
    ~CEffectCube();
    CEffectCube(const CEffectCube&) = delete;
    CEffectCube& operator=(const CEffectCube&) = delete;

    // Creates the face effects, textures, vertex buffer and state blocks. False when the cube
    // cannot be shown; a face effect that fails only costs that face its live picture.
    bool Init();
    // Decides which faces look towards `eye` (render space, the space of `world`) and renders
    // their effects at their local times into their textures; pauses the others.
    void RenderFaceEffects(float time, int param, const D3DXMATRIX& world, const D3DXVECTOR3& eye);
    // Draws the faces found visible by the last RenderFaceEffects into the current scene.
    void Draw(const D3DXMATRIX& world);
    // Releases everything Init created; a second call does nothing.
    void Destroy();

    Effect_Base* m_pFaceEffect[kFaces];
    IDirect3DTexture9* m_pFaceTexture[kFaces];
    D3DXVECTOR3 m_vFaceNormal[kFaces];
    D3DXVECTOR3 m_vCorner[kVertices];
    IDirect3DVertexBuffer9* m_pVB;
    bool m_bFaceVisible[kFaces];
    IDirect3DStateBlock9* m_pBeginRender;
    IDirect3DStateBlock9* m_pEndRender;

private:
    bool CreateFaceEffects();
    bool CreateFaceTextures();
    bool CreateGeometry();
    bool RecordStates();
};
