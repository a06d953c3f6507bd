// The fixed-function pipeline, read back pixel by pixel.

#include <cmath>

#include "Platform/d3d9/Device.h"
#include "tests/Platform/d3d9/DeviceFixture.h"

namespace {

// Returns the 4x4 identity; every other matrix here starts from it, and SetUp uses it to make
// positions pass through unchanged.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Puts the offset in the fourth row, as Direct3D's row-vector convention expects, so a point (px,
// py, pz, 1) becomes (px + x, py + y, pz + z, 1).
D3DMATRIX Translation(float x, float y, float z) {
    D3DMATRIX m = Identity();
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

// Left-handed perspective with a 90 degree field of view, square aspect, near 1, far 100.
D3DMATRIX Perspective() {
    D3DMATRIX m{};
    m._11 = m._22 = 1.0f;
    // These two entries make depth = (100/99) - (100/99) / z once divided by w = z, so z = 1 maps
    // to depth 0 and z = 100 maps to depth 1.
    m._33 = 100.0f / 99.0f;
    m._34 = 1.0f;
    m._43 = -100.0f / 99.0f;
    return m;
}

// Each test starts from a 64x64 ARGB target cleared to transparent black, identity world, view and
// projection, and no culling, so untransformed XYZ positions are already clip coordinates: x from
// -1 to 1 spans the 64 columns and y = 1 is the top row.
class PipelineTest : public DeviceTest {
protected:
    void SetUp() override {
        // Because the target is cleared to 0, any pixel that reads non-zero was written by a draw,
        // which several tests below rely on.
        Create(64, 64, D3DFMT_A8R8G8B8);
        ClearTo(0x00000000u);
        const D3DMATRIX identity = Identity();
        device_->SetTransform(D3DTS_VIEW, &identity);
        device_->SetTransform(D3DTS_PROJECTION, &identity);
        device_->SetTransform(D3DTS_WORLD, &identity);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    void ClearTo(D3DCOLOR color) {
        // Depth is reset to 1.0, the far end, so the first draw of a case passes a LESSEQUAL depth
        // test at any depth in range.
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
    }
    void UseDiffuseOnly() {
        // Stage 0 then outputs the vertex colour and alpha untouched, so the pixel read back
        // equals the colour passed to the draw.
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    }
};

TEST_F(PipelineTest, TextureStagesCombineTheirArguments) {
    // Channels are A, R, G, B from the top byte down: the texel is A 0x80 R 0xC0 G 0x80 B 0x40,
    // the diffuse colour is A 0x40 R 0xFF G 0x80 B 0x00, and the factor is A 0xC0 R 0x20 G 0x40 B
    // 0x80.
    const std::uint32_t texel = 0x80C08040u;
    const D3DCOLOR diffuse = 0x40FF8000u;
    const D3DCOLOR factor = 0xC0204080u;
    struct Stage {
        DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    };
    struct Case {
        const char* name;
        Stage stage0, stage1;
        bool bindTexture;
        std::uint32_t expected;
    };
    // A disabled stage ends the chain, so stage 1 is set to this in most cases and the result
    // comes from stage 0 alone.
    const Stage off{D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT,
                    D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT};
    // Modulate multiplies per channel and divides by 255. For texture x diffuse, alpha
    // 0x80*0x40/255 = 32.1 gives 0x20, red 0xC0*0xFF gives 0xC0, green 0x80*0x80/255 = 64.3 gives
    // 0x40, and blue gives 0. Texture x factor gives 0x18, 0x20, 0x20 for RGB, with alpha taken
    // straight from the factor, 0xC0. In the second-stage case, alpha is disabled in stage 1, so
    // it keeps stage 0's 0x80.
    const Case cases[] = {
        {"texture",
         {D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0},
         off,
         true,
         texel},
        {"diffuse",
         {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, 0},
         off,
         true,
         diffuse},
        {"arg2 factor",
         {D3DTOP_SELECTARG2, 0, D3DTA_TFACTOR, D3DTOP_SELECTARG2, 0, D3DTA_TFACTOR},
         off,
         true,
         factor},
        {"texture x diffuse",
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE,
          D3DTA_DIFFUSE},
         off,
         true,
         0x20C04000u},
        {"texture x factor",
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_TFACTOR, 0},
         off,
         true,
         0xC0182020u},
        {"disabled stage passes diffuse", off, off, true, diffuse},
        {"second stage modulates current",
         {D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0},
         {D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TFACTOR, D3DTOP_DISABLE, 0, 0},
         true,
         0x80182020u},
        {"missing texture reads white",
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE,
          D3DTA_DIFFUSE},
         off,
         false,
         diffuse},
    };
    IDirect3DTexture9* texture = MakeTexture(device_, 1, 1, D3DFMT_A8R8G8B8, &texel, 4, 1);
    // The factor is set once and holds for every case, since no case changes it.
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stage* stages[2] = {&c.stage0, &c.stage1};
        // Both stages are rewritten for every case because stage state carries over from the
        // previous case and is never reset between draws.
        for (DWORD s = 0; s < 2; ++s) {
            device_->SetTextureStageState(s, D3DTSS_COLOROP, stages[s]->colorOp);
            device_->SetTextureStageState(s, D3DTSS_COLORARG1, stages[s]->colorArg1);
            device_->SetTextureStageState(s, D3DTSS_COLORARG2, stages[s]->colorArg2);
            device_->SetTextureStageState(s, D3DTSS_ALPHAOP, stages[s]->alphaOp);
            device_->SetTextureStageState(s, D3DTSS_ALPHAARG1, stages[s]->alphaArg1);
            device_->SetTextureStageState(s, D3DTSS_ALPHAARG2, stages[s]->alphaArg2);
        }
        // With no texture bound, a texture argument reads as white, so the last case's modulate
        // returns the diffuse colour unchanged.
        DrawTexturedRect(device_, c.bindTexture ? texture : nullptr, 0, 0, 8, 8, diffuse);
        // There is no clear between cases; each draw covers the same 8x8 block, and the sample at
        // its centre shows only the latest result.
        const std::uint32_t got = Read().At(4, 4);
        EXPECT_TRUE(Near(got, c.expected)) << std::hex << got << " expected " << c.expected;
    }
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(PipelineTest, TexCoordIndexPicksTheCoordinateSet) {
    // In a two-texel-wide texture, u = 0.25 lands on the left texel's centre and u = 0.75 on the
    // right's, so filtering cannot mix the two.
    const std::uint32_t texels[2] = {0xFFFF0000u, 0xFF0000FFu};  // red left, blue right
    IDirect3DTexture9* texture = MakeTexture(device_, 2, 1, D3DFMT_A8R8G8B8, texels, 8, 1);
    struct Vertex {
        float x, y, z, rhw;
        float u0, v0, u1, v1;
    };
    // Positions run from -0.5 to 7.5 so the quad covers pixels 0 to 7 exactly. Both coordinate
    // sets are constant over the quad, so every covered pixel samples one texel: set 0 gives red
    // and set 1 gives blue.
    const Vertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0.25f, 0.5f, 0.75f, 0.5f},
                            {7.5f, -0.5f, 0.5f, 1, 0.25f, 0.5f, 0.75f, 0.5f},
                            {-0.5f, 7.5f, 0.5f, 1, 0.25f, 0.5f, 0.75f, 0.5f},
                            {7.5f, 7.5f, 0.5f, 1, 0.25f, 0.5f, 0.75f, 0.5f}};
    device_->SetTexture(0, texture);
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX2);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    for (DWORD index : {0u, 1u}) {
        // The index picks which of the two sets stage 0 reads, so index 0 must give texels[0] and
        // index 1 must give texels[1].
        device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, index);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
        EXPECT_EQ(Rgb(Read().At(3, 3)), Rgb(texels[index]));
    }
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(PipelineTest, BlendFactorsMixSourceAndDestination) {
    struct Case {
        DWORD source, dest;
        std::uint32_t expected;
    };
    // Half-transparent red over blue.
    const Case cases[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80007F},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x8000FF},
        {D3DBLEND_ONE, D3DBLEND_ZERO, 0xFF0000},
        {D3DBLEND_ZERO, D3DBLEND_ONE, 0x0000FF},
        {D3DBLEND_ONE, D3DBLEND_ONE, 0xFF00FF},
    };
    UseDiffuseOnly();
    // Blending reads the destination, so each case below first clears to opaque blue.
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (const Case& c : cases) {
        // Encodes the pair as one number for the trace. Source alpha is 5 and inverse source alpha
        // is 6, so the first case shows as 506.
        SCOPED_TRACE(c.source * 100 + c.dest);
        ClearTo(0xFF0000FFu);
        device_->SetRenderState(D3DRS_SRCBLEND, c.source);
        device_->SetRenderState(D3DRS_DESTBLEND, c.dest);
        // Source alpha 0x80 is about 0.502. With SRCALPHA over INVSRCALPHA, red is 0xFF*0.502,
        // which is 0x80, and blue is 0xFF*0.498, which is 0x7F, hence 0x80007F.
        DrawScreenRect(0, 0, 8, 8, 0x80FF0000u);
        EXPECT_TRUE(Near(Rgb(Read().At(4, 4)), c.expected)) << std::hex << Read().At(4, 4);
    }
}

