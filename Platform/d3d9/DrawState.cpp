// Bringing OpenGL in line with the Direct3D state before a draw: only what changed is sent.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/d3d9/Device.h"

namespace {

// Row-by-column product of two row-major 4x4 matrices; with row vectors, a point goes through a
// first and then b, which is how ApplyConstants builds world-then-view.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

// The inverse transpose of the upper 3x3, which carries normals through a non-uniform scale.
void NormalMatrix(const D3DMATRIX& m, float out[16]) {
    // The cofactor matrix divided by the determinant is the inverse transpose. For a uniform scale
    // of 2, each diagonal cofactor is 4 and det is 8, so the output diagonal is 0.5.
    const float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31,
                h = m._32, i = m._33;
    const float cofactor[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,
                               -(b * i - c * h), a * i - c * g,    -(a * h - b * g),
                               b * f - c * e,    -(a * f - c * d), a * e - b * d};
    const float det = a * cofactor[0] + b * cofactor[1] + c * cofactor[2];
    // A singular or near-singular matrix gives a scale of zero and so an all-zero 3x3 rather than
    // infinities.
    const float scale = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    // Only the upper-left 3x3 and out[15] are filled, so the rest of the 4x4 block is cleared
    // first.
    std::memset(out, 0, 16 * sizeof(float));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[row * 4 + col] = cofactor[row * 3 + col] * scale;
    out[15] = 1.0f;
}

// Copies the four channels in r, g, b, a order, matching the vec4 layout of the constant block.
void CopyColour(const D3DCOLORVALUE& c, float out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Unpacks a packed ARGB word into RGBA floats in 0..1; for example, 0x80FF0000 gives (1, 0, 0,
// 128/255 ≈ 0.502).
void CopyArgb(DWORD argb, float out[4]) {
    out[0] = static_cast<float>((argb >> 16) & 0xFFu) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFFu) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFFu) / 255.0f;
    out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

// Any value not listed, including the always function and out-of-range values, compares as
// GL_ALWAYS.
GLenum CompareFunction(DWORD func) {
    switch (func) {
        case D3DCMP_NEVER:
            return GL_NEVER;
        case D3DCMP_LESS:
            return GL_LESS;
        case D3DCMP_EQUAL:
            return GL_EQUAL;
        case D3DCMP_LESSEQUAL:
            return GL_LEQUAL;
        case D3DCMP_GREATER:
            return GL_GREATER;
        case D3DCMP_NOTEQUAL:
            return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

// Factors not listed fall back to GL_ONE; the two shorthand both-alpha factors never reach here
// because BlendFactors handles them first.
GLenum BlendFactor(DWORD blend) {
    switch (blend) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT:
            return GL_SRC_ALPHA_SATURATE;
        case D3DBLEND_BLENDFACTOR:
            return GL_CONSTANT_COLOR;
        case D3DBLEND_INVBLENDFACTOR:
            return GL_ONE_MINUS_CONSTANT_COLOR;
        default:
            return GL_ONE;
    }
}

// The two shorthand factors set both ends at once: source alpha and its inverse.
void BlendFactors(DWORD source, DWORD dest, GLenum* glSource, GLenum* glDest) {
    // With a shorthand source factor, the dest argument is ignored entirely.
    if (source == D3DBLEND_BOTHSRCALPHA || source == D3DBLEND_BOTHINVSRCALPHA) {
        const bool inverse = source == D3DBLEND_BOTHINVSRCALPHA;
        *glSource = inverse ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
        *glDest = inverse ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
        return;
    }
    *glSource = BlendFactor(source);
    *glDest = BlendFactor(dest);
}

// The add operation and any unknown value both map to GL_FUNC_ADD.
GLenum BlendOperation(DWORD op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT:
            return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT:
            return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN:
            return GL_MIN;
        case D3DBLENDOP_MAX:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;
    }
}

// Values with no case below, including unknown ones, map to GL_KEEP.
GLenum StencilOperation(DWORD op) {
    switch (op) {
        case 2:
            return GL_ZERO;
        case 3:
            return GL_REPLACE;
        case 4:
            return GL_INCR;
        case 5:
            return GL_DECR;
        case 6:
            return GL_INVERT;
        case 7:
            return GL_INCR_WRAP;
        case 8:
            return GL_DECR_WRAP;
        default:
            return GL_KEEP;
    }
}

// Border addressing clamps to the edge where the context has no border colour (the shader
// draws the border there).
GLenum AddressMode(DWORD mode, bool borderColour) {
    // Wrap mode and any unknown value repeat.
    switch (mode) {
        case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER:
            return borderColour ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
        default:
            return GL_REPEAT;
    }
}

// The bias is stored as the bit pattern of a float inside the DWORD slot, so it is copied out
// bitwise rather than converted. NaN or infinity becomes 0 so the GL call and the constants always
// get a usable number.
float LodBias(const std::array<DWORD, D3DSAMP_TABLE_SIZE>& sampler) {
    float bias;
    std::memcpy(&bias, &sampler[D3DSAMP_MIPMAPLODBIAS], sizeof bias);
    return std::isfinite(bias) ? bias : 0.0f;
}

// The mip filter picks the mipmap half of the GL enum and the min filter the texel half; for
// example, a linear min with a point mip gives GL_LINEAR_MIPMAP_NEAREST, and a mip filter of none
// drops mipmapping to plain GL_LINEAR.
GLenum MinFilter(DWORD min, DWORD mip) {
    const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
    switch (mip) {
        case D3DTEXF_POINT:
            return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        case D3DTEXF_LINEAR:
        case D3DTEXF_ANISOTROPIC:
            return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        default:
            return linear ? GL_LINEAR : GL_NEAREST;
    }
}

// Returns 0 on failure, after logging the info log and the source to stderr; callers treat 0 as
// failure.
GLuint CompileShader(GLenum type, const std::string& source) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is truncated to 2047 characters; the zero fill keeps it terminated even if the
        // driver writes nothing.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "d3d9: generated shader failed to compile:\n%s\n%s\n", log, text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// State is applied in a fixed order, and only groups whose dirty bit is set are applied.
// ApplyConstants reads the viewport and the render states that ApplyRaster also uses, but not GL
// state, so only the program step can fail.
HRESULT Device::PrepareDraw(const VertexLayout& layout) {
    if (dirty_ & kDirtyTarget) ApplyTarget();
    if (dirty_ & kDirtyViewport) ApplyViewport();
    if (dirty_ & kDirtyRaster) ApplyRaster();
    if (dirty_ & kDirtySamplers) ApplySamplers();
    if (dirty_ & kDirtyTextures) ApplyTextures();
    if (dirty_ & kDirtyProgram) {
        const HRESULT hr = ApplyProgram(layout);
        // On failure the program bit stays set, so the next draw tries again, and constants are
        // neither rebuilt nor uploaded.
        if (FAILED(hr)) return hr;
    }
    if (dirty_ & kDirtyConstants) ApplyConstants();
    // Runs on every draw even when constants are clean, because a program switch alone can leave
    // the newly bound program with an older copy. It relies on currentProgram_ having been set by
    // ApplyProgram.
    UploadConstants();
    return D3D_OK;
}

// The multisample framebuffer stands in for the back buffer when one exists. Otherwise the target
// gets a framebuffer pairing it with a depth-stencil buffer of its own size, identified by name
// and generation, or one with no depth attachment.
void Device::ApplyTarget() {
    Surface* target = renderTarget_.Get();
    if (multisampleFramebuffer_ && target == BackBuffer())
        glBindFramebuffer(GL_FRAMEBUFFER, multisampleFramebuffer_);
    else if (const DepthStencilBuffer* depth =
                 hasDepthStencil_ ? DepthStencilFor(target->Width(), target->Height()) : nullptr)
        glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer(depth->name, depth->generation,
                                                              depthFormat_.hasStencil));
    else
        glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer(0, 0));
    dirty_ &= ~kDirtyTarget;
}

