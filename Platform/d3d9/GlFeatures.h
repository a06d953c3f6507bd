#pragma once
// What the OpenGL of a context offers the device, each difference between the dialects named
// once for what it is. A context reads them from its dialect and its driver when it is made;
// the drawing code asks the feature, never the dialect. Where a feature is missing the device
// does the same another way, so a desktop context told to do without any of them still draws
// the same pictures.

#include <string>

#include "Platform/d3d9/Gl.h"

enum class GlFeature : unsigned {
    // glDrawElementsBaseVertex. Without: an index buffer draws from a rebased copy of its
    // indices, and streamed vertices' attributes start at the draw's first vertex.
    BaseVertexDraws,
    // glPolygonMode draws wireframe and point fill. Without: the draws are rewritten as lines
    // or points (the edges of triangles facing away are drawn too, as only triangles cull).
    PolygonMode,
    // glProvokingVertex: flat shading takes a primitive's first vertex, as Direct3D does.
    // Without: OpenGL takes the last, and the draws turn each primitive round by one.
    FirstVertexFlatShading,
    // glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN) puts a sprite's first row where this
    // layer's row 0 is. Without: the origin is the upper left and the fragment shader flips it.
    SpriteOrigin,
    // glMapBufferRange: streamed data goes into a ring of storage, mapped unsynchronised.
    // Without: every upload gives its buffer fresh storage holding just that upload.
    MappedBuffers,
    // A buffer holds indices or vertices whatever it was first bound as. Without (WebGL 2
    // fixes a buffer's kind at its first binding): index buffers are first bound as such and
    // streamed indices have a buffer of their own.
    BuffersOfAnyKind,
    // A framebuffer's attachments may differ in size: one depth-stencil buffer, as large as the
    // largest target, serves them all as in Direct3D. Without: one per size of target.
    MixedSizeAttachments,
    // Vertex colours read as B, G, R, A bytes (attribute size GL_BGRA). Without: they arrive in
    // memory order and the vertex shader turns them round.
    BgraVertexColours,
    // Textures take Direct3D's texel layouts as they are (GL_BGRA and the reversed 16-bit
    // packings). Without: texels are repacked to R, G, B, A first (see EsStorage).
    BgraTexels,
    // glReadPixels gives GL_BGRA, which is A8R8G8B8 on this machine. Without: R, G, B, A bytes,
    // turned round afterwards.
    BgraReadBack,
    // GL_TEXTURE_SWIZZLE_A makes an opaque format read alpha one. Without: the internal
    // formats of opaque formats have no alpha (or a set alpha bit) of their own.
    TextureSwizzle,
    // GL_CLAMP_TO_BORDER with the sampler's border colour. Without: the fragment shader reads
    // the colour from the constants outside 0..1.
    BorderColour,
    // GL_TEXTURE_LOD_BIAS on the sampler. Without: the fragment shader passes the bias to
    // texture().
    SamplerLodBias,
    // glClipControl: depth runs 0..1 in clip space without remapping. Without: the vertex
    // shader remaps it.
    ClipControl,
    // DXT textures upload compressed. Without: they are decoded on the CPU.
    S3tc,
    Count
};
constexpr unsigned kGlFeatureCount = static_cast<unsigned>(GlFeature::Count);

const char* GlFeatureName(GlFeature feature);  // "BaseVertexDraws"

// What the device knows about the OpenGL it runs on.
struct GlFeatures {
    // The API and shading language the context speaks; only the shader generator's first line
    // and the reading of the features below depend on it.
    GlDialect dialect = GlDialect::Core;
    unsigned offered = 0;  // a bit per GlFeature
    // Desktop OpenGL takes a shader's point size only once GL_PROGRAM_POINT_SIZE is on; ES
    // always takes it (and has no such switch). A fact of the API, not something to do without.
    bool programPointSizeSwitch = false;
    GLint maxTextureSize = 2048;
    GLint maxSamples = 0;  // most samples a multisampled back buffer can have
    float maxPointSize = 64.0f;
    std::string version;   // GL_VERSION, as the driver names itself
    std::string renderer;  // GL_RENDERER

    bool Has(GlFeature feature) const { return offered >> static_cast<unsigned>(feature) & 1u; }
    void Set(GlFeature feature, bool on) {
        const unsigned bit = 1u << static_cast<unsigned>(feature);
        offered = on ? offered | bit : offered & ~bit;
    }
};

// What the current context offers, read from it.
GlFeatures ReadGlFeatures(GlDialect dialect);

// Makes the entry points that only a feature calls report their calls instead (see
// ForbiddenGlCalls), for a context that does without the feature.
void ForbidFeatureEntryPoints(GlFeature feature, GlTable* table);
