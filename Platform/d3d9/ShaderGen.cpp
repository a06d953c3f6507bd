/*
 * Turns a PipelineDesc into a compact ShaderKey for caching and into GLSL vertex and fragment
 * source. Both generators emit the same header and the ff[54] constants block. The vertex code
 * computes the position, either screen-space or blended and projected, along with the lit colours,
 * point size and texture coordinates. The fragment code combines these stage by stage, adds
 * specular, then alpha-tests. The varying names (vDiffuse, vSpecular, vTexCoordN) and their
 * interpolation qualifier must match between the two generators.
 */
#include "Platform/d3d9/ShaderGen.h"

#include <sstream>

#include "Platform/d3d9/VertexLayout.h"

namespace {

class KeyWriter {
public:
    // Keeps the low `bits` bits of value and ORs them in at the running bit position; a field that
    // crosses a word boundary is split. For example, at position 62 with 5 bits, 2 bits go into
    // the top of word 0 and 3 bits into word 1. bits must be 1..63, since shifting by 64 is
    // undefined.
    void Put(std::uint64_t value, int bits) {
        const std::uint64_t masked = value & ((std::uint64_t{1} << bits) - 1);
        std::size_t word = static_cast<std::size_t>(position_ / 64);
        const int shift = position_ % 64;
        key_.words[word] |= masked << shift;
        // This is only reached when shift > 0, so the shift by 64 - shift stays below 64.
        if (shift + bits > 64) key_.words[word + 1] |= masked >> (64 - shift);
        position_ += bits;
    }
    ShaderKey Finish() const { return key_; }

private:
    ShaderKey key_;
    int position_ = 0;
};

// The constants arrive as one array of vectors (one upload per program and change); the names
// below give its parts. Matrices are stored a row per vector, so GLSL sees each as its transpose
// and M * v computes Direct3D's v * M.
const char* kConstantsBlock = R"(uniform vec4 ff[54];
#define worldView(i) mat4(ff[(i) * 4], ff[(i) * 4 + 1], ff[(i) * 4 + 2], ff[(i) * 4 + 3])
#define normalMatrix(i) mat4(ff[16 + (i) * 4], ff[17 + (i) * 4], ff[18 + (i) * 4], ff[19 + (i) * 4])
#define projection mat4(ff[32], ff[33], ff[34], ff[35])
#define materialDiffuse ff[36]
#define materialAmbient ff[37]
#define materialSpecular ff[38]
#define materialEmissive ff[39]
#define lightDiffuse ff[40]
#define lightSpecular ff[41]
#define lightAmbient ff[42]
#define lightDirection ff[43]
#define globalAmbient ff[44]
#define textureFactor ff[45]
#define viewport ff[46]
#define clipAdjust ff[47]
#define pointSize ff[48]
#define pointScale ff[49]
#define misc ff[50]
#define borderColour(i) ff[51 + (i)]
#define lodBias ff[53]
)";

// The dialect's shading language. ES wants the precision of floats stated; high everywhere,
// as desktop OpenGL computes.
const char* Header(GlDialect dialect) {
    // The header is written first because GLSL requires #version before anything else.
    return dialect == GlDialect::Es
               ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                 "precision highp sampler2D;\n"
               : "#version 330 core\n";
}

// The colour a lighting term takes: the material's or one of the vertex colours.
std::string MaterialSource(const PipelineDesc& desc, DWORD source, const char* material) {
    // When the vertex format has no such colour, the material constant is used instead.
    if (source == D3DMCS_COLOR1 && desc.hasDiffuse) return "aDiffuse";
    if (source == D3DMCS_COLOR2 && desc.hasSpecular) return "aSpecular";
    return material;
}

