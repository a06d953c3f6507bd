// The context's features switch one at a time: a desktop context told to do without any one of
// them (or without everything WebGL 2 lacks at once) draws the same pixels as with all of them,
// and never calls what it does without. So the drawing code asks the feature, not the dialect,
// and each other way stands on its own.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/d3d9/Device.h"
#include "Platform/sdl/EglContext.h"
#include "tests/Platform/d3d9/DeviceFixture.h"

namespace {

struct Pictures {
    ArgbImage frame;
    ArgbImage target;  // a render target smaller than the frame
};

// A headless device on a core context that does without the features given.
IDirect3DDevice9* MakeDevice(const std::vector<GlFeature>& withheld) {
    std::string error;
    std::unique_ptr<GlContext> context = CreateEglContext(GlDialect::Core, &error);
    if (!context) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    for (const GlFeature feature : withheld) context->Withhold(feature);
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = 160;
    params.BackBufferHeight = 128;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    Device* device = nullptr;
    EXPECT_EQ(Device::Create(nullptr, std::move(context), params, &device), D3D_OK);
    return device;
}

ScreenVertex At(float x, float y, D3DCOLOR colour, float z = 0.5f) {
    return ScreenVertex{x - 0.5f, y - 0.5f, z, 1.0f, colour};
}

// The four corners of the rectangle [x0, x1) x [y0, y1) as a strip.
void Strip(ScreenVertex out[4], float x0, float y0, float x1, float y1, const D3DCOLOR colours[4],
           float z = 0.5f) {
    out[0] = At(x0, y0, colours[0], z);
    out[1] = At(x1, y0, colours[1], z);
    out[2] = At(x0, y1, colours[2], z);
    out[3] = At(x1, y1, colours[3], z);
}

void DrawRect(IDirect3DDevice9* d, float x0, float y0, float x1, float y1, D3DCOLOR colour,
              float z = 0.5f) {
    const D3DCOLOR colours[4] = {colour, colour, colour, colour};
    ScreenVertex quad[4];
    Strip(quad, x0, y0, x1, y1, colours, z);
    d->SetFVF(kScreenVertexFvf);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
}

constexpr D3DCOLOR kCorners[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};

// Vertex colours, flat shading, fill modes, and indexed draws from buffers (with a base vertex)
// and from memory.
void DrawGeometry(IDirect3DDevice9* d) {
    d->SetFVF(kScreenVertexFvf);
    ScreenVertex quad[4];
    Strip(quad, 2, 2, 30, 30, kCorners);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);

    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    Strip(quad, 34, 2, 62, 30, kCorners);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    // Two lines across the frame, one each way, on pixel centres. Their ends lie outside: which
    // end pixel a line draws depends on its direction, and the draws that turn lines round for
    // flat shading cannot keep that.
    const ScreenVertex lines[4] = {{-8, 31, 0.5f, 1, 0xFF00FF00u},
                                   {168, 31, 0.5f, 1, 0xFFFF0000u},
                                   {168, 32, 0.5f, 1, 0xFFFF0000u},
                                   {-8, 32, 0.5f, 1, 0xFF0000FFu}};
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_LINELIST, 2, lines, sizeof lines[0]), D3D_OK);
    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);

    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    Strip(quad, 66.5f, 2.5f, 94.5f, 30.5f, kCorners);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT);
    Strip(quad, 98.5f, 2.5f, 126.5f, 30.5f, kCorners);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);

    // Quads in one buffer; the indices name one quad's corners, the base vertex picks it. The
    // last two are drawn in wireframe and flat-shaded, as their draws may be rewritten.
    ScreenVertex vertices[16];
    const D3DCOLOR red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    Strip(vertices, 2, 34, 30, 62, red);
    Strip(vertices + 4, 34, 34, 62, 62, kCorners);
    Strip(vertices + 8, 130.5f, 2.5f, 158.5f, 30.5f, kCorners);
    Strip(vertices + 12, 130, 34, 158, 62, kCorners);
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    ASSERT_EQ(d->CreateVertexBuffer(sizeof vertices, D3DUSAGE_WRITEONLY, kScreenVertexFvf,
                                    D3DPOOL_MANAGED, &vertexBuffer, nullptr),
              D3D_OK);
    void* bytes = nullptr;
    ASSERT_EQ(vertexBuffer->Lock(0, 0, &bytes, 0), D3D_OK);
    std::memcpy(bytes, vertices, sizeof vertices);
    vertexBuffer->Unlock();
    const WORD corners[6] = {0, 1, 2, 2, 1, 3};
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    ASSERT_EQ(d->CreateIndexBuffer(sizeof corners, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                   D3DPOOL_MANAGED, &indexBuffer, nullptr),
              D3D_OK);
    ASSERT_EQ(indexBuffer->Lock(0, 0, &bytes, 0), D3D_OK);
    std::memcpy(bytes, corners, sizeof corners);
    indexBuffer->Unlock();
    d->SetStreamSource(0, vertexBuffer, 0, sizeof(ScreenVertex));
    d->SetIndices(indexBuffer);
    EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 1), D3D_OK);  // one half
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 8, 0, 4, 0, 2), D3D_OK);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 12, 0, 4, 0, 2), D3D_OK);
    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    d->SetStreamSource(0, nullptr, 0, 0);
    d->SetIndices(nullptr);
    indexBuffer->Release();
    vertexBuffer->Release();

    // From memory: the first two vertices are not drawn. Then the same in wireframe and flat.
    ScreenVertex streamed[6] = {At(0, 0, 0xFFFFFFFFu), At(1, 0, 0xFFFFFFFFu)};
    const WORD streamedCorners[6] = {2, 3, 4, 4, 3, 5};
    const struct {
        float x0, y0, x1, y1;
        D3DFILLMODE fill;
        D3DSHADEMODE shade;
    } streams[3] = {{66, 34, 94, 62, D3DFILL_SOLID, D3DSHADE_GOURAUD},
                    {130.5f, 66.5f, 158.5f, 94.5f, D3DFILL_WIREFRAME, D3DSHADE_GOURAUD},
                    {130, 98, 158, 126, D3DFILL_SOLID, D3DSHADE_FLAT}};
    for (const auto& stream : streams) {
        Strip(streamed + 2, stream.x0, stream.y0, stream.x1, stream.y1, kCorners);
        d->SetRenderState(D3DRS_FILLMODE, stream.fill);
        d->SetRenderState(D3DRS_SHADEMODE, stream.shade);
        EXPECT_EQ(d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 6, 2, streamedCorners,
                                            D3DFMT_INDEX16, streamed, sizeof streamed[0]),
                  D3D_OK);
    }
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
}

