// The two OpenGL dialects: choosing one, what the ES one may call, and the Direct3D behaviours
// whose ES forms the layer makes itself, drawn on both side by side.

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Platform/d3d9/GlContext.h"
#include "Platform/sdl/EglContext.h"
#include "tests/Platform/d3d9/DeviceFixture.h"

namespace {

// Whatever a test of this program draws, in either dialect, it calls only what its context
// offers (on ES: what WebGL 2 has). Each test runs in a process of its own under CTest.
class NoForbiddenGlCalls : public ::testing::Environment {
public:
    void TearDown() override {
        const ForbiddenGlCalls calls = ForbiddenGlCallsSeen();
        for (int f = 0; f < kGlFunctionCount; ++f)
            if (calls.bits[f / 64] >> (f % 64) & 1u)
                ADD_FAILURE() << GlFunctionName(static_cast<GlFunction>(f))
                              << " was called where the dialect lacks it";
    }
};
[[maybe_unused]] ::testing::Environment* const kNoForbiddenGlCalls =
    ::testing::AddGlobalTestEnvironment(new NoForbiddenGlCalls);

bool Forbidden(GlFunction function) {
    return ForbiddenGlCallsSeen().bits[function / 64] >> (function % 64) & 1u;
}

// Sets HAVRENNA_GL for one scope.
class ScopedDialectVariable {
public:
    explicit ScopedDialectVariable(const char* value) {
        if (const char* old = std::getenv("HAVRENNA_GL")) old_ = old, hadOld_ = true;
        if (value)
            setenv("HAVRENNA_GL", value, 1);
        else
            unsetenv("HAVRENNA_GL");
    }
    ~ScopedDialectVariable() {
        if (hadOld_)
            setenv("HAVRENNA_GL", old_.c_str(), 1);
        else
            unsetenv("HAVRENNA_GL");
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

TEST(GlDialect, TheEnvironmentChoosesAndAnUnknownDialectFailsWithItsReason) {
    struct Case {
        const char* value;
        bool accepted;
        GlDialect dialect;
    };
    const Case cases[] = {{nullptr, true, GlDialect::Core},
                          {"", true, GlDialect::Core},
                          {"core", true, GlDialect::Core},
                          {"es", true, GlDialect::Es},
                          {"gles", false, GlDialect::Core},
                          {"ES", false, GlDialect::Core}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        ScopedDialectVariable variable(c.value);
        GlDialect dialect = GlDialect::Es;
        std::string error;
        EXPECT_EQ(RequestedGlDialect(&dialect, &error), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialect, c.dialect);
        } else {
            EXPECT_NE(error.find(c.value), std::string::npos) << error;
            // No silent fallback to another dialect: the device is not made.
            IDirect3DDevice9* device = nullptr;
            EXPECT_EQ(CreateHeadlessDevice(16, 16, D3DFMT_X8R8G8B8, &device), D3DERR_NOTAVAILABLE);
            EXPECT_EQ(device, nullptr);
            std::string contextError;
            EXPECT_EQ(CreateEglContext(&contextError), nullptr);
            EXPECT_FALSE(contextError.empty());
        }
    }
}

// Mesa's ES 3.2 has base-vertex draws, buffer mapping and the rest; the ES dialect's table
// does not, so a call of them is reported and does nothing, while core calls them as ever.
TEST(GlDialect, EsContextReachesOnlyWhatWebGl2Has) {
    ASSERT_FALSE(ForbiddenGlCallsSeen().Any()) << "an earlier test called outside its dialect";
    std::string error;
    auto es = CreateEglContext(GlDialect::Es, &error);
    ASSERT_TRUE(es) << error;
    EXPECT_EQ(es->Dialect(), GlDialect::Es);
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(version.rfind("OpenGL ES 3.", 0), 0u) << version;

    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STREAM_DRAW);
    EXPECT_EQ(glMapBufferRange(GL_ARRAY_BUFFER, 0, 64, GL_MAP_WRITE_BIT), nullptr);
    glDrawElementsBaseVertex(GL_TRIANGLES, 0, GL_UNSIGNED_SHORT, nullptr, 1);
    glDeleteBuffers(1, &buffer);
    EXPECT_TRUE(Forbidden(kGlPolygonMode));
    EXPECT_TRUE(Forbidden(kGlMapBufferRange));
    EXPECT_TRUE(Forbidden(kGlDrawElementsBaseVertex));
    EXPECT_FALSE(Forbidden(kGlBufferData));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));  // nothing reached the driver
    ClearForbiddenGlCalls();
    es.reset();

    auto core = CreateEglContext(GlDialect::Core, &error);
    ASSERT_TRUE(core) << error;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    EXPECT_FALSE(ForbiddenGlCallsSeen().Any());
}