// Every input is declared regardless of the desc. The locations come from the shared kAttrib
// constants.
void WriteVertexInputs(std::ostringstream& out, const GlFeatures& features) {
    out << "layout(location = " << kAttribPosition << ") in vec4 aPosition;\n"
        << "layout(location = " << kAttribBlendWeights << ") in vec4 aWeights;\n"
        << "layout(location = " << kAttribNormal << ") in vec3 aNormal;\n"
        << "layout(location = " << kAttribPointSize << ") in float aPointSize;\n";
    // The swizzle macros let the rest of the code use aDiffuse and aSpecular whichever way the
    // bytes arrive.
    if (!features.Has(GlFeature::BgraVertexColours)) {
        // The colours' bytes arrive in memory order: B, G, R, A.
        out << "layout(location = " << kAttribDiffuse << ") in vec4 aDiffuseBgra;\n"
            << "layout(location = " << kAttribSpecular << ") in vec4 aSpecularBgra;\n"
            << "#define aDiffuse (aDiffuseBgra.bgra)\n#define aSpecular (aSpecularBgra.bgra)\n";
    } else {
        out << "layout(location = " << kAttribDiffuse << ") in vec4 aDiffuse;\n"
            << "layout(location = " << kAttribSpecular << ") in vec4 aSpecular;\n";
    }
    // Eight coordinate sets are declared, matching the three-bit index that WriteTexCoordOutputs
    // uses.
    for (int set = 0; set < 8; ++set)
        out << "layout(location = " << kAttribTexCoord0 + set << ") in vec4 aTexCoord" << set
            << ";\n";
}

void WriteBlendedPosition(std::ostringstream& out, const PipelineDesc& desc) {
    // The last matrix takes what the vertex's weights leave over.
    out << "    float weights[4] = float[4](aWeights.x, aWeights.y, aWeights.z, 0.0);\n"
        << "    float remaining = 1.0;\n"
        << "    vec3 viewPosition = vec3(0.0);\n"
        << "    vec3 viewNormal = vec3(0.0);\n";
    // With 3 matrices this emits w0 = weights[0], w1 = weights[1] and w2 = 1 - w0 - w1. With a
    // single matrix, w0 = 1.0. At most three explicit weights are read, so weights[3] is never
    // used.
    for (DWORD i = 0; i < desc.blendMatrices; ++i) {
        if (i + 1 < desc.blendMatrices)
            out << "    float w" << i << " = weights[" << i << "]; remaining -= w" << i << ";\n";
        else
            out << "    float w" << i << " = remaining;\n";
        out << "    viewPosition += w" << i << " * (worldView(" << i
            << ") * vec4(aPosition.xyz, 1.0)).xyz;\n";
        // viewNormal is only accumulated when lighting is on; otherwise it stays zero and is never
        // read.
        if (desc.lighting)
            out << "    viewNormal += w" << i << " * (mat3(normalMatrix(" << i
                << ")) * aNormal);\n";
    }
}

// Reads viewNormal and viewPosition, so it must come after WriteBlendedPosition. Handles at most
// one directional light.
void WriteLighting(std::ostringstream& out, const PipelineDesc& desc) {
    if (!desc.lighting) {
        out << "    vDiffuse = aDiffuse;\n    vSpecular = aSpecular;\n";
        return;
    }
    const std::string diffuse = MaterialSource(desc, desc.diffuseSource, "materialDiffuse");
    const std::string ambient = MaterialSource(desc, desc.ambientSource, "materialAmbient");
    const std::string specular = MaterialSource(desc, desc.specularSource, "materialSpecular");
    const std::string emissive = MaterialSource(desc, desc.emissiveSource, "materialEmissive");
    out << "    vec3 n = viewNormal;\n";
    // Skipping a zero-length normal keeps normalize from producing NaN.
    if (desc.normalizeNormals) out << "    if (dot(n, n) > 0.0) n = normalize(n);\n";
    out << "    vec3 ambientLight = globalAmbient.rgb;\n"
        << "    vec3 diffuseLight = vec3(0.0);\n"
        << "    vec3 specularLight = vec3(0.0);\n";
    // Blinn-Phong: the halfway vector lies between the eye direction and the light direction.
    // Without a local viewer the eye direction is the fixed (0, 0, -1).
    if (desc.directionalLight) {
        out << "    ambientLight += lightAmbient.rgb;\n"
            << "    float nDotL = max(dot(n, lightDirection.xyz), 0.0);\n"
            << "    diffuseLight += lightDiffuse.rgb * nDotL;\n";
        if (desc.specular) {
            out << "    vec3 toEye = "
                << (desc.localViewer ? "normalize(-viewPosition)" : "vec3(0.0, 0.0, -1.0)") << ";\n"
                << "    vec3 halfway = normalize(toEye + lightDirection.xyz);\n"
                << "    float nDotH = max(dot(n, halfway), 0.0);\n"
                << "    if (nDotL > 0.0 && misc.x > 0.0) specularLight += lightSpecular.rgb * "
                   "pow(nDotH, misc.x);\n";
        }
    }
    // Diffuse is emissive + ambient * ambientLight + diffuse * diffuseLight, clamped to 0..1, with
    // alpha taken from the diffuse source. Specular's alpha is always 0.
    out << "    vDiffuse.rgb = clamp(" << emissive << ".rgb + " << ambient
        << ".rgb * ambientLight + " << diffuse << ".rgb * diffuseLight, 0.0, 1.0);\n"
        << "    vDiffuse.a = clamp(" << diffuse << ".a, 0.0, 1.0);\n"
        << "    vSpecular = vec4(clamp(" << specular << ".rgb * specularLight, 0.0, 1.0), 0.0);\n";
}