TEST_F(PipelineTest, AlphaTestComparesWithTheReference) {
    UseDiffuseOnly();
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // The three alphas below sit one step under, at and one step over this reference, so each
    // comparison function gives a different pattern.
    device_->SetRenderState(D3DRS_ALPHAREF, 0x80);
    const DWORD alphas[3] = {0x7F, 0x80, 0x81};
    struct Case {
        DWORD func;
        bool passes[3];  // for alpha below, equal to and above the reference
    };
    const Case cases[] = {
        {D3DCMP_NEVER, {false, false, false}},      {D3DCMP_LESS, {true, false, false}},
        {D3DCMP_EQUAL, {false, true, false}},       {D3DCMP_LESSEQUAL, {true, true, false}},
        {D3DCMP_GREATER, {false, false, true}},     {D3DCMP_NOTEQUAL, {true, false, true}},
        {D3DCMP_GREATEREQUAL, {false, true, true}}, {D3DCMP_ALWAYS, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.func);
        ClearTo(0x00000000u);
        device_->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        // Each alpha gets its own 8-pixel-wide column with white RGB. A passing column reads white
        // and a failing one keeps the cleared black, which the != 0 test below tells apart.
        for (int i = 0; i < 3; ++i)
            DrawScreenRect(static_cast<float>(i * 8), 0, static_cast<float>(i * 8 + 8), 8,
                           (alphas[i] << 24) | 0xFFFFFFu);
        const ArgbImage image = Read();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Rgb(image.At(static_cast<UINT>(i * 8 + 4), 4)) != 0, c.passes[i]) << i;
    }
}