// The viewport origin and size are truncated to integers, and MinZ/MaxZ become the GL depth range.
void Device::ApplyViewport() {
    glViewport(static_cast<GLint>(viewport_.X), static_cast<GLint>(viewport_.Y),
               static_cast<GLsizei>(viewport_.Width), static_cast<GLsizei>(viewport_.Height));
    glDepthRangef(viewport_.MinZ, viewport_.MaxZ);
    dirty_ &= ~kDirtyViewport;
}

// Resends every raster-related GL state each time the raster group is dirty, rather than tracking
// individual states.
void Device::ApplyRaster() {
    const auto& rs = renderStates_;
    // Depth testing needs an attached depth-stencil buffer, so it is off without one whatever the
    // Z-enable state says.
    if (hasDepthStencil_ && rs[D3DRS_ZENABLE] != D3DZB_FALSE)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    glDepthFunc(CompareFunction(rs[D3DRS_ZFUNC]));

    if (rs[D3DRS_ALPHABLENDENABLE])
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    // Without separate alpha blending, the alpha channel reuses the colour factors and the single
    // blend equation.
    GLenum source, dest, sourceAlpha, destAlpha;
    BlendFactors(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], &source, &dest);
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
        BlendFactors(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], &sourceAlpha, &destAlpha);
        glBlendEquationSeparate(BlendOperation(rs[D3DRS_BLENDOP]),
                                BlendOperation(rs[D3DRS_BLENDOPALPHA]));
    } else {
        sourceAlpha = source;
        destAlpha = dest;
        glBlendEquation(BlendOperation(rs[D3DRS_BLENDOP]));
    }
    glBlendFuncSeparate(source, dest, sourceAlpha, destAlpha);

    // Rows run top-down, so a triangle turning clockwise on screen has a positive area in
    // OpenGL's window coordinates: that is what OpenGL calls counter-clockwise.
    glFrontFace(GL_CCW);
    // With front faces set to CCW, clockwise-culling removes GL front faces. Per the comment
    // above, these are the triangles that run clockwise on screen, and counter-clockwise culling
    // removes GL back faces. None and unknown values turn culling off.
    switch (rs[D3DRS_CULLMODE]) {
        case D3DCULL_CW:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            break;
        case D3DCULL_CCW:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            break;
        default:
            glDisable(GL_CULL_FACE);
            break;
    }

    // Without polygon mode the draws themselves turn triangles into lines or points.
    const DWORD fill = rs[D3DRS_FILLMODE];
    // Point and wireframe select GL_POINT and GL_LINE, and any other fill mode fills.
    if (features_.Has(GlFeature::PolygonMode))
        glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                         : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                     : GL_FILL);

    // Each colour-write bit enables one channel; a mask of 0 blocks all colour writes while depth
    // and stencil still update.
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                (mask & D3DCOLORWRITEENABLE_BLUE) != 0, (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);

    // As with depth, stencil testing needs a depth-stencil buffer to be present.
    if (hasDepthStencil_ && rs[D3DRS_STENCILENABLE])
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
    // The reference is masked to 8 bits, the stencil depth this code assumes, while the read and
    // write masks are passed through whole.
    glStencilFunc(CompareFunction(rs[D3DRS_STENCILFUNC]),
                  static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFFu), rs[D3DRS_STENCILMASK]);
    glStencilOp(StencilOperation(rs[D3DRS_STENCILFAIL]), StencilOperation(rs[D3DRS_STENCILZFAIL]),
                StencilOperation(rs[D3DRS_STENCILPASS]));
    glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    // No scissor state is carried over, so scissoring is switched off whenever raster state is
    // applied.
    glDisable(GL_SCISSOR_TEST);
    dirty_ &= ~kDirtyRaster;
}