void WritePointSize(std::ostringstream& out, const PipelineDesc& desc) {
    out << "    float size = " << (desc.hasPointSize ? "aPointSize" : "pointSize.x") << ";\n";
    // Example: A=1, B=0, C=0, size 2 and viewport height 100 give 100 * 2 * 1 = 200, which is then
    // clamped to the minimum and maximum. A non-positive falloff selects the maximum size.
    if (desc.pointScale && !desc.transformed) {
        // The scale follows the distance from the eye: height * size * sqrt(1 / (A + B d + C d^2)).
        out << "    float eyeDistance = length(viewPosition);\n"
            << "    float falloff = pointScale.x + pointScale.y * eyeDistance + pointScale.z * "
               "eyeDistance * eyeDistance;\n"
            << "    size = falloff > 0.0 ? pointSize.w * size * sqrt(1.0 / falloff) : "
               "pointSize.z;\n";
    }
    out << "    gl_PointSize = clamp(size, pointSize.y, pointSize.z);\n";
}

void WriteTexCoordOutputs(std::ostringstream& out, const PipelineDesc& desc) {
    // Only the low three bits choose the coordinate set, which keeps the index within the eight
    // declared aTexCoord inputs.
    for (int stage = 0; stage < kShaderStages; ++stage)
        out << "    vTexCoord" << stage << " = aTexCoord" << (desc.stages[stage].texCoordIndex & 7u)
            << ";\n";
}

// Screen-space vertices: pixel coordinates with pixel centres on integers, depth 0..1, 1/w.
void WriteTransformedPosition(std::ostringstream& out) {
    // Multiplying the whole vec4 by w = 1/rhw keeps interpolation perspective-correct, while GL's
    // divide by w restores ndc and depth. For example, with viewport (0, 0, 640, 480), x = 319.5
    // maps to (320 / 640) * 2 - 1 = 0. An rhw of 0 is treated as 1. viewPosition is declared as
    // zero here so that WritePointSize still compiles.
    out << "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
        << "    vec2 ndc = (aPosition.xy + 0.5 - viewport.xy) / viewport.zw * 2.0 - 1.0;\n"
        << "    float depth = clipAdjust.z > 0.0 ? aPosition.z * 2.0 - 1.0 : aPosition.z;\n"
        << "    gl_Position = vec4(ndc, depth, 1.0) * w;\n"
        << "    vec3 viewPosition = vec3(0.0);\n";
}

// Direct3D's clip space has y up on screen and depth 0..1 with pixel centres on integers; the
// framebuffers here keep row 0 at the top, so y is mirrored and moved half a pixel.
void WriteProjectedPosition(std::ostringstream& out) {
    // The x and y offsets are scaled by w so they become constant shifts after the divide.
    // Remapping z to 2z - w sends z = 0 to -1 and z = w to 1 in NDC.
    out << "    vec4 clip = projection * vec4(viewPosition, 1.0);\n"
        << "    clip.x += clip.w * clipAdjust.x;\n"
        << "    clip.y = -clip.y + clip.w * clipAdjust.y;\n"
        << "    if (clipAdjust.z > 0.0) clip.z = clip.z * 2.0 - clip.w;\n"
        << "    gl_Position = clip;\n";
}