class BothDialects : public ::testing::TestWithParam<GlDialect> {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateHeadlessDevice(64, 64, D3DFMT_X8R8G8B8, GetParam(), &device_), D3D_OK);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }
    void TearDown() override {
        if (device_) {
            EXPECT_EQ(device_->Release(), 0u);
        }
    }
    ArgbImage Read() {
        ArgbImage image;
        EXPECT_EQ(ReadBackBuffer(device_, &image), D3D_OK);
        return image;
    }

    IDirect3DDevice9* device_ = nullptr;
};

// Coordinates outside 0..1 read the border colour (ES has no border: the shader makes it).
TEST_P(BothDialects, BorderAddressingReadsTheBorderColourOutsideTheTexture) {
    const std::uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    IDirect3DTexture9* texture = MakeTexture(device_, 2, 2, D3DFMT_A8R8G8B8, white, 8, 2);
    ASSERT_NE(texture, nullptr);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device_->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFFFF0000u);
    // u runs from -1 to 2 across the screen, v from 0 to 1.
    const TexturedScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, -1.0f, 0.0f},
                                          {63.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 2.0f, 0.0f},
                                          {-0.5f, 63.5f, 0.5f, 1, 0xFFFFFFFFu, -1.0f, 1.0f},
                                          {63.5f, 63.5f, 0.5f, 1, 0xFFFFFFFFu, 2.0f, 1.0f}};
    device_->SetTexture(0, texture);
    device_->SetFVF(kTexturedScreenVertexFvf);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    const ArgbImage image = Read();
    EXPECT_EQ(image.At(4, 32), 0xFFFF0000u);
    EXPECT_EQ(image.At(32, 32), 0xFFFFFFFFu);
    EXPECT_EQ(image.At(60, 32), 0xFFFF0000u);
    device_->SetTexture(0, nullptr);
    texture->Release();
}

// Flat shading takes a triangle's colour from its first vertex, and a line's from its first
// end (ES would take the last).
TEST_P(BothDialects, FlatShadingTakesTheFirstVertexColour) {
    device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device_->SetFVF(kScreenVertexFvf);
    const ScreenVertex strip[4] = {{0, 0, 0.5f, 1, 0xFFFF0000u},
                                   {63, 0, 0.5f, 1, 0xFF00FF00u},
                                   {0, 40, 0.5f, 1, 0xFF0000FFu},
                                   {63, 40, 0.5f, 1, 0xFFFFFFFFu}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof strip[0]), D3D_OK);
    const ScreenVertex line[2] = {{0, 56, 0.5f, 1, 0xFF00FF00u}, {63, 56, 0.5f, 1, 0xFFFF0000u}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof line[0]), D3D_OK);
    const ArgbImage image = Read();
    EXPECT_EQ(image.At(4, 4), 0xFFFF0000u);    // first triangle: red, its first vertex
    EXPECT_EQ(image.At(10, 20), 0xFFFF0000u);  // (near its other corners too)
    EXPECT_EQ(image.At(58, 36), 0xFF00FF00u);  // second triangle starts at the green vertex
    EXPECT_EQ(image.At(50, 56), 0xFF00FF00u);  // the line, green from its first end
}

struct Size {
    GLint width = 0;
    GLint height = 0;
};

