/*
 * Names each GlFeature and reads what the current context offers from its dialect, version and
 * extension list. It also points the entry points that only a withheld feature uses at reporting
 * stubs. ReadGlFeatures queries the driver, so it needs a current context; GlContext calls it
 * once, the first time it becomes current. Withhold then clears a bit with GlFeatures::Set and
 * forbids that feature's entry points through ForbidFeatureEntryPoints.
 */
#include "Platform/d3d9/GlFeatures.h"

#include <cstring>
#include <initializer_list>

namespace {

// Walks the indexed list with glGetStringi, since a core context has no single extension string. A
// null name is skipped rather than compared, and if the count query leaves count at 0 the answer
// is false.
bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* extension =
            reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}

}  // namespace

const char* GlFeatureName(GlFeature feature) {
    switch (feature) {
        case GlFeature::BaseVertexDraws: return "BaseVertexDraws";
        case GlFeature::PolygonMode: return "PolygonMode";
        case GlFeature::FirstVertexFlatShading: return "FirstVertexFlatShading";
        case GlFeature::SpriteOrigin: return "SpriteOrigin";
        case GlFeature::MappedBuffers: return "MappedBuffers";
        case GlFeature::BuffersOfAnyKind: return "BuffersOfAnyKind";
        case GlFeature::MixedSizeAttachments: return "MixedSizeAttachments";
        case GlFeature::BgraVertexColours: return "BgraVertexColours";
        case GlFeature::BgraTexels: return "BgraTexels";
        case GlFeature::BgraReadBack: return "BgraReadBack";
        case GlFeature::TextureSwizzle: return "TextureSwizzle";
        case GlFeature::BorderColour: return "BorderColour";
        case GlFeature::SamplerLodBias: return "SamplerLodBias";
        case GlFeature::ClipControl: return "ClipControl";
        case GlFeature::S3tc: return "S3tc";
        case GlFeature::Count: break;
    }
    // Count, or any value outside the enum, falls through to "?".
    return "?";
}

GlFeatures ReadGlFeatures(GlDialect dialect) {
    GlFeatures features;
    features.dialect = dialect;
    const bool es = dialect == GlDialect::Es;
    // major and minor start at 0, so a driver that gives no answer counts as below 4.5, and
    // ClipControl then rests on the extension alone. Example: 4.6 gives major 4 and minor 6, which
    // passes; 3.3 needs GL_ARB_clip_control.
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // OpenGL 3.3 core has all of these; the ES dialect keeps to what WebGL 2 has, which is
    // none of them, whatever the driver's ES would offer.
    for (const GlFeature feature :
         {GlFeature::BaseVertexDraws, GlFeature::PolygonMode, GlFeature::FirstVertexFlatShading,
          GlFeature::SpriteOrigin, GlFeature::MappedBuffers, GlFeature::BuffersOfAnyKind,
          GlFeature::MixedSizeAttachments, GlFeature::BgraVertexColours, GlFeature::BgraTexels,
          GlFeature::BgraReadBack, GlFeature::TextureSwizzle, GlFeature::BorderColour,
          GlFeature::SamplerLodBias})
        features.Set(feature, !es);
    // ES takes a shader's point size without a switch, so the switch is needed only on core.
    features.programPointSizeSwitch = !es;
    // Clip control came with OpenGL 4.5; ES and WebGL 2 have none.
    features.Set(GlFeature::ClipControl, !es && (major > 4 || (major == 4 && minor >= 5) ||
                                                 HasExtension("GL_ARB_clip_control")));
    // A browser offers S3TC only as a WebGL extension, and not everywhere: ES counts on that
    // one alone and decodes on the CPU without it (as natively, where Mesa names only its own).
    features.Set(GlFeature::S3tc, es ? HasExtension("GL_WEBGL_compressed_texture_s3tc") ||
                                           HasExtension("WEBGL_compressed_texture_s3tc")
                                     : HasExtension("GL_EXT_texture_compression_s3tc"));
    // These are written in place, so the struct's defaults (2048 and 0) stay only where the query
    // writes nothing.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &features.maxTextureSize);
    glGetIntegerv(GL_MAX_SAMPLES, &features.maxSamples);
    // The range is preset so that maxPointSize stays 64 if the query writes nothing.
    float range[2] = {1.0f, 64.0f};
    // ES has no GL_POINT_SIZE_RANGE, so it asks for the aliased range instead; only the upper
    // bound is kept.
    glGetFloatv(es ? GL_ALIASED_POINT_SIZE_RANGE : GL_POINT_SIZE_RANGE, range);
    features.maxPointSize = range[1];
    // glGetString may return null, and then version and renderer stay empty.
    if (const GLubyte* version = glGetString(GL_VERSION))
        features.version = reinterpret_cast<const char*>(version);
    if (const GLubyte* renderer = glGetString(GL_RENDERER))
        features.renderer = reinterpret_cast<const char*>(renderer);
    return features;
}

// Each feature with entry points of its own has those table slots pointed back at the reporting
// stubs. A later call through one of them is noted and does nothing.
void ForbidFeatureEntryPoints(GlFeature feature, GlTable* table) {
    auto forbid = [table](std::initializer_list<GlFunction> functions) {
        for (const GlFunction function : functions) ForbidGlFunction(function, table);
    };
    switch (feature) {
        case GlFeature::BaseVertexDraws: return forbid({kGlDrawElementsBaseVertex});
        case GlFeature::PolygonMode: return forbid({kGlPolygonMode});
        case GlFeature::FirstVertexFlatShading: return forbid({kGlProvokingVertex});
        case GlFeature::SpriteOrigin: return forbid({kGlPointParameteri});
        case GlFeature::MappedBuffers: return forbid({kGlMapBufferRange, kGlUnmapBuffer});
        case GlFeature::ClipControl: return forbid({kGlClipControl});
        // Withholding one of these features changes only its bit; no entry point is forbidden.
        default: return;  // the others are values of calls every context has
    }
}