// Unknown selectors read as white. Alpha replicate is applied before complement, so setting both
// gives 1 - a in every channel; for example, TEXTURE | COMPLEMENT at stage 1 gives "(vec4(1.0) -
// texel1)".
std::string ArgumentValue(DWORD argument, int stage) {
    std::string base;
    switch (argument & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE:
            base = "vDiffuse";
            break;
        case D3DTA_CURRENT:
            base = "current";
            break;
        case D3DTA_TEXTURE:
            base = "texel" + std::to_string(stage);
            break;
        case D3DTA_TFACTOR:
            base = "textureFactor";
            break;
        case D3DTA_SPECULAR:
            base = "vSpecular";
            break;
        case D3DTA_TEMP:
            base = "temp";
            break;
        default:
            base = "vec4(1.0)";
            break;
    }
    if (argument & D3DTA_ALPHAREPLICATE) base = "vec4(" + base + ".a)";
    if (argument & D3DTA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
    return base;
}

// The operation's result as a vec4 expression; the caller takes .rgb or .a from it.
std::string OperationValue(DWORD op, const DWORD* args, int stage) {
    const std::string a0 = ArgumentValue(args[0], stage);
    const std::string a1 = ArgumentValue(args[1], stage);
    const std::string a2 = ArgumentValue(args[2], stage);
    const std::string texel = "texel" + std::to_string(stage);
    switch (op) {
        case D3DTOP_SELECTARG1:
            return a1;
        case D3DTOP_SELECTARG2:
            return a2;
        case D3DTOP_MODULATE:
            return a1 + " * " + a2;
        case D3DTOP_MODULATE2X:
            return "(" + a1 + " * " + a2 + " * 2.0)";
        case D3DTOP_MODULATE4X:
            return "(" + a1 + " * " + a2 + " * 4.0)";
        case D3DTOP_ADD:
            return "(" + a1 + " + " + a2 + ")";
        case D3DTOP_ADDSIGNED:
            return "(" + a1 + " + " + a2 + " - 0.5)";
        case D3DTOP_ADDSIGNED2X:
            return "((" + a1 + " + " + a2 + " - 0.5) * 2.0)";
        case D3DTOP_SUBTRACT:
            return "(" + a1 + " - " + a2 + ")";
        case D3DTOP_ADDSMOOTH:
            return "(" + a1 + " + " + a2 + " * (vec4(1.0) - " + a1 + "))";
        case D3DTOP_BLENDDIFFUSEALPHA:
            return "mix(" + a2 + ", " + a1 + ", vDiffuse.a)";
        case D3DTOP_BLENDTEXTUREALPHA:
            return "mix(" + a2 + ", " + a1 + ", " + texel + ".a)";
        case D3DTOP_BLENDFACTORALPHA:
            return "mix(" + a2 + ", " + a1 + ", textureFactor.a)";
        case D3DTOP_BLENDTEXTUREALPHAPM:
            return "(" + a1 + " + " + a2 + " * (1.0 - " + texel + ".a))";
        case D3DTOP_BLENDCURRENTALPHA:
            return "mix(" + a2 + ", " + a1 + ", current.a)";
        case D3DTOP_DOTPRODUCT3:
            return "vec4(4.0 * dot(" + a1 + ".rgb - 0.5, " + a2 + ".rgb - 0.5))";
        case D3DTOP_MULTIPLYADD:
            return "(" + a0 + " + " + a1 + " * " + a2 + ")";
        case D3DTOP_LERP:
            return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
        default:
            return "current";
    }
}

// The blend-texture-alpha ops read texelN.a without naming the texture as an argument, so they
// count as uses too. Alpha arguments only count when the alpha op is enabled.
bool UsesTexture(const StageDesc& stage) {
    auto uses = [](const DWORD* args) {
        for (int i = 0; i < 3; ++i)
            if ((args[i] & D3DTA_SELECTMASK) == D3DTA_TEXTURE) return true;
        return false;
    };
    return uses(stage.colorArg) || (stage.alphaOp != D3DTOP_DISABLE && uses(stage.alphaArg)) ||
           stage.colorOp == D3DTOP_BLENDTEXTUREALPHA ||
           stage.colorOp == D3DTOP_BLENDTEXTUREALPHAPM ||
           stage.alphaOp == D3DTOP_BLENDTEXTUREALPHA || stage.alphaOp == D3DTOP_BLENDTEXTUREALPHAPM;
}

// NEVER discards every fragment; ALWAYS and any unknown function pass every fragment.
const char* AlphaComparison(DWORD func) {
    switch (func) {
        case D3DCMP_NEVER:
            return "false";
        case D3DCMP_LESS:
            return "alpha < reference";
        case D3DCMP_EQUAL:
            return "alpha == reference";
        case D3DCMP_LESSEQUAL:
            return "alpha <= reference";
        case D3DCMP_GREATER:
            return "alpha > reference";
        case D3DCMP_NOTEQUAL:
            return "alpha != reference";
        case D3DCMP_GREATEREQUAL:
            return "alpha >= reference";
        default:
            return "true";
    }
}

// Both generators write the same qualifier on the colour outputs and on the matching inputs.
const char* Interpolation(const PipelineDesc& desc) { return desc.flatShading ? "flat " : ""; }

// The stage's texel. Without SpriteOrigin the sprite's origin is its upper left (row 0 is at
// the bottom of the framebuffers here, so it is turned round), and the border and LOD bias
// are done here where the desc asks.
void WriteTexel(std::ostringstream& out, const PipelineDesc& desc, int stage,
                const GlFeatures& features) {
    // lodBias[n] takes component n of the single lodBias vector. Border bits sit at 2 * stage for
    // u and the next bit for v. For example, at stage 1 a borderMask of 0b1000 shifts to 0b10, so
    // only v is tested.
    const std::string n = std::to_string(stage);
    std::string coord = "vTexCoord" + n + ".xy";
    if (desc.pointSprite)
        coord = features.Has(GlFeature::SpriteOrigin)
                    ? "gl_PointCoord"
                    : "vec2(gl_PointCoord.x, 1.0 - gl_PointCoord.y)";
    out << "    vec2 uv" << n << " = " << coord << ";\n"
        << "    vec4 texel" << n << " = texture(uTexture" << n << ", uv" << n
        << ((desc.lodBiasMask >> stage) & 1u ? ", lodBias[" + n + "]" : std::string()) << ");\n";
    const DWORD border = desc.borderMask >> (2 * stage);
    if (border & 1u)
        out << "    if (uv" << n << ".x < 0.0 || uv" << n << ".x > 1.0) texel" << n
            << " = borderColour(" << n << ");\n";
    if (border & 2u)
        out << "    if (uv" << n << ".y < 0.0 || uv" << n << ".y > 1.0) texel" << n
            << " = borderColour(" << n << ");\n";
}

}  // namespace