// The size of each depth and stencil renderbuffer attached to the bound draw framebuffer.
std::vector<Size> DepthStencilAttachmentSizes() {
    std::vector<Size> sizes;
    for (const GLenum attachment : {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}) {
        GLint type = GL_NONE, name = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type == GL_NONE) continue;
        EXPECT_EQ(type, GL_RENDERBUFFER);
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        Size size;
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &size.width);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &size.height);
        sizes.push_back(size);
    }
    return sizes;
}

// Near red, then far green over the whole target: with depth, red stays.
void DrawNearThenFar(IDirect3DDevice9* device, float width, float height) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0),
              D3D_OK);
    device->SetFVF(kScreenVertexFvf);
    for (const auto& [z, colour] : {std::pair{0.2f, 0xFFFF0000u}, std::pair{0.8f, 0xFF00FF00u}}) {
        const ScreenVertex quad[4] = {{-0.5f, -0.5f, z, 1, colour},
                                      {width - 0.5f, -0.5f, z, 1, colour},
                                      {-0.5f, height - 0.5f, z, 1, colour},
                                      {width - 0.5f, height - 0.5f, z, 1, colour}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
    }
}

// A target smaller than the back buffer draws with depth, and every attachment of the
// framebuffer it draws into fits it: on ES exactly its size, as WebGL 2 takes nothing else.
TEST_P(BothDialects, ATargetSmallerThanTheBackBufferDrawsWithDepthOfItsSize) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(32, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                     D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    const bool es = GetParam() == GlDialect::Es;
    struct Case {
        IDirect3DSurface9* surface;
        GLint width, height;
    };
    // The back buffer again afterwards: it keeps a depth buffer of its own size.
    for (const Case& c : {Case{target, 32, 16}, Case{backBuffer, 64, 64}, Case{target, 32, 16}}) {
        SCOPED_TRACE(c.width);
        ASSERT_EQ(device_->SetRenderTarget(0, c.surface), D3D_OK);
        DrawNearThenFar(device_, static_cast<float>(c.width), static_cast<float>(c.height));
        EXPECT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        const std::vector<Size> sizes = DepthStencilAttachmentSizes();
        EXPECT_EQ(sizes.size(), 2u);  // D24S8: depth and stencil
        for (const Size& size : sizes) {
            if (es) {
                EXPECT_EQ(size.width, c.width);
                EXPECT_EQ(size.height, c.height);
            } else {
                EXPECT_GE(size.width, c.width);
                EXPECT_GE(size.height, c.height);
            }
        }
        ArgbImage image;
        ASSERT_EQ(ReadSurface(c.surface, &image), D3D_OK);
        EXPECT_EQ(image.At(static_cast<UINT>(c.width) / 2, static_cast<UINT>(c.height) / 2),
                  0xFFFF0000u);
        EXPECT_EQ(image.At(static_cast<UINT>(c.width) - 1, static_cast<UINT>(c.height) - 1),
                  0xFFFF0000u);
    }
    device_->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    target->Release();
    texture->Release();
}

// An error some earlier call left pending is not blamed on the calls that follow it.
TEST_P(BothDialects, AnErrorLeftPendingFailsNoLaterCall) {
    const auto leaveError = [] { glEnable(0xFFFFu); };  // no such capability: INVALID_ENUM
    leaveError();
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                     D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), D3D_OK);
    leaveError();
    EXPECT_EQ(device_->SetRenderTarget(0, target), D3D_OK);  // ES makes a depth buffer for it
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    leaveError();
    ArgbImage image;
    EXPECT_EQ(ReadSurface(target, &image), D3D_OK);
    EXPECT_EQ(image.At(8, 4), 0xFF0000FFu);
    target->Release();
    texture->Release();
}

INSTANTIATE_TEST_SUITE_P(Dialects, BothDialects, ::testing::Values(GlDialect::Core, GlDialect::Es),
                         [](const ::testing::TestParamInfo<GlDialect>& dialect) {
                             return std::string(GlDialectName(dialect.param));
                         });

}  // namespace