// Rebuilds all stages whenever any sampler state changed. Each stage owns one GL sampler object
// bound to the texture unit of the same number.
void Device::ApplySamplers() {
    for (int stage = 0; stage < kShaderStages; ++stage) {
        const auto& s = samplerStates_[static_cast<std::size_t>(stage)];
        const GLuint sampler = samplers_[static_cast<std::size_t>(stage)];
        glSamplerParameteri(
            sampler, GL_TEXTURE_MIN_FILTER,
            static_cast<GLint>(MinFilter(s[D3DSAMP_MINFILTER], s[D3DSAMP_MIPFILTER])));
        // Point and none magnify with GL_NEAREST, and every other filter with GL_LINEAR.
        glSamplerParameteri(
            sampler, GL_TEXTURE_MAG_FILTER,
            s[D3DSAMP_MAGFILTER] == D3DTEXF_POINT || s[D3DSAMP_MAGFILTER] == D3DTEXF_NONE
                ? GL_NEAREST
                : GL_LINEAR);
        // Without a border colour or a sampler's LOD bias the generated shaders apply them
        // from the constants.
        const bool border = features_.Has(GlFeature::BorderColour);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S,
                            static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSU], border)));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T,
                            static_cast<GLint>(AddressMode(s[D3DSAMP_ADDRESSV], border)));
        // The border colour is only sent where the context supports it; elsewhere ApplyConstants
        // copies it into the constants for the shader.
        if (border) {
            float colour[4];
            CopyArgb(s[D3DSAMP_BORDERCOLOR], colour);
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, colour);
        }
        if (features_.Has(GlFeature::SamplerLodBias))
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, LodBias(s));
        // The D3D max mip level names the most detailed level allowed, which is what GL's minimum
        // LOD clamps.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD,
                            static_cast<float>(s[D3DSAMP_MAXMIPLEVEL]));
        glBindSampler(static_cast<GLuint>(stage), sampler);
    }
    dirty_ &= ~kDirtySamplers;
}