TEST_F(PipelineTest, DepthTestAndWrite) {
    UseDiffuseOnly();
    struct Case {
        DWORD zEnable, zFunc, firstWrites;
        std::uint32_t expected;  // red drawn at depth 0.5 first, then green at 0.7
    };
    const Case cases[] = {
        {TRUE, D3DCMP_LESSEQUAL, TRUE, 0xFF0000},
        {TRUE, D3DCMP_GREATER, TRUE, 0x00FF00},
        {TRUE, D3DCMP_LESSEQUAL, FALSE, 0x00FF00},
        {FALSE, D3DCMP_LESSEQUAL, TRUE, 0x00FF00},
    };
    for (const Case& c : cases) {
        ClearTo(0x00000000u);
        device_->SetRenderState(D3DRS_ZENABLE, c.zEnable);
        // Red always uses LESSEQUAL against the cleared 1.0, so it is drawn even when the previous
        // case left GREATER set. Only whether its 0.5 reaches the depth buffer varies.
        device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        device_->SetRenderState(D3DRS_ZWRITEENABLE, c.firstWrites);
        DrawScreenRect(0, 0, 8, 8, 0xFFFF0000u, 0.5f);
        // Green at 0.7 faces the depth buffer's 0.5 when red wrote it, and 1.0 when red did not.
        // So LESSEQUAL keeps red in the first case, GREATER lets green in, and green also wins
        // when red skipped its write or depth testing is off.
        device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device_->SetRenderState(D3DRS_ZFUNC, c.zFunc);
        DrawScreenRect(0, 0, 8, 8, 0xFF00FF00u, 0.7f);
        EXPECT_EQ(Rgb(Read().At(4, 4)), c.expected)
            << c.zEnable << " " << c.zFunc << " " << c.firstWrites;
    }
}

