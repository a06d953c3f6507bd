// The frame's visibility pass on a hand-made level: cluster visibility, the frustum, faces
// that are never drawn, and effect screens that count only when one of their vertices is in
// view.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Code/BSP/qx_Bsp.h"
#include "Platform/common/VirtualClock.h"
#include "tests/Code/BSP/BspFixture.h"

namespace {

const float kPi = 3.14159265f;

template <class T>
T* CopyArray(const std::vector<T>& records) {
    T* out = new T[records.size() + 1];
    if (!records.empty()) std::memcpy(out, records.data(), records.size() * sizeof(T));
    return out;
}

// The arrays the pass reads, filled from the fixture as loading would (level space, sorted).
std::unique_ptr<QX_BSP> LevelFrom(const BspFixture& f, bool withVisibility) {
    auto level = std::make_unique<QX_BSP>();
    QX_BSP& l = *level;
    l.m_nVerts = static_cast<int>(f.vertices.size());
    l.m_pVerts = CopyArray(f.vertices);
    for (int i = 0; i < l.m_nVerts; ++i) RewriteVertexToLevelSpace(l.m_pVerts[i]);
    l.m_nFaces = static_cast<int>(f.faces.size());
    l.m_pFace = CopyArray(f.faces);
    l.m_nTextures = static_cast<int>(f.textures.size());
    l.m_nNodes = static_cast<int>(f.nodes.size());
    l.m_pNodes = CopyArray(f.nodes);
    l.m_nLeafs = static_cast<int>(f.leafs.size());
    l.m_pLeafs = CopyArray(f.leafs);
    for (int i = 0; i < l.m_nLeafs; ++i) RewriteLeafToLevelSpace(l.m_pLeafs[i]);
    l.m_nLeafFaces = static_cast<int>(f.leafFaces.size());
    l.m_pLeafFaces = CopyArray(f.leafFaces);
    l.m_nPlanes = static_cast<int>(f.planes.size());
    l.m_pPlanes = CopyArray(f.planes);
    for (int i = 0; i < l.m_nPlanes; ++i) RewritePlaneToLevelSpace(l.m_pPlanes[i]);
    if (withVisibility) {
        std::memcpy(&l.m_nClusters, f.visibility.data(), 4);
        std::memcpy(&l.m_bytesPerCluster, f.visibility.data() + 4, 4);
        l.m_pVisBits = new std::uint8_t[f.visibility.size() - 8];
        std::memcpy(l.m_pVisBits, f.visibility.data() + 8, f.visibility.size() - 8);
    }
    l.m_FaceVisible.Resize(l.m_nFaces);
    l.m_TextureUsage.Resize(l.m_nTextures);
    l.m_TextureIsDynamic.Resize(l.m_nTextures);
    l.m_TextureIsButterflyText.Resize(l.m_nTextures);
    return level;
}

// Places the eye (render space) looking along `yaw` with a level gaze, and runs the pass.
void RunPass(QX_BSP& level, D3DXVECTOR3 eye, float yaw) {
    ClockUseVirtual(1000);
    level.m_camera.m_mode = CAM_HOLD;
    level.m_camera.m_vPos = eye;
    level.m_camera.m_fYaw = yaw;
    level.m_camera.m_fPitch = 0.0f;
    level.m_camera.Update(0);
    ClockUseReal();
    level.m_frustum.ExtractPlanes(level.m_camera.m_matFrustumView);
    level.MarkVisibleFaces(D3DXVECTOR3(eye.x, eye.y, -eye.z));
}

// Room 0 (file y >= 0) holds face 0; room 1 behind it holds face 1 far off to the side and
// face 2 straight ahead of an eye in room 0 looking towards room 1. Both faces of room 1
// share texture 1.
BspFixture ScreensLevel() {
    BspFixture f = BspFixture::TwoRooms();
    f.AddQuad(-32, 1, 0);  // face 2, x 0..64 like face 1 for now
    // Faces 0 and 2 sit in front of and behind the eye at x = 500; face 1 stays far off.
    for (int v : {0, 1, 2, 3, 8, 9, 10, 11})
        f.vertices[static_cast<std::size_t>(v)].position[0] += 468.0f;
    f.leafs[0].mins[0] = 468;
    f.leafs[0].maxs[0] = 532;
    f.leafFaces = {0, 1, 2};
    f.leafs[1].leafFace = 1;
    f.leafs[1].numLeafFaces = 2;
    f.leafs[1].mins[0] = -1000;
    f.leafs[1].maxs[0] = 1000;
    return f;
}

const D3DXVECTOR3 kEyeInRoom0(500.0f, 32.0f, 5.0f);  // render space: file (500, 5, 32)
const float kLookTowardsRoom1 = kPi / 2;             // along render -z, file -y

}  // namespace

