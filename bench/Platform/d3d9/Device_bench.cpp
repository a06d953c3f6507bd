// What the graphics layer costs: per draw call, per state change, and a whole lightmapped frame
// at 1920x1080 through the layer against the same frame drawn with OpenGL directly.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/d3d9/Device.h"
#include "Platform/sdl/EglContext.h"

namespace {

// 28 bytes per vertex: position at offset 0, surface coordinates at 12, lightmap coordinates at
// 20. This layout matches kLevelFvf (position plus two coordinate sets) and the attribute offsets
// that DirectFrame declares.
struct LevelVertex {
    float x, y, z;
    float u, v;    // surface texture
    float lu, lv;  // lightmap
};
constexpr DWORD kLevelFvf = D3DFVF_XYZ | D3DFVF_TEX2;

constexpr UINT kWidth = 1920, kHeight = 1080;
constexpr int kGrid = 48;     // 48 x 48 quads: 4608 triangles
constexpr int kBatches = 24;  // one texture pair per batch, as a level draws
// 48 * 48 * 2 / 24 = 192 triangles, or 576 indices, per batch. The division is exact, so the 24
// batches cover the grid with no remainder.
constexpr int kTrianglesPerBatch = kGrid * kGrid * 2 / kBatches;

// A screen-filling grid in clip space, slightly tilted in depth.
void MakeGrid(std::vector<LevelVertex>* vertices, std::vector<WORD>* indices) {
    // (kGrid + 1)^2 = 2401 vertices, few enough for 16-bit indices. x maps from -1 to 1 across the
    // grid and y from 1 down to -1, so row 0 is the top. Depth runs from 0.3 to 0.7 across the
    // grid. The surface coordinates repeat 8 times across it, while the lightmap coordinates span
    // 0 to 1 once.
    for (int y = 0; y <= kGrid; ++y) {
        for (int x = 0; x <= kGrid; ++x) {
            const float fx = static_cast<float>(x) / kGrid, fy = static_cast<float>(y) / kGrid;
            vertices->push_back({fx * 2.0f - 1.0f, 1.0f - fy * 2.0f, 0.3f + 0.4f * fx, fx * 8.0f,
                                 fy * 8.0f, fx, fy});
        }
    }
    // Each quad gives two triangles, (i, i+1, below) and (below, i+1, below+1). For the first quad
    // that is 0, 1, 49 and 49, 1, 50. In total there are 48 * 48 * 6 = 13824 indices.
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            const auto i = static_cast<WORD>(y * (kGrid + 1) + x);
            const auto below = static_cast<WORD>(i + kGrid + 1);
            for (WORD index : {i, static_cast<WORD>(i + 1), below, below, static_cast<WORD>(i + 1),
                               static_cast<WORD>(below + 1)})
                indices->push_back(index);
        }
    }
}

// Alternates a and b in 8 x 8 squares: a where (x/8 + y/8) is odd. Texels 0..7 of row 0 get b, and
// texels 8..15 get a.
std::vector<std::uint32_t> Checker(UINT size, std::uint32_t a, std::uint32_t b) {
    std::vector<std::uint32_t> texels(size * size);
    for (UINT y = 0; y < size; ++y)
        for (UINT x = 0; x < size; ++x) texels[y * size + x] = ((x / 8 + y / 8) % 2) ? a : b;
    return texels;
}