// The loop walks stages from last to first, so after a pass that binds several units, the lowest
// unit changed is the active one.
void Device::ApplyTextures() {
    for (int stage = kShaderStages - 1; stage >= 0; --stage) {
        const Texture* texture = textures_[static_cast<std::size_t>(stage)].Get();
        // A stage with no texture samples a white texture, so shader stages that read it see
        // neutral colour.
        const GLuint name = texture ? texture->Name() : whiteTexture_;
        GLuint& bound = boundTextures_[static_cast<std::size_t>(stage)];
        // boundTextures_ caches what each unit holds, so unchanged stages cost no GL calls;
        // activeTextureUnit_ likewise avoids redundant unit switches.
        if (bound == name) continue;
        const GLenum unit = GL_TEXTURE0 + static_cast<GLenum>(stage);
        if (activeTextureUnit_ != unit) glActiveTexture(unit);
        activeTextureUnit_ = unit;
        glBindTexture(GL_TEXTURE_2D, name);
        bound = name;
    }
    dirty_ &= ~kDirtyTextures;
}

// Reduces the render, stage and sampler states plus the vertex layout to the fields that change
// generated shader code. Two draws with equal descriptions share one program through the key made
// from it.
PipelineDesc Device::DescribePipeline(const VertexLayout& layout) const {
    const auto& rs = renderStates_;
    PipelineDesc desc;
    desc.transformed = layout.transformed;
    desc.hasNormal = layout.normalOffset >= 0;
    desc.hasPointSize = layout.pointSizeOffset >= 0;
    desc.hasDiffuse = layout.diffuseOffset >= 0;
    desc.hasSpecular = layout.specularOffset >= 0;
    // Pre-transformed vertices skip vertex blending and lighting, so those fields keep their
    // defaults.
    if (!layout.transformed) {
        const DWORD blend = rs[D3DRS_VERTEXBLEND];
        // One to three weights blend one more matrix than there are weights, so one weight blends
        // two matrices. Any other value blends one matrix.
        desc.blendMatrices = blend >= D3DVBF_1WEIGHTS && blend <= D3DVBF_3WEIGHTS ? blend + 1 : 1;
        desc.lighting = rs[D3DRS_LIGHTING] != FALSE;
    }
    desc.specular = rs[D3DRS_SPECULARENABLE] != FALSE;
    if (desc.lighting) {
        // Only light 0 is read, and it counts as directional only when it is both enabled and of
        // the directional type.
        desc.directionalLight = lightEnabled_[0] && lights_[0].Type == D3DLIGHT_DIRECTIONAL;
        desc.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != FALSE;
        desc.localViewer = rs[D3DRS_LOCALVIEWER] != FALSE;
        // Material sources are taken from the vertex only when vertex colour is on; the 2-bit mask
        // keeps each source in 0..3.
        if (rs[D3DRS_COLORVERTEX]) {
            desc.diffuseSource = rs[D3DRS_DIFFUSEMATERIALSOURCE] & 3u;
            desc.ambientSource = rs[D3DRS_AMBIENTMATERIALSOURCE] & 3u;
            desc.specularSource = rs[D3DRS_SPECULARMATERIALSOURCE] & 3u;
            desc.emissiveSource = rs[D3DRS_EMISSIVEMATERIALSOURCE] & 3u;
        }
    }
    desc.pointScale = rs[D3DRS_POINTSCALEENABLE] != FALSE;
    desc.pointSprite = rs[D3DRS_POINTSPRITEENABLE] != FALSE;
    desc.flatShading = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    for (int stage = 0; stage < kShaderStages; ++stage) {
        const auto& tss = stageStates_[static_cast<std::size_t>(stage)];
        const DWORD colorOp = tss[D3DTSS_COLOROP];
        // Shader stages stop at the first disabled or unknown colour operation; every later stage
        // keeps its default description, even if it is set up.
        if (colorOp == D3DTOP_DISABLE || colorOp > D3DTOP_LERP) break;
        StageDesc& s = desc.stages[stage];
        s.colorOp = colorOp;
        s.colorArg[0] = tss[D3DTSS_COLORARG0] & 0x3Fu;
        s.colorArg[1] = tss[D3DTSS_COLORARG1] & 0x3Fu;
        s.colorArg[2] = tss[D3DTSS_COLORARG2] & 0x3Fu;
        // An unknown alpha operation is treated as disabled, and its arguments are then left at
        // their defaults.
        s.alphaOp = tss[D3DTSS_ALPHAOP] <= D3DTOP_LERP ? tss[D3DTSS_ALPHAOP] : D3DTOP_DISABLE;
        if (s.alphaOp != D3DTOP_DISABLE) {
            s.alphaArg[0] = tss[D3DTSS_ALPHAARG0] & 0x3Fu;
            s.alphaArg[1] = tss[D3DTSS_ALPHAARG1] & 0x3Fu;
            s.alphaArg[2] = tss[D3DTSS_ALPHAARG2] & 0x3Fu;
        }
        // The texture coordinate index is masked to 0..7.
        s.texCoordIndex = tss[D3DTSS_TEXCOORDINDEX] & 7u;
        const auto& samp = samplerStates_[static_cast<std::size_t>(stage)];
        if (!features_.Has(GlFeature::BorderColour)) {
            // Two bits per stage, U then V, mark border addressing the shader must emulate; stage
            // 1 with a V border sets 2 << 2, that is bit 3.
            if (samp[D3DSAMP_ADDRESSU] == D3DTADDRESS_BORDER) desc.borderMask |= 1u << (2 * stage);
            if (samp[D3DSAMP_ADDRESSV] == D3DTADDRESS_BORDER) desc.borderMask |= 2u << (2 * stage);
        }
        // One bit per stage marks a nonzero LOD bias that the shader has to apply itself when
        // samplers cannot.
        if (!features_.Has(GlFeature::SamplerLodBias) && LodBias(samp) != 0.0f)
            desc.lodBiasMask |= 1u << stage;
    }
    desc.alphaTest = rs[D3DRS_ALPHATESTENABLE] != FALSE;
    // Only the low four bits of the alpha function go into the key, and only when alpha testing is
    // enabled.
    if (desc.alphaTest) desc.alphaFunc = rs[D3DRS_ALPHAFUNC] & 0xFu;
    return desc;
}