// Bytes of a texture level filled with a pattern (every format reads something of them).
std::vector<BYTE> Pattern(std::size_t count, unsigned seed) {
    std::vector<BYTE> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<BYTE>(i * 37u + seed * 101u + 11u);
    return bytes;
}

// Each texel format, blended by its alpha over the grey background; border addressing; a LOD
// bias; a point sprite.
void DrawTextures(IDirect3DDevice9* d) {
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    struct Format {
        D3DFORMAT format;
        UINT rowBytes, rows;  // of the 4 x 4 level
    };
    const Format formats[] = {{D3DFMT_A8R8G8B8, 16, 4}, {D3DFMT_X8R8G8B8, 16, 4},
                              {D3DFMT_R5G6B5, 8, 4},    {D3DFMT_A1R5G5B5, 8, 4},
                              {D3DFMT_X1R5G5B5, 8, 4},  {D3DFMT_A4R4G4B4, 8, 4},
                              {D3DFMT_DXT1, 8, 1},      {D3DFMT_DXT5, 16, 1}};
    float x = 0;
    unsigned seed = 0;
    for (const Format& f : formats) {
        SCOPED_TRACE(f.format);
        const std::vector<BYTE> bytes = Pattern(std::size_t{f.rowBytes} * f.rows, seed++);
        IDirect3DTexture9* texture = MakeTexture(d, 4, 4, f.format, bytes.data(), f.rowBytes,
                                                 f.rows);
        ASSERT_NE(texture, nullptr);
        DrawTexturedRect(d, texture, x, 64, x + 16, 80);
        d->SetTexture(0, nullptr);
        texture->Release();
        x += 16;
    }
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

    // u runs from -1 to 2: the outer thirds read the border colour.
    const std::uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    IDirect3DTexture9* plain = MakeTexture(d, 2, 2, D3DFMT_A8R8G8B8, white, 8, 2);
    ASSERT_NE(plain, nullptr);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
    d->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFF00FFFFu);
    const TexturedScreenVertex wide[4] = {{-0.5f, 79.5f, 0.5f, 1, 0xFFFFFFFFu, -1.0f, 0.0f},
                                          {29.5f, 79.5f, 0.5f, 1, 0xFFFFFFFFu, 2.0f, 0.0f},
                                          {-0.5f, 95.5f, 0.5f, 1, 0xFFFFFFFFu, -1.0f, 1.0f},
                                          {29.5f, 95.5f, 0.5f, 1, 0xFFFFFFFFu, 2.0f, 1.0f}};
    d->SetTexture(0, plain);
    d->SetFVF(kTexturedScreenVertexFvf);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, wide, sizeof wide[0]), D3D_OK);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    d->SetTexture(0, nullptr);
    plain->Release();

    // Eight texels over eight pixels read level 0; a bias of one reads level 1.
    IDirect3DTexture9* chain = nullptr;
    ASSERT_EQ(d->CreateTexture(8, 8, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &chain, nullptr),
              D3D_OK);
    const std::uint32_t levelColours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    for (UINT level = 0; level < 4; ++level) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(chain->LockRect(level, &locked, nullptr, 0), D3D_OK);
        const UINT size = 8u >> level;
        for (UINT row = 0; row < size; ++row)
            std::fill_n(reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) +
                                                         row * static_cast<UINT>(locked.Pitch)),
                        size, levelColours[level]);
        chain->UnlockRect(level);
    }
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    DrawTexturedRect(d, chain, 32, 80, 40, 88);
    d->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, FloatBits(1.0f));
    DrawTexturedRect(d, chain, 44, 80, 52, 88);
    d->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, FloatBits(0.0f));
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    d->SetTexture(0, nullptr);
    chain->Release();

    // The sprite's top row shows the texture's top row.
    const std::uint32_t rows[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu};
    IDirect3DTexture9* sprite = MakeTexture(d, 2, 2, D3DFMT_A8R8G8B8, rows, 8, 2);
    ASSERT_NE(sprite, nullptr);
    d->SetTexture(0, sprite);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_POINTSIZE, FloatBits(16.0f));
    const ScreenVertex point = At(72, 96, 0xFFFFFFFFu);
    d->SetFVF(kScreenVertexFvf);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    d->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_POINTSIZE, FloatBits(1.0f));
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTexture(0, nullptr);
    sprite->Release();
}