// The frame drawn through the Direct3D layer.
class LayerFrame {
public:
    // Creates the device, then uploads the grid into managed buffers. Each buffer is locked whole,
    // since a size of 0 means the entire buffer. It then makes four 256 surface textures, whose
    // light squares get brighter by index (i = 3 gives 0xFFB0B0B0), and two 128 lightmaps.
    LayerFrame() {
        CreateHeadlessDevice(kWidth, kHeight, D3DFMT_X8R8G8B8, &device_);
        std::vector<LevelVertex> vertices;
        std::vector<WORD> indices;
        MakeGrid(&vertices, &indices);
        device_->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(LevelVertex)),
                                    D3DUSAGE_WRITEONLY, kLevelFvf, D3DPOOL_MANAGED, &vertexBuffer_,
                                    nullptr);
        device_->CreateIndexBuffer(static_cast<UINT>(indices.size() * sizeof(WORD)),
                                   D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                   &indexBuffer_, nullptr);
        void* data = nullptr;
        vertexBuffer_->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(LevelVertex));
        vertexBuffer_->Unlock();
        indexBuffer_->Lock(0, 0, &data, 0);
        std::memcpy(data, indices.data(), indices.size() * sizeof(WORD));
        indexBuffer_->Unlock();
        for (int i = 0; i < 4; ++i)
            textures_[i] = MakeTexture(256, Checker(256, 0xFF808080u + i * 0x101010u, 0xFF404040u));
        for (int i = 0; i < 2; ++i)
            textures_[4 + i] = MakeTexture(128, Checker(128, 0xFFFFFFFFu, 0xFF8080FFu));

        // All fixed state is set once here, so Draw only changes textures. Stage 0 outputs the
        // surface texel. Stage 1 multiplies the lightmap, read with the second coordinate set, by
        // that result. This is the same product as DirectFrame's fragment shader.
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        for (DWORD s = 0; s < 2; ++s) {
            device_->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            device_->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            device_->SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        }
        device_->SetFVF(kLevelFvf);
        device_->SetStreamSource(0, vertexBuffer_, 0, sizeof(LevelVertex));
        device_->SetIndices(indexBuffer_);
    }
    // The textures and buffers are released before the device they were created from.
    ~LayerFrame() {
        for (auto* texture : textures_) texture->Release();
        vertexBuffer_->Release();
        indexBuffer_->Release();
        device_->Release();
    }

    void Draw() {
        // Each frame clears colour and depth and draws 24 batches. Each batch binds surface
        // textures_[batch % 4] and lightmap textures_[4 + batch % 2], then draws its own slice of
        // the index buffer. For example, batch 2 starts at index 2 * 576 = 1152. The vertex range
        // given is the whole grid, because a slice can reference any vertex.
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device_->BeginScene();
        for (int batch = 0; batch < kBatches; ++batch) {
            device_->SetTexture(0, textures_[batch % 4]);
            device_->SetTexture(1, textures_[4 + batch % 2]);
            device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, (kGrid + 1) * (kGrid + 1),
                                          static_cast<UINT>(batch * kTrianglesPerBatch * 3),
                                          kTrianglesPerBatch);
        }
        device_->EndScene();
        device_->Present(nullptr, nullptr, nullptr, nullptr);
        // Waits until the GPU has finished, so an iteration times the whole frame and not only its
        // submission.
        glFinish();
    }

    IDirect3DDevice9* Device() const { return device_; }

private:
    // Level count 0 asks for the full chain, so a 256 texture gets 9 levels; the loop ends when s
    // halves from 1 to 0. Each level is point-sampled from the base texels. At s = 128, texel (x,
    // y) takes base texel (2x, 2y). Rows are addressed with locked.Pitch rather than the width.
    IDirect3DTexture9* MakeTexture(UINT size, const std::vector<std::uint32_t>& texels) {
        IDirect3DTexture9* texture = nullptr;
        device_->CreateTexture(size, size, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture,
                               nullptr);
        UINT level = 0;
        for (UINT s = size; s >= 1; s /= 2, ++level) {
            D3DLOCKED_RECT locked{};
            texture->LockRect(level, &locked, nullptr, 0);
            for (UINT y = 0; y < s; ++y)
                for (UINT x = 0; x < s; ++x)
                    reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) +
                                                     y * locked.Pitch)[x] =
                        texels[(y * size / s) * size + x * size / s];
            texture->UnlockRect(level);
        }
        return texture;
    }

    // These interfaces are owned by the object and released in the destructor.
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexBuffer9* vertexBuffer_ = nullptr;
    IDirect3DIndexBuffer9* indexBuffer_ = nullptr;
    IDirect3DTexture9* textures_[6] = {};
};

// The same frame written straight against OpenGL: the least any layer could do.
class DirectFrame {
public:
    // The context is made current first, since every GL call that follows acts on it. The vertex
    // array is bound before the buffers, so it records the element buffer binding and the three
    // attribute layouts at offsets 0, 12 and 20.
    DirectFrame() {
        std::string error;
        context_ = CreateEglContext(&error);
        context_->MakeCurrent();
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        std::vector<LevelVertex> vertices;
        std::vector<WORD> indices;
        MakeGrid(&vertices, &indices);
        glGenBuffers(2, buffers_);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(vertices.size() * sizeof(LevelVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(WORD)), indices.data(),
                     GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LevelVertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(LevelVertex),
                              reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(LevelVertex),
                              reinterpret_cast<void*>(20));
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);