// Returns 0 if either shader fails to compile or the link fails. On success it leaves the new
// program bound and counts it in programsCompiled_.
GLuint Device::CompileProgram(const PipelineDesc& desc) {
    const GLuint vertex =
        CompileShader(GL_VERTEX_SHADER, GenerateVertexShader(desc, features_));
    const GLuint fragment =
        CompileShader(GL_FRAGMENT_SHADER, GenerateFragmentShader(desc, features_));
    GLuint program = 0;
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            std::fprintf(stderr, "d3d9: generated program failed to link:\n%s\n", log);
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Shaders attached to a successfully linked program are only flagged by this call and live on
    // with the program; GL ignores a delete of name 0 from a failed compile.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!program) return 0;
    // Sampler uniforms can only be set on the bound program. Each uTextureN is pointed once at
    // texture unit N, which ApplySamplers and ApplyTextures fill. A uniform the shader lacks has
    // location -1, which glUniform1i ignores.
    glUseProgram(program);
    for (int stage = 0; stage < kShaderStages; ++stage) {
        const std::string name = "uTexture" + std::to_string(stage);
        glUniform1i(glGetUniformLocation(program, name.c_str()), stage);
    }
    ++programsCompiled_;
    return program;
}

HRESULT Device::ApplyProgram(const VertexLayout& layout) {
    const PipelineDesc desc = DescribePipeline(layout);
    // Programs are cached by the key, so each distinct pipeline description compiles once; a
    // compile failure reports a driver error and caches nothing.
    const ShaderKey key = MakeShaderKey(desc);
    auto found = programs_.find(key);
    if (found == programs_.end()) {
        const GLuint program = CompileProgram(desc);
        if (!program) return D3DERR_DRIVERINTERNALERROR;
        // The constant block's uniform location is looked up once. The all-ones version means the
        // first UploadConstants call always uploads.
        found = programs_
                    .emplace(key, Program{program, glGetUniformLocation(program, "ff"),
                                          ~std::uint64_t{0}})
                    .first;
        // CompileProgram bound the new program behind the tracker's back, so the tracker is reset
        // to force the glUseProgram below.
        currentProgram_ = nullptr;
    }
    if (currentProgram_ != &found->second) {
        glUseProgram(found->second.name);
        currentProgram_ = &found->second;
    }
    currentKey_ = key;
    dirty_ &= ~kDirtyProgram;
    return D3D_OK;
}