// Depth: near red before far green on the frame, with clip-space depth from a transform, and
// on a smaller target; the frame's depth is cleared again after the target, as Direct3D
// callers do.
void DrawDepth(IDirect3DDevice9* d, Pictures* pictures) {
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    DrawRect(d, 96, 80, 128, 112, 0xFFFF0000u, 0.2f);
    DrawRect(d, 96, 80, 128, 112, 0xFF00FF00u, 0.8f);

    // Identity transforms: clip space is the vertices' own, here the frame's lower left.
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetTransform(D3DTS_VIEW, &identity);
    d->SetTransform(D3DTS_PROJECTION, &identity);
    d->SetFVF(kColorVertexFvf);
    for (const auto& [z, colour] : {std::pair{0.3f, 0xFFFF0000u}, std::pair{0.6f, 0xFF00FF00u}}) {
        const ColorVertex quad[4] = {{-1.0f, -0.5f, z, colour},
                                     {-0.5f + z / 4, -0.5f, z, colour},
                                     {-1.0f, -1.0f, z, colour},
                                     {-0.5f + z / 4, -1.0f, z, colour}};
        EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    }

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(d->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                               D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* frame = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), D3D_OK);
    ASSERT_EQ(d->GetRenderTarget(0, &frame), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, target), D3D_OK);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    DrawRect(d, 0, 0, 24, 24, 0xFFFF0000u, 0.2f);
    DrawRect(d, 8, 8, 32, 32, 0xFF00FF00u, 0.8f);
    EXPECT_EQ(ReadSurface(target, &pictures->target), D3D_OK);
    ASSERT_EQ(d->SetRenderTarget(0, frame), D3D_OK);
    d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    DrawRect(d, 112, 112, 128, 128, 0xFF0000FFu, 0.5f);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    frame->Release();
    target->Release();
    texture->Release();
}