TEST_F(PipelineTest, CullModesFollowTheWindingOnScreen) {
    UseDiffuseOnly();
    // Left: clockwise as seen on screen. Right: counter-clockwise.
    const ScreenVertex clockwise[3] = {
        {2, 2, 0.5f, 1, 0xFFFFFFFFu}, {20, 2, 0.5f, 1, 0xFFFFFFFFu}, {2, 20, 0.5f, 1, 0xFFFFFFFFu}};
    const ScreenVertex counter[3] = {{40, 2, 0.5f, 1, 0xFFFFFFFFu},
                                     {40, 20, 0.5f, 1, 0xFFFFFFFFu},
                                     {58, 2, 0.5f, 1, 0xFFFFFFFFu}};
    // Through the matrices: clip space has y up, so this triangle turns clockwise on screen too.
    const ColorVertex transformed[3] = {{-1.0f, -0.2f, 0.5f, 0xFFFFFFFFu},
                                        {-0.4f, -0.2f, 0.5f, 0xFFFFFFFFu},
                                        {-1.0f, -0.8f, 0.5f, 0xFFFFFFFFu}};
    struct Case {
        DWORD cull;
        bool clockwiseDrawn, counterDrawn;
    };
    const Case cases[] = {
        {D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
    // The transformed triangle has no normals, and with lighting on it would take its colour from
    // the light and material rather than its white vertices.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cull);
        ClearTo(0x00000000u);
        device_->SetRenderState(D3DRS_CULLMODE, c.cull);
        // The screen-space triangles skip the transforms, while the third goes through the
        // identity matrices and the viewport. There, x -1 to -0.4 and y -0.2 to -0.8 land near the
        // left edge, roughly rows 26 to 45.
        device_->SetFVF(kScreenVertexFvf);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(ScreenVertex));
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(ScreenVertex));
        device_->SetFVF(kColorVertexFvf);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, transformed, sizeof(ColorVertex));
        const ArgbImage image = Read();
        // Each sample lies inside one triangle: (5,5) in the left one, (43,5) in the right one and
        // (3,42) in the transformed one.
        EXPECT_EQ(image.At(5, 5) != 0, c.clockwiseDrawn);
        EXPECT_EQ(image.At(43, 5) != 0, c.counterDrawn);
        EXPECT_EQ(image.At(3, 42) != 0, c.clockwiseDrawn);  // the transformed one
    }
}

TEST_F(PipelineTest, WireframeDrawsOnlyEdgesAndTheWriteMaskKeepsChannels) {
    UseDiffuseOnly();
    // The strip's shared diagonal runs from (56,8) to (8,56), where x + y = 64. The interior
    // samples below have sums of 34 and 94, so they fall well off every edge.
    device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    const ScreenVertex quad[4] = {{8, 8, 0.5f, 1, 0xFFFFFFFFu},
                                  {56, 8, 0.5f, 1, 0xFFFFFFFFu},
                                  {8, 56, 0.5f, 1, 0xFFFFFFFFu},
                                  {56, 56, 0.5f, 1, 0xFFFFFFFFu}};
    device_->SetFVF(kScreenVertexFvf);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    ArgbImage image = Read();
    EXPECT_NE(image.At(30, 8), 0u);   // top edge
    EXPECT_NE(image.At(8, 30), 0u);   // left edge
    EXPECT_EQ(image.At(20, 14), 0u);  // inside, away from the diagonal
    EXPECT_EQ(image.At(44, 50), 0u);

    device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    // Only red and alpha are written. White over the cleared blue therefore keeps green 0 and blue
    // 0xFF, giving 0xFFFF00FF inside the rect, while pixels outside keep the clear colour.
    device_->SetRenderState(D3DRS_COLORWRITEENABLE,
                            D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_ALPHA);
    ClearTo(0xFF0000FFu);  // clears ignore the mask
    DrawScreenRect(0, 0, 8, 8, 0xFFFFFFFFu);
    image = Read();
    EXPECT_EQ(image.At(4, 4), 0xFFFF00FFu);
    EXPECT_EQ(image.At(20, 20), 0xFF0000FFu);
}