// Fills the CPU copy of the fixed-function constant block from device state, then bumps the
// version number so that each program uploads it again on its next draw.
void Device::ApplyConstants() {
    FixedFunctionConstants& c = constants_;
    // Four world matrices are combined with the view for vertex blending, each with its own normal
    // matrix.
    for (std::size_t i = 0; i < 4; ++i) {
        const D3DMATRIX worldView = Multiply(world_[i], view_);
        std::memcpy(c.worldView[i], &worldView, sizeof(float) * 16);
        NormalMatrix(worldView, c.normalMatrix[i]);
    }
    std::memcpy(c.projection, &projection_, sizeof(float) * 16);
    CopyColour(material_.Diffuse, c.materialDiffuse);
    CopyColour(material_.Ambient, c.materialAmbient);
    CopyColour(material_.Specular, c.materialSpecular);
    CopyColour(material_.Emissive, c.materialEmissive);

    const D3DLIGHT9& light = lights_[0];
    CopyColour(light.Diffuse, c.lightDiffuse);
    CopyColour(light.Specular, c.lightSpecular);
    CopyColour(light.Ambient, c.lightAmbient);
    // The light shines along its direction; lighting needs the way back to it, in view space.
    const D3DVECTOR& d = light.Direction;
    // Rotates the direction by the upper 3x3 of the view matrix, ignoring translation as a
    // direction must.
    float x = d.x * view_._11 + d.y * view_._21 + d.z * view_._31;
    float y = d.x * view_._12 + d.y * view_._22 + d.z * view_._32;
    float z = d.x * view_._13 + d.y * view_._23 + d.z * view_._33;
    const float length = std::sqrt(x * x + y * y + z * z);
    // A zero-length direction is left as zero rather than divided by zero. For example, (0, 0, 1)
    // under an identity view becomes (0, 0, -1, 0) after the negation below.
    if (length > 0.0f) x /= length, y /= length, z /= length;
    c.lightDirection[0] = -x;
    c.lightDirection[1] = -y;
    c.lightDirection[2] = -z;
    c.lightDirection[3] = 0.0f;

    CopyArgb(renderStates_[D3DRS_AMBIENT], c.globalAmbient);
    CopyArgb(renderStates_[D3DRS_TEXTUREFACTOR], c.textureFactor);
    c.viewport[0] = static_cast<float>(viewport_.X);
    c.viewport[1] = static_cast<float>(viewport_.Y);
    c.viewport[2] = static_cast<float>(viewport_.Width);
    c.viewport[3] = static_cast<float>(viewport_.Height);
    // Reciprocal viewport size, precomputed for the shaders.
    c.clipAdjust[0] = 1.0f / static_cast<float>(viewport_.Width);
    c.clipAdjust[1] = 1.0f / static_cast<float>(viewport_.Height);
    // The third value is 0 when clip control is available and 1 otherwise, for the shader's depth
    // handling.
    c.clipAdjust[2] = features_.Has(GlFeature::ClipControl) ? 0.0f : 1.0f;
    c.clipAdjust[3] = 0.0f;
    // The maximum point size is clamped to the largest size the context supports.
    const float maxSize = RenderStateFloat(D3DRS_POINTSIZE_MAX);
    c.pointSize[0] = RenderStateFloat(D3DRS_POINTSIZE);
    c.pointSize[1] = RenderStateFloat(D3DRS_POINTSIZE_MIN);
    c.pointSize[2] = maxSize < features_.maxPointSize ? maxSize : features_.maxPointSize;
    c.pointSize[3] = static_cast<float>(viewport_.Height);
    c.pointScale[0] = RenderStateFloat(D3DRS_POINTSCALE_A);
    c.pointScale[1] = RenderStateFloat(D3DRS_POINTSCALE_B);
    c.pointScale[2] = RenderStateFloat(D3DRS_POINTSCALE_C);
    c.pointScale[3] = 0.0f;
    c.misc[0] = material_.Power;
    // The alpha reference is taken as an 8-bit value 0..255, not normalised.
    c.misc[1] = static_cast<float>(renderStates_[D3DRS_ALPHAREF] & 0xFFu);
    c.misc[2] = c.misc[3] = 0.0f;
    // Border colour and LOD bias are copied for each stage whether or not the sampler can apply
    // them itself; the shader only reads them for stages set in borderMask or lodBiasMask.
    for (std::size_t stage = 0; stage < kShaderStages; ++stage) {
        CopyArgb(samplerStates_[stage][D3DSAMP_BORDERCOLOR], c.borderColour[stage]);
        c.lodBias[stage] = LodBias(samplerStates_[stage]);
    }
    c.lodBias[2] = c.lodBias[3] = 0.0f;

    ++constantsVersion_;
    dirty_ &= ~kDirtyConstants;
}