Pictures DrawScene(IDirect3DDevice9* d) {
    Pictures pictures;
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404040u, 1.0f, 0);
    DrawGeometry(d);
    DrawTextures(d);
    DrawDepth(d, &pictures);
    EXPECT_EQ(ReadBackBuffer(d, &pictures.frame), D3D_OK);
    return pictures;
}

// Differing pixels (by more than tolerance in a channel), with the first one's place and values.
::testing::AssertionResult SamePixels(const ArgbImage& expected, const ArgbImage& actual,
                                      int tolerance) {
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    std::string first;
    for (UINT y = 0; y < expected.height; ++y)
        for (UINT x = 0; x < expected.width; ++x)
            if (!Near(expected.At(x, y), actual.At(x, y), tolerance) && differing++ == 0)
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                        std::to_string(expected.At(x, y)) + " vs " + std::to_string(actual.At(x, y));
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ," << first;
}

const Pictures& Reference() {
    static const Pictures reference = [] {
        Pictures pictures;
        IDirect3DDevice9* device = MakeDevice({});
        if (!device) return pictures;
        pictures = DrawScene(device);
        device->Release();
        return pictures;
    }();
    return reference;
}

struct Withholding {
    std::string name;
    std::vector<GlFeature> features;
    int tolerance = 0;  // per channel
};

void PrintTo(const Withholding& withholding, std::ostream* out) { *out << withholding.name; }

// Each feature alone, then all at once. Without S3TC the layer decodes DXT texels itself,
// rounding the blocks' in-between colours its own way as decoders may (a level or two): that
// one alone is compared with a tolerance, and left out of the exact all-at-once case.
std::vector<Withholding> Withholdings() {
    std::vector<Withholding> cases;
    Withholding all{"AllButS3tcAtOnce", {}};
    for (unsigned f = 0; f < kGlFeatureCount; ++f) {
        const auto feature = static_cast<GlFeature>(f);
        const bool s3tc = feature == GlFeature::S3tc;
        cases.push_back({GlFeatureName(feature), {feature}, s3tc ? 2 : 0});
        if (!s3tc) all.features.push_back(feature);
    }
    cases.push_back(all);
    return cases;
}

class WithheldFeature : public ::testing::TestWithParam<Withholding> {};

bool OnEs() {
    const char* dialect = std::getenv("HAVRENNA_GL");
    return dialect && std::string(dialect) == "es";
}