TEST(VisibilityPass, ClusterVisibilityAndFrustumDecideWhatIsMarked) {
    BspFixture seeOnlyItself = ScreensLevel();
    seeOnlyItself.visibility = BspFixture::VisLump(2, 1, {0x1, 0x2});
    const struct {
        const char* what;
        BspFixture fixture;
        bool withVisibility;
        float yaw;
        bool face2;
        bool face0;
    } cases[] = {
        {"room 1 visible from room 0", ScreensLevel(), true, kLookTowardsRoom1, true, false},
        {"room 1 hidden by the visibility table", seeOnlyItself, true, kLookTowardsRoom1, false,
         false},
        {"no visibility data: everything in the frustum", seeOnlyItself, false, kLookTowardsRoom1,
         true, false},
        {"looking the other way", ScreensLevel(), true, -kLookTowardsRoom1, false, true},
    };
    for (const auto& c : cases) {
        auto level = LevelFrom(c.fixture, c.withVisibility);
        RunPass(*level, kEyeInRoom0, c.yaw);
        EXPECT_EQ(level->m_FaceVisible.IsSet(0), c.face0) << c.what;
        EXPECT_EQ(level->m_FaceVisible.IsSet(2), c.face2) << c.what;
        EXPECT_EQ(level->m_TextureUsage.IsSet(1), c.face2) << c.what;
    }
}

TEST(VisibilityPass, EyeInALeafWithoutClusterSeesEveryClusterAndPatchesAreNeverMarked) {
    BspFixture f = ScreensLevel();
    f.visibility = BspFixture::VisLump(2, 1, {0x1, 0x2});
    f.leafs[0].cluster = -1;
    f.faces[2].type = kFacePatch;
    auto level = LevelFrom(f, true);
    RunPass(*level, kEyeInRoom0, kLookTowardsRoom1);
    EXPECT_TRUE(level->m_FaceVisible.IsSet(1));  // its leaf box is in view; not an effect screen
    EXPECT_FALSE(level->m_FaceVisible.IsSet(2));
}

TEST(VisibilityPass, EffectScreenCountsOnlyWithAVertexInView) {
    // Face 1 lies far off to the side: its leaf box is in view, none of its corners is.
    auto level = LevelFrom(ScreensLevel(), true);
    level->m_TextureIsDynamic.Set(1);
    level->m_pFace[2].texture = 0;  // face 1 is the only screen of texture 1
    RunPass(*level, kEyeInRoom0, kLookTowardsRoom1);
    EXPECT_FALSE(level->m_FaceVisible.IsSet(1));
    EXPECT_FALSE(level->m_TextureUsage.IsSet(1));

    // The same texture on a face in view, met earlier in the pass (the leaf's faces are
    // walked from the last), marks the screen seen edge-on without testing its corners.
    auto shared = LevelFrom(ScreensLevel(), true);
    shared->m_TextureIsDynamic.Set(1);
    RunPass(*shared, kEyeInRoom0, kLookTowardsRoom1);
    EXPECT_TRUE(shared->m_FaceVisible.IsSet(2));
    EXPECT_TRUE(shared->m_FaceVisible.IsSet(1));
    EXPECT_TRUE(shared->m_TextureUsage.IsSet(1));
}