// Each program keeps its own copy of the constants: it gets them again only when they changed
// since it last drew.
void Device::UploadConstants() {
    // Versions let a program skip the upload when nothing changed since it last drew, even if
    // other programs drew in between.
    Program& program = *currentProgram_;
    if (program.constantsVersion == constantsVersion_) return;
    // The block is sent as kConstantVectors vec4s read directly from constants_, so its layout
    // must match the shader's uniform array.
    glUniform4fv(program.constants, kConstantVectors,
                 reinterpret_cast<const GLfloat*>(&constants_));
    program.constantsVersion = constantsVersion_;
}

void Device::BindVertexAttributes(const VertexLayout& layout, GLuint buffer, std::size_t baseOffset,
                                  UINT stride) {
    // Attribute pointers are reissued only when the buffer, base offset, stride or vertex format
    // changed, or when something marked vertex input dirty.
    if (!(dirty_ & kDirtyVertexInput) && attributes_.buffer == buffer &&
        attributes_.baseOffset == baseOffset && attributes_.stride == stride &&
        attributes_.fvf == layout.fvf)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    DWORD enabled = 0;
    // Each call points one attribute at baseOffset plus a field offset within the bound buffer,
    // and records its index in the enabled mask.
    auto attribute = [&](GLuint index, GLint size, GLenum type, bool normalised,
                         std::size_t offset) {
        glVertexAttribPointer(index, size, type, normalised ? GL_TRUE : GL_FALSE,
                              static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(baseOffset + offset));
        enabled |= 1u << index;
    };
    attribute(kAttribPosition, static_cast<GLint>(layout.positionComponents), GL_FLOAT, false, 0);
    if (layout.blendWeights)
        attribute(kAttribBlendWeights, static_cast<GLint>(layout.blendWeights), GL_FLOAT, false,
                  layout.blendWeightsOffset);
    if (layout.normalOffset >= 0)
        attribute(kAttribNormal, 3, GL_FLOAT, false, static_cast<std::size_t>(layout.normalOffset));
    if (layout.pointSizeOffset >= 0)
        attribute(kAttribPointSize, 1, GL_FLOAT, false,
                  static_cast<std::size_t>(layout.pointSizeOffset));
    // Vertex colours are B, G, R, A bytes in memory; without BGRA attributes they are read in
    // that order and the shaders turn them round.
    const GLint colourSize = features_.Has(GlFeature::BgraVertexColours) ? GL_BGRA : 4;
    if (layout.diffuseOffset >= 0)
        attribute(kAttribDiffuse, colourSize, GL_UNSIGNED_BYTE, true,
                  static_cast<std::size_t>(layout.diffuseOffset));
    if (layout.specularOffset >= 0)
        attribute(kAttribSpecular, colourSize, GL_UNSIGNED_BYTE, true,
                  static_cast<std::size_t>(layout.specularOffset));
    for (UINT set = 0; set < layout.texCoordSets; ++set)
        attribute(kAttribTexCoord0 + set, static_cast<GLint>(layout.texCoordComponents[set]),
                  GL_FLOAT, false, layout.texCoordOffset[set]);
    // Only the arrays whose state differs from the previous binding are enabled or disabled.
    for (GLuint index = 0; index < kAttribCount; ++index) {
        const DWORD bit = 1u << index;
        if ((enabled & bit) && !(enabledAttributes_ & bit)) glEnableVertexAttribArray(index);
        if (!(enabled & bit) && (enabledAttributes_ & bit)) glDisableVertexAttribArray(index);
    }
    // A vertex without a colour of its own is opaque white, a vertex without a specular colour black.
    if (!(enabled & (1u << kAttribDiffuse))) glVertexAttrib4f(kAttribDiffuse, 1.0f, 1.0f, 1.0f, 1.0f);
    enabledAttributes_ = enabled;
    attributes_ = AttributeBinding{buffer, baseOffset, stride, layout.fvf};
    dirty_ &= ~kDirtyVertexInput;
}

