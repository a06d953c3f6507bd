// The two OpenGL dialects: choosing one, what the ES one may call, and the Direct3D behaviours
// whose ES forms the layer makes itself, drawn on both side by side.

#include <cstdlib>
#include <string>

#include "Platform/d3d9/GlContext.h"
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

INSTANTIATE_TEST_SUITE_P(Dialects, BothDialects, ::testing::Values(GlDialect::Core, GlDialect::Es),
                         [](const ::testing::TestParamInfo<GlDialect>& dialect) {
                             return std::string(GlDialectName(dialect.param));
                         });

}  // namespace
