// The effect cube on the headless device with the program's own store: which faces look at
// the camera, how a face's particle clock pauses and resumes, and stills for failed faces.

#include "Code/BSP/EffectCube.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "Code/Core/kvDevice.h"
#include "Code/Effects/Effect_PS.h"
#include "Platform/system/Store.h"
#include "Tools/showrun/EffectRunner.h"

namespace {

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

std::vector<int> VisibleFaces(const CEffectCube& cube) {
    std::vector<int> faces;
    for (int i = 0; i < CEffectCube::kFaces; ++i)
        if (cube.m_bFaceVisible[i]) faces.push_back(i);
    return faces;
}

// The time of the face's last particle pass: its top particle's r7.
float ParticleClock(const CEffectCube& cube, int face) {
    return static_cast<const Effect_PS*>(cube.m_pFaceEffect[face])->m_pState->top->r[7];
}

class EffectCubeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(runner_.Open(), S_OK); }
    EffectRunner runner_;
};

}  // namespace

TEST_F(EffectCubeTest, FacesTurnedTowardsTheEyeAreVisible) {
    CEffectCube cube;
    ASSERT_TRUE(cube.Init());
    for (int i = 0; i < CEffectCube::kFaces; ++i) {
        ASSERT_NE(cube.m_pFaceEffect[i], nullptr) << "face " << i << " runs its program";
        EXPECT_NEAR(D3DXVec3Length(&cube.m_vFaceNormal[i]), 1.0f, 1e-6f);
    }
    EXPECT_EQ(cube.m_vFaceNormal[0], D3DXVECTOR3(0, 0, -1));
    EXPECT_EQ(cube.m_vFaceNormal[5], D3DXVECTOR3(1, 0, 0));

    struct Case {
        D3DXMATRIX world;
        D3DXVECTOR3 eye;
        std::vector<int> faces;
    };
    D3DXMATRIX moved = Identity(), turned;
    D3DXMatrixTranslation(&moved, 10.0f, 0.0f, 0.0f);
    D3DXMatrixRotationY(&turned, D3DX_PI / 2.0f);  // face 5 (x = +1) turns to z = -1
    const Case cases[] = {
        {Identity(), {0, 0, -5}, {0}}, {Identity(), {3, 3, -5}, {0, 2, 5}},
        {moved, {10, 0, -5}, {0}},     {moved, {0, 0, -5}, {0, 4}},
        {turned, {0, 0, -5}, {5}},
    };
    for (const Case& c : cases) {
        cube.RenderFaceEffects(280.0f, 1024, c.world, c.eye);
        EXPECT_EQ(VisibleFaces(cube), c.faces)
            << "eye " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z;
    }
}

TEST_F(EffectCubeTest, FaceResumesAtTheLocalTimeItWasPausedAt) {
    CEffectCube cube;
    ASSERT_TRUE(cube.Init());
    const D3DXMATRIX world = Identity();
    const D3DXVECTOR3 front(0, 0, -5), back(0, 0, 5);

    // Face 0 first faces the camera at show time 275: its local time starts at 0.
    cube.RenderFaceEffects(275.0f, 1024, world, front);
    EXPECT_NEAR(ParticleClock(cube, 0), 0.0f, 1e-4f);
    cube.RenderFaceEffects(278.2f, 1024, world, front);
    EXPECT_NEAR(ParticleClock(cube, 0), 3.2f, 1e-3f);
    // Turned away at local time 3.2 for ten seconds: paused, its particles untouched, while
    // face 1 on the other side starts at 0.
    cube.RenderFaceEffects(278.2f, 1024, world, back);
    cube.RenderFaceEffects(288.2f, 1024, world, back);
    EXPECT_NEAR(ParticleClock(cube, 0), 3.2f, 1e-3f);
    EXPECT_NEAR(ParticleClock(cube, 1), 10.0f, 1e-3f);
    cube.RenderFaceEffects(288.2f, 1024, world, front);
    EXPECT_NEAR(ParticleClock(cube, 0), 3.2f, 1e-3f) << "back where it stopped";
    cube.RenderFaceEffects(289.2f, 1024, world, front);
    EXPECT_NEAR(ParticleClock(cube, 0), 4.2f, 1e-3f);
    EXPECT_NEAR(ParticleClock(cube, 2), 0.0f, 1e-4f) << "never seen: still at its birth";
}