std::size_t ShaderKeyHash::operator()(const ShaderKey& key) const {
    // The 64-bit FNV offset basis and prime, with an extra xor-shift after each word to mix the
    // high bits down.
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint64_t word : key.words) {
        hash ^= word;
        hash *= 1099511628211ull;
        hash ^= hash >> 29;
    }
    return static_cast<std::size_t>(hash);
}

// Field order and widths define the key layout. A field left out here would let programs that
// differ in it share a key. The widths cover the Direct3D values: ops up to 26 fit in 5 bits, and
// arguments including their modifier bits fit in 6. The key totals 132 bits, which fit in three
// words.
ShaderKey MakeShaderKey(const PipelineDesc& desc) {
    KeyWriter key;
    key.Put(desc.transformed, 1);
    key.Put(desc.hasNormal, 1);
    key.Put(desc.hasPointSize, 1);
    key.Put(desc.hasDiffuse, 1);
    key.Put(desc.hasSpecular, 1);
    key.Put(desc.blendMatrices - 1, 2);
    key.Put(desc.lighting, 1);
    key.Put(desc.directionalLight, 1);
    key.Put(desc.normalizeNormals, 1);
    key.Put(desc.localViewer, 1);
    key.Put(desc.specular, 1);
    key.Put(desc.diffuseSource, 2);
    key.Put(desc.ambientSource, 2);
    key.Put(desc.specularSource, 2);
    key.Put(desc.emissiveSource, 2);
    key.Put(desc.pointScale, 1);
    key.Put(desc.pointSprite, 1);
    key.Put(desc.flatShading, 1);
    key.Put(desc.alphaTest, 1);
    key.Put(desc.alphaFunc, 4);
    key.Put(desc.borderMask, 2 * kShaderStages);
    key.Put(desc.lodBiasMask, kShaderStages);
    for (const StageDesc& stage : desc.stages) {
        key.Put(stage.colorOp, 5);
        for (DWORD arg : stage.colorArg) key.Put(arg, 6);
        key.Put(stage.alphaOp, 5);
        for (DWORD arg : stage.alphaArg) key.Put(arg, 6);
        key.Put(stage.texCoordIndex, 3);
    }
    return key.Finish();
}