// Makes room for bytes (one draw's worth) without wrapping: when they do not fit, the buffer
// starts over in fresh storage, leaving the old to the draws still reading it.
void Device::ReserveTransient(std::size_t bytes, bool indices) {
    // Without mapped buffers, UploadTransient replaces the storage on every upload, so there is
    // nothing to reserve.
    if (!features_.Has(GlFeature::MappedBuffers)) return;  // every upload has fresh storage
    TransientRing& ring = RingFor(indices);
    // The ring is only replaced when the request does not fit after head.
    if (ring.head + bytes <= ring.size) return;
    while (bytes > ring.size) ring.size *= 2;
    glBindBuffer(GL_COPY_WRITE_BUFFER, ring.buffer);
    // Passing null data gives the name new storage of the new size, and head restarts at its
    // start.
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(ring.size), nullptr,
                 GL_STREAM_DRAW);
    ring.head = 0;
}

// Copies one draw's vertex or index data into the transient buffer for that kind. It returns the
// byte offset of the copy and stores the buffer's name in *buffer.
std::size_t Device::UploadTransient(const void* data, std::size_t bytes, std::size_t alignment,
                                    GLuint* buffer, bool indices) {
    TransientRing& ring = RingFor(indices);
    if (!features_.Has(GlFeature::MappedBuffers)) {
        // Without mapping, writing into storage that queued draws still read makes the driver
        // wait for them; the buffer gets fresh storage holding just this draw's data instead
        // (the name, and so the attribute pointers, stay).
        glBindBuffer(GL_COPY_WRITE_BUFFER, ring.buffer);
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
        *buffer = ring.buffer;
        // The data starts at offset 0 of the fresh storage.
        return 0;
    }
    // Reserving alignment extra bytes guarantees the rounded-up start still leaves room for bytes.
    ReserveTransient(bytes + alignment, indices);
    // Rounds head up to a multiple of alignment; head 10 with alignment 4 gives (10 + 3) / 4 * 4 =
    // 12.
    const std::size_t start = (ring.head + alignment - 1) / alignment * alignment;
    glBindBuffer(GL_COPY_WRITE_BUFFER, ring.buffer);
    // Unsynchronized mapping is used because the bytes from head onward have not been given to any
    // draw since the storage was last replaced, so no queued draw reads them.
    void* target = glMapBufferRange(
        GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(start), static_cast<GLsizeiptr>(bytes),
        GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (target) {
        std::memcpy(target, data, bytes);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    } else {
        // If mapping fails, the same range is written with a plain sub-data upload instead.
        glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(start),
                        static_cast<GLsizeiptr>(bytes), data);
    }
    // The next upload starts after this one, so data already handed to draws is never overwritten
    // before the ring is replaced.
    ring.head = start + bytes;
    *buffer = ring.buffer;
    return start;
}