// The scene shows what each feature draws, so that a difference has somewhere to show.
TEST(GlFeatures, TheSceneDrawsWhatTheFeaturesDraw) {
    if (OnEs()) GTEST_SKIP() << "the scene is drawn on a desktop context: the core run covers it";
    const Pictures& reference = Reference();
    ASSERT_EQ(reference.frame.width, 160u);
    const ArgbImage& f = reference.frame;
    EXPECT_TRUE(Near(f.At(2, 2), 0xFFFF0000u, 40));   // vertex colours: the red corner
    EXPECT_TRUE(Near(f.At(29, 2), 0xFF00FF00u, 40));  // the green one
    EXPECT_TRUE(Near(f.At(2, 29), 0xFF0000FFu, 40));  // the blue one
    EXPECT_EQ(Rgb(f.At(36, 10)), 0xFF0000u);   // flat: the first triangle's first vertex
    EXPECT_EQ(Rgb(f.At(60, 28)), 0x00FF00u);   // the second triangle starts at green
    EXPECT_EQ(Rgb(f.At(40, 31)), 0x00FF00u);   // each line from its first end
    EXPECT_EQ(Rgb(f.At(40, 32)), 0xFF0000u);
    EXPECT_EQ(Rgb(f.At(74, 12)), 0x404040u);   // wireframe: inside stays clear
    EXPECT_NE(Rgb(f.At(80, 2)), 0x404040u);    // its top edge
    EXPECT_NE(Rgb(f.At(66, 16)), 0x404040u);   // its left edge
    EXPECT_NE(Rgb(f.At(98, 2)), 0x404040u);    // point fill: a corner
    EXPECT_EQ(Rgb(f.At(98, 16)), 0x404040u);   // and nothing between
    EXPECT_TRUE(Near(f.At(34, 34), 0xFFFF0000u, 40));  // the base vertex picked the second quad
    EXPECT_EQ(Rgb(f.At(3, 35)), 0x404040u);    // the first quad's first half is not drawn
    EXPECT_EQ(Rgb(f.At(29, 61)), 0xFF0000u);   // its second half is
    EXPECT_TRUE(Near(f.At(66, 34), 0xFFFF0000u, 40));  // streamed indices
    for (const UINT y : {16u, 80u}) {          // wireframe from buffers and from memory
        EXPECT_NE(Rgb(f.At(130, y)), 0x404040u);
        EXPECT_EQ(Rgb(f.At(136, y)), 0x404040u);
    }
    for (const UINT y : {36u, 100u}) {         // flat from buffers and from memory
        EXPECT_EQ(Rgb(f.At(132, y)), 0xFF0000u);
        EXPECT_EQ(Rgb(f.At(156, y + 24)), 0x0000FFu);  // the second starts at blue
    }
    EXPECT_EQ(Rgb(f.At(2, 88)), 0x00FFFFu);    // the border
    EXPECT_EQ(Rgb(f.At(15, 88)), 0xFFFFFFu);   // inside the texture
    EXPECT_EQ(Rgb(f.At(36, 84)), 0xFF0000u);   // level 0
    EXPECT_EQ(Rgb(f.At(48, 84)), 0x00FF00u);   // level 1, by the bias
    EXPECT_EQ(Rgb(f.At(72, 91)), 0xFF0000u);   // the sprite's top
    EXPECT_EQ(Rgb(f.At(72, 101)), 0x0000FFu);  // and bottom
    EXPECT_EQ(Rgb(f.At(100, 100)), 0xFF0000u); // near before far
    EXPECT_EQ(Rgb(f.At(4, 124)), 0xFF0000u);   // the same from a transform
    EXPECT_EQ(Rgb(f.At(120, 120)), 0x0000FFu); // depth cleared after the target
    EXPECT_EQ(Rgb(reference.target.At(16, 16)), 0xFF0000u);
    EXPECT_EQ(Rgb(reference.target.At(28, 28)), 0x00FF00u);
}

TEST_P(WithheldFeature, DrawsTheSamePixelsWithoutCallingIt) {
    if (OnEs())
        GTEST_SKIP() << "features are withheld from a desktop context: the core run covers it";
    const Pictures& reference = Reference();
    ASSERT_EQ(reference.frame.width, 160u);
    ASSERT_FALSE(ForbiddenGlCallsSeen().Any()) << "an earlier test called outside its dialect";
    IDirect3DDevice9* device = MakeDevice(GetParam().features);
    ASSERT_NE(device, nullptr);
    const Pictures pictures = DrawScene(device);
    EXPECT_EQ(device->Release(), 0u);
    const ForbiddenGlCalls calls = ForbiddenGlCallsSeen();
    for (int f = 0; f < kGlFunctionCount; ++f)
        if (calls.bits[f / 64] >> (f % 64) & 1u)
            ADD_FAILURE() << GlFunctionName(static_cast<GlFunction>(f)) << " was called";
    ClearForbiddenGlCalls();  // reported here; the next case starts clean
    EXPECT_TRUE(SamePixels(reference.frame, pictures.frame, GetParam().tolerance));
    EXPECT_TRUE(SamePixels(reference.target, pictures.target, GetParam().tolerance));
}

INSTANTIATE_TEST_SUITE_P(GlFeatures, WithheldFeature, ::testing::ValuesIn(Withholdings()),
                         [](const ::testing::TestParamInfo<Withholding>& withholding) {
                             return withholding.param.name;
                         });

}  // namespace