std::string GenerateVertexShader(const PipelineDesc& desc, const GlFeatures& features) {
    std::ostringstream out;
    out << Header(features.dialect) << kConstantsBlock;
    WriteVertexInputs(out, features);
    const char* interpolation = Interpolation(desc);
    out << interpolation << "out vec4 vDiffuse;\n" << interpolation << "out vec4 vSpecular;\n";
    for (int stage = 0; stage < kShaderStages; ++stage)
        out << "out vec4 vTexCoord" << stage << ";\n";
    out << "void main() {\n";
    // Transformed vertices skip lighting and pass their colours through unchanged.
    if (desc.transformed) {
        WriteTransformedPosition(out);
        out << "    vDiffuse = aDiffuse;\n    vSpecular = aSpecular;\n";
    } else {
        WriteBlendedPosition(out, desc);
        WriteProjectedPosition(out);
        WriteLighting(out, desc);
    }
    // Point size is always written; for non-point primitives it goes unused.
    WritePointSize(out, desc);
    WriteTexCoordOutputs(out, desc);
    out << "}\n";
    return out.str();
}

std::string GenerateFragmentShader(const PipelineDesc& desc, const GlFeatures& features) {
    std::ostringstream out;
    out << Header(features.dialect) << kConstantsBlock;
    const char* interpolation = Interpolation(desc);
    out << interpolation << "in vec4 vDiffuse;\n" << interpolation << "in vec4 vSpecular;\n";
    for (int stage = 0; stage < kShaderStages; ++stage)
        out << "in vec4 vTexCoord" << stage << ";\nuniform sampler2D uTexture" << stage << ";\n";
    out << "out vec4 fragColor;\n"
        << "void main() {\n"
        << "    vec4 current = vDiffuse;\n"
        << "    vec4 temp = vec4(0.0);\n";
    // current starts as the diffuse colour. Stages run until the first one whose colour op is
    // disabled, so no later stage runs after it.
    for (int stage = 0; stage < kShaderStages; ++stage) {
        const StageDesc& s = desc.stages[stage];
        if (s.colorOp == D3DTOP_DISABLE) break;
        if (UsesTexture(s)) {
            WriteTexel(out, desc, stage, features);
        } else {
            // An unused stage still declares texelN as white, so any expression that names it
            // still compiles.
            out << "    vec4 texel" << stage << " = vec4(1.0);\n";
        }
        // The braces scope color and alpha so that each stage can declare them again. A disabled
        // alpha op keeps current's alpha, and each stage's result is clamped to 0..1.
        out << "    {\n"
            << "        vec3 color = (" << OperationValue(s.colorOp, s.colorArg, stage)
            << ").rgb;\n"
            << "        float alpha = ("
            << (s.alphaOp == D3DTOP_DISABLE ? std::string("current")
                                            : OperationValue(s.alphaOp, s.alphaArg, stage))
            << ").a;\n"
            << "        current = clamp(vec4(color, alpha), 0.0, 1.0);\n"
            << "    }\n";
    }
    if (desc.specular) out << "    current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    if (desc.alphaTest) {
        // Alpha is quantised to 0..255 to match the reference in misc.y. For example, a = 0.5
        // gives floor(127.5 + 0.5) = 128.
        out << "    float alpha = floor(current.a * 255.0 + 0.5);\n"
            << "    float reference = misc.y;\n"
            << "    if (!(" << AlphaComparison(desc.alphaFunc) << ")) discard;\n";
    }
    out << "    fragColor = current;\n}\n";
    return out.str();
}