        glGenTextures(6, textures_);
        for (int i = 0; i < 6; ++i) {
            const UINT size = i < 4 ? 256 : 128;
            // Uses the same checker data as LayerFrame. On a little-endian machine, GL_BGRA with
            // bytes matches the in-memory order of the 0xAARRGGBB texels. Mipmaps here come from
            // glGenerateMipmap instead of point sampling.
            const auto texels = i < 4 ? Checker(256, 0xFF808080u + i * 0x101010u, 0xFF404040u)
                                      : Checker(128, 0xFFFFFFFFu, 0xFF8080FFu);
            glBindTexture(GL_TEXTURE_2D, textures_[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, static_cast<GLsizei>(size),
                         static_cast<GLsizei>(size), 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        // Draws into an off-screen 1920x1080 colour texture with a 24-bit depth and stencil
        // renderbuffer, tested with LEQUAL.
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kWidth, kHeight, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     nullptr);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // The program stays bound, and its samplers are tied once to units 0 and 1, so Draw only
        // binds textures.
        program_ = Link();
        glUseProgram(program_);
        glUniform1i(glGetUniformLocation(program_, "surface"), 0);
        glUniform1i(glGetUniformLocation(program_, "lightmap"), 1);
    }
    // Makes the context current again before deleting, because these names belong to that context.
    ~DirectFrame() {
        context_->MakeCurrent();
        glDeleteProgram(program_);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &depth_);
        glDeleteTextures(1, &colour_);
        glDeleteTextures(6, textures_);
        glDeleteBuffers(2, buffers_);
        glDeleteVertexArrays(1, &vertexArray_);
    }

    void Draw() {
        context_->MakeCurrent();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int batch = 0; batch < kBatches; ++batch) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textures_[batch % 4]);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, textures_[4 + batch % 2]);
            // The offset is in bytes, and each index is 2 bytes. Batch 1 therefore starts at 576 *
            // 2 = 1152.
            glDrawElements(GL_TRIANGLES, kTrianglesPerBatch * 3, GL_UNSIGNED_SHORT,
                           reinterpret_cast<void*>(
                               static_cast<std::size_t>(batch * kTrianglesPerBatch * 3 * 2)));
        }
        glFinish();
    }

private:
    // Compiles and attaches both stages, then deletes the shader objects at once. They remain
    // alive while attached to the program. The fragment stage multiplies surface by lightmap, like
    // the layer's stage 1.
    static GLuint Link() {
        const char* vertex =
            "#version 330 core\n"
            "layout(location = 0) in vec3 position;\n"
            "layout(location = 1) in vec2 uv;\n"
            "layout(location = 2) in vec2 lightUv;\n"
            "out vec2 vUv; out vec2 vLightUv;\n"
            "void main() { gl_Position = vec4(position, 1.0); vUv = uv; vLightUv = lightUv; }\n";
        const char* fragment =
            "#version 330 core\n"
            "uniform sampler2D surface; uniform sampler2D lightmap;\n"
            "in vec2 vUv; in vec2 vLightUv; out vec4 colour;\n"
            "void main() { colour = texture(surface, vUv) * texture(lightmap, vLightUv); }\n";
        const GLuint program = glCreateProgram();
        for (auto [type, source] :
             {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program);
        return program;
    }

    std::unique_ptr<GlContext> context_;
    GLuint vertexArray_ = 0, buffers_[2] = {}, textures_[6] = {}, colour_ = 0, depth_ = 0,
           framebuffer_ = 0, program_ = 0;
};