TEST_F(EffectCubeTest, FaceWhoseProgramFailsShowsItsStillAndTheOthersRun) {
    // A broken third program, found before the real one for the length of this test.
    HRSRC real = FindResourceA(nullptr, "EFFECT3.BIN", "BYTECODE");
    ASSERT_NE(real, nullptr);
    const auto* realBytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, real)));
    const std::vector<BYTE> kept(realBytes, realBytes + SizeofResource(nullptr, real));
    const BYTE broken[] = {0, 1, 6, 0, 6, 0, 0xF6};
    RegisterStoreItem("BYTECODE", "EFFECT3.BIN", broken, sizeof broken);

    {
        CEffectCube cube;
        ASSERT_TRUE(cube.Init());
        EXPECT_EQ(cube.m_pFaceEffect[2], nullptr);
        for (int i : {0, 1, 3, 4, 5}) EXPECT_NE(cube.m_pFaceEffect[i], nullptr);
        D3DSURFACE_DESC still{}, live{};
        ASSERT_EQ(cube.m_pFaceTexture[2]->GetLevelDesc(0, &still), S_OK);
        ASSERT_EQ(cube.m_pFaceTexture[0]->GetLevelDesc(0, &live), S_OK);
        EXPECT_EQ(still.Usage & D3DUSAGE_RENDERTARGET, 0u) << "the still image, not a target";
        EXPECT_EQ(live.Usage & D3DUSAGE_RENDERTARGET, static_cast<DWORD>(D3DUSAGE_RENDERTARGET));
        // Seen from above-front-right: faces 0, 2 and 5; the still is drawn, never rendered.
        cube.RenderFaceEffects(280.0f, 1024, Identity(), {3, 3, -5});
        EXPECT_EQ(VisibleFaces(cube), (std::vector<int>{0, 2, 5}));
        ASSERT_EQ(g_d3d_device->BeginScene(), S_OK);
        cube.Draw(Identity());
        g_d3d_device->EndScene();
    }
    RegisterStoreItem("BYTECODE", "EFFECT3.BIN", kept.data(), static_cast<DWORD>(kept.size()));
}

TEST_F(EffectCubeTest, DrawShowsTheVisibleFacesWithDepthTestOnlyWhileDrawing) {
    CEffectCube cube;
    ASSERT_TRUE(cube.Init());
    const D3DXMATRIX world = Identity();
    // Faces 0, 2 and 5 face the eye; run them one second so they have particles to show.
    for (float t = 0.0f; t <= 1.0f; t += 0.1f)
        cube.RenderFaceEffects(280.0f + t, 1024, world, {3, 3, -5});

    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(3, 3, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4.0f, 1.0f, 0.5f, 100.0f);
    g_d3d_device->SetTransform(D3DTS_VIEW, &view);
    g_d3d_device->SetTransform(D3DTS_PROJECTION, &projection);
    g_d3d_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    ASSERT_EQ(
        g_d3d_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x000000FF, 1.0f, 0),
        S_OK);
    ASSERT_EQ(g_d3d_device->BeginScene(), S_OK);
    cube.Draw(world);
    g_d3d_device->EndScene();

    DWORD zEnable = 1;
    g_d3d_device->GetRenderState(D3DRS_ZENABLE, &zEnable);
    EXPECT_EQ(zEnable, static_cast<DWORD>(FALSE)) << "the end block turns depth testing off again";
    ArgbImage frame;
    ASSERT_EQ(ReadBackBuffer(g_d3d_device, &frame), S_OK);
    // The cube covers the middle of the frame: no pixel there keeps the blue clear colour.
    int blue = 0;
    for (UINT y = 108; y < 148; ++y)
        for (UINT x = 108; x < 148; ++x) blue += (frame.At(x, y) & 0xFFFFFFu) == 0x0000FFu;
    EXPECT_EQ(blue, 0);
    EXPECT_EQ(frame.At(2, 2) & 0xFFFFFFu, 0x0000FFu) << "the corner stays clear";
}