TEST_F(PipelineTest, PointSpriteScalesWithDistance) {
    // This second Create replaces SetUp's 64x64 target with a 256x256 one. The clear and
    // transforms are then set again, with the perspective in place of the identity projection.
    Create(256, 256, D3DFMT_X8R8G8B8);
    ClearTo(0xFF000000u);
    const D3DMATRIX identity = Identity();
    const D3DMATRIX projection = Perspective();
    device_->SetTransform(D3DTS_VIEW, &identity);
    device_->SetTransform(D3DTS_WORLD, &identity);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    // Top row of the sprite texture red, bottom row blue.
    const std::uint32_t texels[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu};
    IDirect3DTexture9* texture = MakeTexture(device_, 2, 2, D3DFMT_A8R8G8B8, texels, 8, 2);
    device_->SetTexture(0, texture);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device_->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    // Float render states take the float's bit pattern as a DWORD. With A = B = 0 and C = 1, only
    // the squared eye distance scales the size.
    device_->SetRenderState(D3DRS_POINTSIZE, FloatBits(1.0f));
    device_->SetRenderState(D3DRS_POINTSCALE_A, FloatBits(0.0f));
    device_->SetRenderState(D3DRS_POINTSCALE_B, FloatBits(0.0f));
    device_->SetRenderState(D3DRS_POINTSCALE_C, FloatBits(1.0f));
    struct Point {
        float x, y, z;
        float u, v;
    };
    // The point sits 10 units straight ahead, so it projects to the screen centre, (128,128). Its
    // own texture coordinates are (0,0), so a blue lower half can only come from the sprite's
    // generated coordinates.
    const Point point{0.0f, 0.0f, 10.0f, 0.0f, 0.0f};
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    const ArgbImage image = Read();
    // Counts pixels on the centre row and centre column that differ from the opaque black clear;
    // this gives the sprite's width and height.
    int width = 0, height = 0;
    for (UINT i = 0; i < 256; ++i) {
        width += image.At(i, 128) != 0xFF000000u;
        height += image.At(128, i) != 0xFF000000u;
    }
    // 256 * 1 * sqrt(1 / (C * 10^2)) = 25.6 pixels.
    EXPECT_NEAR(width, 25.6, 1.0);
    EXPECT_NEAR(height, 25.6, 1.0);
    // A sprite about 26 pixels across spans roughly rows 115 to 141, so row 120 is in its upper
    // half and row 136 in its lower half.
    EXPECT_EQ(Rgb(image.At(128, 120)), 0xFF0000u);  // the sprite's top shows the texture's top
    EXPECT_EQ(Rgb(image.At(128, 136)), 0x0000FFu);
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(PipelineTest, DirectionalLightWithAmbientAndMaterial) {
    struct Vertex {
        float x, y, z;
        float nx, ny, nz;
    };
    D3DMATERIAL9 material{};
    material.Diffuse = {0.5f, 0.25f, 0.0f, 1.0f};
    // Setting ambient equal to diffuse makes both terms scale the same (0.5, 0.25, 0) colour.
    material.Ambient = material.Diffuse;
    device_->SetMaterial(&material);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    // Lighting uses the reverse of this direction. A normal with nz = -1 faces the light, so N.L =
    // 1, while nz = 1 gives -1, which is clamped to 0.
    light.Direction = {0.0f, 0.0f, 1.0f};
    device_->SetLight(0, &light);
    device_->LightEnable(0, TRUE);
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    device_->SetRenderState(D3DRS_AMBIENT, 0xFF404040u);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    struct Case {
        float nz;
        std::uint32_t expected;  // emissive 0 + ambient 0.25 * material + diffuse * max(N.L, 0)
    };
    // Ambient 0x40 is about 0.251. Facing the light, red is 0.5 * (0.251 + 1) * 255, about 160 =
    // 0xA0, and green is half that, 0x50. Facing away, only ambient remains: 0x20 and 0x10.
    const Case cases[] = {{-1.0f, 0xA05000u}, {1.0f, 0x201000u}};
    for (const Case& c : cases) {
        ClearTo(0xFF000000u);
        const Vertex quad[4] = {{-1, 1, 0.5f, 0, 0, c.nz},
                                {1, 1, 0.5f, 0, 0, c.nz},
                                {-1, -1, 0.5f, 0, 0, c.nz},
                                {1, -1, 0.5f, 0, 0, c.nz}};
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
        EXPECT_TRUE(Near(Rgb(Read().At(32, 32)), c.expected)) << std::hex << Read().At(32, 32);
    }
}

TEST_F(PipelineTest, VertexBlendingMixesTwoWorldMatrices) {
    UseDiffuseOnly();
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    // With one weight w, a position is w * WORLDMATRIX(0) + (1 - w) * WORLDMATRIX(1). Index 0 is
    // the world matrix SetUp set to the identity, and it is replaced here.
    const D3DMATRIX left = Translation(-0.5f, 0, 0), right = Translation(0.5f, 0, 0);
    device_->SetTransform(D3DTS_WORLDMATRIX(0), &left);
    device_->SetTransform(D3DTS_WORLDMATRIX(1), &right);
    struct Vertex {
        float x, y, z, weight;
        D3DCOLOR color;
    };
    device_->SetFVF(D3DFVF_XYZB1 | D3DFVF_DIFFUSE);
    struct Case {
        float weight;
        UINT x;  // column at the centre of where the square lands
    };
    // Weight 1 moves the square's centre to x = -0.5, column (−0.5 + 1) * 32 = 16. Weight 0.5
    // leaves it at 0, column 32, and weight 0 moves it to 0.5, column 48.
    for (const Case& c : {Case{1.0f, 16}, Case{0.5f, 32}, Case{0.0f, 48}}) {
        SCOPED_TRACE(c.weight);
        ClearTo(0xFF000000u);
        // A half-size of 0.1 is 3.2 pixels, so the square covers only the column it is aimed at
        // and none of the other two.
        const float s = 0.1f;
        const Vertex quad[4] = {{-s, s, 0.5f, c.weight, 0xFFFFFFFFu},
                                {s, s, 0.5f, c.weight, 0xFFFFFFFFu},
                                {-s, -s, 0.5f, c.weight, 0xFFFFFFFFu},
                                {s, -s, 0.5f, c.weight, 0xFFFFFFFFu}};
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
        const ArgbImage image = Read();
        for (UINT x : {16u, 32u, 48u}) EXPECT_EQ(Rgb(image.At(x, 32)) != 0, x == c.x) << x;
    }
}

TEST_F(PipelineTest, AFrameSeenBeforeCompilesNothing) {
    // The frame draws under two different stage and alpha-test setups. It also ends in the state
    // it starts from, with alpha test off and stage 0 reset by UseDiffuseOnly, so every call
    // repeats the same sequence.
    auto frame = [&] {
        ClearTo(0xFF000000u);
        UseDiffuseOnly();
        DrawScreenRect(0, 0, 8, 8, 0xFFFFFFFFu);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        DrawScreenRect(0, 0, 8, 8, 0xFFFFFFFFu);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    };
    // The cast reaches ProgramsCompiled on the concrete Device, which the device interface does
    // not offer.
    auto* device = static_cast<Device*>(device_);
    frame();
    const std::size_t compiled = device->ProgramsCompiled();
    // At least two programs are expected because the two draws in a frame differ in state.
    EXPECT_GE(compiled, 2u);
    frame();
    frame();
    // A repeated frame must reuse the programs built the first time, so the count stays unchanged.
    EXPECT_EQ(device->ProgramsCompiled(), compiled);
}

}  // namespace

namespace {

TEST_F(PipelineTest, VerticesWithoutAColourAreOpaqueWhite) {
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    // A coloured draw first, so the colour input was in use before it goes missing.
    DrawScreenRect(0, 0, 8, 8, 0x40102030u);
    // These positions cover pixels 8 to 15, just right of the coloured rect. Each row holds only
    // x, y, z and rhw, with no colour, which matches the XYZRHW format set next.
    const float quad[4][4] = {{7.5f, -0.5f, 0.5f, 1},
                              {15.5f, -0.5f, 0.5f, 1},
                              {7.5f, 7.5f, 0.5f, 1},
                              {15.5f, 7.5f, 0.5f, 1}};
    device_->SetFVF(D3DFVF_XYZRHW);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    // With no vertex colour, the diffuse input reads as opaque white, so selecting it gives
    // 0xFFFFFFFF and not the earlier 0x40102030.
    EXPECT_EQ(Read().At(12, 4), 0xFFFFFFFFu);
}

}  // namespace