void BM_FrameThroughLayer(benchmark::State& state) {
    LayerFrame frame;
    // The extra first draw keeps the setup work out of the timed frames.
    frame.Draw();  // warm-up: programs compiled, textures resident
    for (auto _ : state) frame.Draw();
    // Reports the 4608 triangles drawn in each frame.
    state.counters["triangles"] = kGrid * kGrid * 2;
}
// Wall-clock time is used so that the wait inside glFinish counts.
BENCHMARK(BM_FrameThroughLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameDirectOpenGL(benchmark::State& state) {
    DirectFrame frame;
    frame.Draw();
    for (auto _ : state) frame.Draw();
    state.counters["triangles"] = kGrid * kGrid * 2;
}
BENCHMARK(BM_FrameDirectOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// Small draws into a tiny target, so the figure is the layer's own cost per call.
class SmallScene {
public:
    SmallScene() {
        // A 16x16 target keeps fill cost negligible. The buffer holds 3 vertices of 16 bytes each:
        // 12 for position and 4 for the diffuse colour.
        CreateHeadlessDevice(16, 16, D3DFMT_X8R8G8B8, &device_);
        device_->CreateVertexBuffer(3 * 16, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                    D3DPOOL_MANAGED, &buffer_, nullptr);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device_->SetStreamSource(0, buffer_, 0, 16);
    }
    ~SmallScene() {
        buffer_->Release();
        device_->Release();
    }
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexBuffer9* buffer_ = nullptr;
};

void BM_DrawCall(benchmark::State& state) {
    SmallScene scene;
    // One one-triangle draw per iteration. Items processed equal the iterations, so the rate reads
    // as draw calls per second.
    for (auto _ : state) scene.device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    // Drains the queued draws before the scene is destroyed.
    glFinish();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawCall);

void BM_StateChangeAndDraw(benchmark::State& state) {
    SmallScene scene;
    DWORD toggle = 0;
    // Set once, so the only values that change in the loop are the two toggled states.
    scene.device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    for (auto _ : state) {
        // Flipping between 0 and 1 means each iteration sets a value different from the one
        // before.
        toggle ^= 1;
        scene.device_->SetRenderState(D3DRS_ALPHABLENDENABLE,
                                      toggle);  // fixed-function raster state
        scene.device_->SetRenderState(D3DRS_TEXTUREFACTOR,
                                      0xFF000000u | toggle);  // a shader constant
        scene.device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    }
    glFinish();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StateChangeAndDraw);

void BM_ProgramSwitchAndDraw(benchmark::State& state) {
    SmallScene scene;
    DWORD toggle = 0;
    for (auto _ : state) {
        toggle ^= 1;
        // Alternates alpha testing on and off at every draw, with nothing else changed.
        scene.device_->SetRenderState(D3DRS_ALPHATESTENABLE, toggle);  // a different cached program
        scene.device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    }
    glFinish();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgramSwitchAndDraw);

// The same small draws written against OpenGL directly, for the ratio.
class DirectSmallScene {
public:
    // The triangle covers the lower-left half of clip space at depth 0.5. Blending's function is
    // fixed once here, and only its enable is toggled later. The factor location is kept for the
    // state-change test, and the program stays bound.
    DirectSmallScene() {
        std::string error;
        context_ = CreateEglContext(&error);
        context_->MakeCurrent();
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        const float triangle[9] = {-1, -1, 0.5f, 1, -1, 0.5f, -1, 1, 0.5f};
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glEnableVertexAttribArray(0);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 16, 16);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glViewport(0, 0, 16, 16);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const char* vertex =
            "#version 330 core\nlayout(location = 0) in vec3 p;\n"
            "void main() { gl_Position = vec4(p, 1.0); }\n";
        const char* fragment =
            "#version 330 core\nuniform vec4 factor; out vec4 c;\n"
            "void main() { c = factor; }\n";
        program_ = glCreateProgram();
        for (auto [type, source] :
             {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program_, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program_);
        glUseProgram(program_);
        factor_ = glGetUniformLocation(program_, "factor");
    }
    ~DirectSmallScene() {
        context_->MakeCurrent();
        glDeleteProgram(program_);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteBuffers(1, &buffer_);
        glDeleteVertexArrays(1, &vertexArray_);
    }

    std::unique_ptr<GlContext> context_;
    GLuint vertexArray_ = 0, buffer_ = 0, colour_ = 0, framebuffer_ = 0, program_ = 0;
    GLint factor_ = -1;
};

void BM_DirectDrawCall(benchmark::State& state) {
    DirectSmallScene scene;
    // The context, program and vertex array are still current from the constructor, so the loop
    // issues only the draw.
    for (auto _ : state) glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectDrawCall);

void BM_DirectStateChangeAndDraw(benchmark::State& state) {
    DirectSmallScene scene;
    int toggle = 0;
    for (auto _ : state) {
        // Mirrors BM_StateChangeAndDraw: the blend enable stands for ALPHABLENDENABLE, and the
        // factor uniform stands for TEXTUREFACTOR.
        toggle ^= 1;
        if (toggle)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        glUniform4f(scene.factor_, 0.0f, 0.0f, static_cast<float>(toggle), 1.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glFinish();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectStateChangeAndDraw);

}  // namespace

BENCHMARK_MAIN();
