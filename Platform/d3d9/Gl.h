#pragma once
// The OpenGL entry points this layer calls. Every call goes through a table of function
// pointers that the current context filled for its dialect: an OpenGL 3.3 core context fills
// all of it; an OpenGL ES 3.0 context only what WebGL 2 offers as well, the rest pointing at a
// stub that reports the call, so the ES dialect cannot come to rely on what a browser lacks
// even where the driver (Mesa answers with ES 3.2) would have it. The same table lets a
// benchmark count the calls a frame makes.
//
// The calls are written glName(...) as everywhere; the macros at the end route them through
// the table. A file that needs the plain prototypes defines HAVRENNA_GL_NO_REDIRECT first.

#include <cstdint>

#include "Platform/d3d9/GlDialect.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define GLAPIENTRY GL_APIENTRY
// What desktop OpenGL adds, declared so the desktop-only code still compiles; the ES dialect
// never calls it.
typedef double GLdouble;
typedef void (*PFNGLCLEARDEPTHPROC)(GLdouble depth);
typedef void (*PFNGLCLIPCONTROLPROC)(GLenum origin, GLenum depth);
typedef void (*PFNGLDEPTHRANGEPROC)(GLdouble n, GLdouble f);
typedef void (*PFNGLDRAWELEMENTSBASEVERTEXPROC)(GLenum mode, GLsizei count, GLenum type,
                                                const void* indices, GLint basevertex);
typedef void (*PFNGLPOINTPARAMETERIPROC)(GLenum pname, GLint param);
typedef void (*PFNGLPOLYGONMODEPROC)(GLenum face, GLenum mode);
typedef void (*PFNGLPROVOKINGVERTEXPROC)(GLenum mode);
#include "Platform/d3d9/GlDesktopEnums.h"
#else
#include <GL/glcorearb.h>
#ifndef GLAPIENTRY
#define GLAPIENTRY APIENTRY
#endif
#endif

#ifndef GL_ALIASED_POINT_SIZE_RANGE  // ES's name for the range of point sizes
#define GL_ALIASED_POINT_SIZE_RANGE 0x846D
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif


// Entry points that OpenGL ES 3.0 and WebGL 2 both have (ClearDepthf and DepthRangef are
// WebGL 2's clearDepth and depthRange).
#define HAVRENNA_GL_WEBGL2_FUNCTIONS(X) \
    X(ActiveTexture, ACTIVETEXTURE) \
    X(AttachShader, ATTACHSHADER) \
    X(BindBuffer, BINDBUFFER) \
    X(BindFramebuffer, BINDFRAMEBUFFER) \
    X(BindRenderbuffer, BINDRENDERBUFFER) \
    X(BindSampler, BINDSAMPLER) \
    X(BindTexture, BINDTEXTURE) \
    X(BindVertexArray, BINDVERTEXARRAY) \
    X(BlendEquation, BLENDEQUATION) \
    X(BlendEquationSeparate, BLENDEQUATIONSEPARATE) \
    X(BlendFunc, BLENDFUNC) \
    X(BlendFuncSeparate, BLENDFUNCSEPARATE) \
    X(BlitFramebuffer, BLITFRAMEBUFFER) \
    X(BufferData, BUFFERDATA) \
    X(BufferSubData, BUFFERSUBDATA) \
    X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS) \
    X(Clear, CLEAR) \
    X(ClearColor, CLEARCOLOR) \
    X(ClearDepthf, CLEARDEPTHF) \
    X(ClearStencil, CLEARSTENCIL) \
    X(ColorMask, COLORMASK) \
    X(CompileShader, COMPILESHADER) \
    X(CompressedTexImage2D, COMPRESSEDTEXIMAGE2D) \
    X(CompressedTexSubImage2D, COMPRESSEDTEXSUBIMAGE2D) \
    X(CreateProgram, CREATEPROGRAM) \
    X(CreateShader, CREATESHADER) \
    X(CullFace, CULLFACE) \
    X(DeleteBuffers, DELETEBUFFERS) \
    X(DeleteFramebuffers, DELETEFRAMEBUFFERS) \
    X(DeleteProgram, DELETEPROGRAM) \
    X(DeleteRenderbuffers, DELETERENDERBUFFERS) \
    X(DeleteSamplers, DELETESAMPLERS) \
    X(DeleteShader, DELETESHADER) \
    X(DeleteTextures, DELETETEXTURES) \
    X(DeleteVertexArrays, DELETEVERTEXARRAYS) \
    X(DepthFunc, DEPTHFUNC) \
    X(DepthMask, DEPTHMASK) \
    X(DepthRangef, DEPTHRANGEF) \
    X(Disable, DISABLE) \
    X(DisableVertexAttribArray, DISABLEVERTEXATTRIBARRAY) \
    X(DrawArrays, DRAWARRAYS) \
    X(DrawElements, DRAWELEMENTS) \
    X(Enable, ENABLE) \
    X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY) \
    X(Finish, FINISH) \
    X(Flush, FLUSH) \
    X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER) \
    X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D) \
    X(FrontFace, FRONTFACE) \
    X(GenBuffers, GENBUFFERS) \
    X(GenFramebuffers, GENFRAMEBUFFERS) \
    X(GenRenderbuffers, GENRENDERBUFFERS) \
    X(GenSamplers, GENSAMPLERS) \
    X(GenTextures, GENTEXTURES) \
    X(GenVertexArrays, GENVERTEXARRAYS) \
    X(GenerateMipmap, GENERATEMIPMAP) \
    X(GetError, GETERROR) \
    X(GetFloatv, GETFLOATV) \
    X(GetFramebufferAttachmentParameteriv, GETFRAMEBUFFERATTACHMENTPARAMETERIV) \
    X(GetIntegerv, GETINTEGERV) \
    X(GetProgramInfoLog, GETPROGRAMINFOLOG) \
    X(GetProgramiv, GETPROGRAMIV) \
    X(GetRenderbufferParameteriv, GETRENDERBUFFERPARAMETERIV) \
    X(GetShaderInfoLog, GETSHADERINFOLOG) \
    X(GetShaderiv, GETSHADERIV) \
    X(GetString, GETSTRING) \
    X(GetStringi, GETSTRINGI) \
    X(GetUniformLocation, GETUNIFORMLOCATION) \
    X(LinkProgram, LINKPROGRAM) \
    X(PixelStorei, PIXELSTOREI) \
    X(ReadPixels, READPIXELS) \
    X(RenderbufferStorage, RENDERBUFFERSTORAGE) \
    X(RenderbufferStorageMultisample, RENDERBUFFERSTORAGEMULTISAMPLE) \
    X(SamplerParameterf, SAMPLERPARAMETERF) \
    X(SamplerParameterfv, SAMPLERPARAMETERFV) \
    X(SamplerParameteri, SAMPLERPARAMETERI) \
    X(Scissor, SCISSOR) \
    X(ShaderSource, SHADERSOURCE) \
    X(StencilFunc, STENCILFUNC) \
    X(StencilMask, STENCILMASK) \
    X(StencilOp, STENCILOP) \
    X(TexImage2D, TEXIMAGE2D) \
    X(TexParameteri, TEXPARAMETERI) \
    X(TexSubImage2D, TEXSUBIMAGE2D) \
    X(Uniform1i, UNIFORM1I) \
    X(Uniform4f, UNIFORM4F) \
    X(Uniform4fv, UNIFORM4FV) \
    X(UseProgram, USEPROGRAM) \
    X(VertexAttrib4f, VERTEXATTRIB4F) \
    X(VertexAttribPointer, VERTEXATTRIBPOINTER) \
    X(Viewport, VIEWPORT)

// Entry points only desktop OpenGL gives this layer.
#define HAVRENNA_GL_DESKTOP_FUNCTIONS(X) \
    X(ClearDepth, CLEARDEPTH) \
    X(ClipControl, CLIPCONTROL) \
    X(DepthRange, DEPTHRANGE) \
    X(DrawElementsBaseVertex, DRAWELEMENTSBASEVERTEX) \
    X(MapBufferRange, MAPBUFFERRANGE) \
    X(PointParameteri, POINTPARAMETERI) \
    X(PolygonMode, POLYGONMODE) \
    X(ProvokingVertex, PROVOKINGVERTEX) \
    X(UnmapBuffer, UNMAPBUFFER)

enum GlFunction : int {
#define HAVRENNA_GL_ID(name, NAME) kGl##name,
    HAVRENNA_GL_WEBGL2_FUNCTIONS(HAVRENNA_GL_ID) kGlWebGl2FunctionCount,
    kGlBeforeDesktop = kGlWebGl2FunctionCount - 1,  // the desktop ones follow the count
    HAVRENNA_GL_DESKTOP_FUNCTIONS(HAVRENNA_GL_ID) kGlFunctionCount
#undef HAVRENNA_GL_ID
};

struct GlTable {
#define HAVRENNA_GL_ENTRY(name, NAME) PFNGL##NAME##PROC name;
    HAVRENNA_GL_WEBGL2_FUNCTIONS(HAVRENNA_GL_ENTRY)
    HAVRENNA_GL_DESKTOP_FUNCTIONS(HAVRENNA_GL_ENTRY)
#undef HAVRENNA_GL_ENTRY
};

// Looks an entry point up by its name ("glDrawArrays"); null when there is none.
using GlProcLoader = void* (*)(const char* name);

// The table for a context of the given dialect, filled through loader. An entry the dialect
// lacks, or the loader cannot find, reports the call (see ForbiddenGlCalls) and does nothing.
// Under Emscripten a null loader takes the linked WebGL 2 functions.
GlTable LoadGlTable(GlDialect dialect, GlProcLoader loader);

// Makes one entry of a table report its calls and do nothing, as if the context lacked it.
void ForbidGlFunction(GlFunction function, GlTable* table);

// The table the calls of this thread go through; contexts set it when made current (null:
// no context, every call reported).
extern thread_local constinit const GlTable* gGlTable;
void UseGlTable(const GlTable* table);

// Entry points called that the current dialect lacks, as a bit per GlFunction, since the
// process started or the last clear. The first call of each is also reported on stderr.
struct ForbiddenGlCalls {
    std::uint64_t bits[(kGlFunctionCount + 63) / 64] = {};
    bool Any() const;
};
ForbiddenGlCalls ForbiddenGlCallsSeen();
void ClearForbiddenGlCalls();

const char* GlFunctionName(GlFunction function);  // "glDrawArrays"

// Counting every call of this thread, per entry point, while switched on (for benchmarks).
void CountGlCalls(bool on);
const std::uint64_t* GlCallCounts();  // kGlFunctionCount counters
void ResetGlCallCounts();

#ifndef HAVRENNA_GL_NO_REDIRECT
#define glActiveTexture (gGlTable->ActiveTexture)
#define glAttachShader (gGlTable->AttachShader)
#define glBindBuffer (gGlTable->BindBuffer)
#define glBindFramebuffer (gGlTable->BindFramebuffer)
#define glBindRenderbuffer (gGlTable->BindRenderbuffer)
#define glBindSampler (gGlTable->BindSampler)
#define glBindTexture (gGlTable->BindTexture)
#define glBindVertexArray (gGlTable->BindVertexArray)
#define glBlendEquation (gGlTable->BlendEquation)
#define glBlendEquationSeparate (gGlTable->BlendEquationSeparate)
#define glBlendFunc (gGlTable->BlendFunc)
#define glBlendFuncSeparate (gGlTable->BlendFuncSeparate)
#define glBlitFramebuffer (gGlTable->BlitFramebuffer)
#define glBufferData (gGlTable->BufferData)
#define glBufferSubData (gGlTable->BufferSubData)
#define glCheckFramebufferStatus (gGlTable->CheckFramebufferStatus)
#define glClear (gGlTable->Clear)
#define glClearColor (gGlTable->ClearColor)
#define glClearDepthf (gGlTable->ClearDepthf)
#define glClearStencil (gGlTable->ClearStencil)
#define glColorMask (gGlTable->ColorMask)
#define glCompileShader (gGlTable->CompileShader)
#define glCompressedTexImage2D (gGlTable->CompressedTexImage2D)
#define glCompressedTexSubImage2D (gGlTable->CompressedTexSubImage2D)
#define glCreateProgram (gGlTable->CreateProgram)
#define glCreateShader (gGlTable->CreateShader)
#define glCullFace (gGlTable->CullFace)
#define glDeleteBuffers (gGlTable->DeleteBuffers)
#define glDeleteFramebuffers (gGlTable->DeleteFramebuffers)
#define glDeleteProgram (gGlTable->DeleteProgram)
#define glDeleteRenderbuffers (gGlTable->DeleteRenderbuffers)
#define glDeleteSamplers (gGlTable->DeleteSamplers)
#define glDeleteShader (gGlTable->DeleteShader)
#define glDeleteTextures (gGlTable->DeleteTextures)
#define glDeleteVertexArrays (gGlTable->DeleteVertexArrays)
#define glDepthFunc (gGlTable->DepthFunc)
#define glDepthMask (gGlTable->DepthMask)
#define glDepthRangef (gGlTable->DepthRangef)
#define glDisable (gGlTable->Disable)
#define glDisableVertexAttribArray (gGlTable->DisableVertexAttribArray)
#define glDrawArrays (gGlTable->DrawArrays)
#define glDrawElements (gGlTable->DrawElements)
#define glEnable (gGlTable->Enable)
#define glEnableVertexAttribArray (gGlTable->EnableVertexAttribArray)
#define glFinish (gGlTable->Finish)
#define glFlush (gGlTable->Flush)
#define glFramebufferRenderbuffer (gGlTable->FramebufferRenderbuffer)
#define glFramebufferTexture2D (gGlTable->FramebufferTexture2D)
#define glFrontFace (gGlTable->FrontFace)
#define glGenBuffers (gGlTable->GenBuffers)
#define glGenFramebuffers (gGlTable->GenFramebuffers)
#define glGenRenderbuffers (gGlTable->GenRenderbuffers)
#define glGenSamplers (gGlTable->GenSamplers)
#define glGenTextures (gGlTable->GenTextures)
#define glGenVertexArrays (gGlTable->GenVertexArrays)
#define glGenerateMipmap (gGlTable->GenerateMipmap)
#define glGetError (gGlTable->GetError)
#define glGetFloatv (gGlTable->GetFloatv)
#define glGetFramebufferAttachmentParameteriv (gGlTable->GetFramebufferAttachmentParameteriv)
#define glGetIntegerv (gGlTable->GetIntegerv)
#define glGetProgramInfoLog (gGlTable->GetProgramInfoLog)
#define glGetProgramiv (gGlTable->GetProgramiv)
#define glGetRenderbufferParameteriv (gGlTable->GetRenderbufferParameteriv)
#define glGetShaderInfoLog (gGlTable->GetShaderInfoLog)
#define glGetShaderiv (gGlTable->GetShaderiv)
#define glGetString (gGlTable->GetString)
#define glGetStringi (gGlTable->GetStringi)
#define glGetUniformLocation (gGlTable->GetUniformLocation)
#define glLinkProgram (gGlTable->LinkProgram)
#define glPixelStorei (gGlTable->PixelStorei)
#define glReadPixels (gGlTable->ReadPixels)
#define glRenderbufferStorage (gGlTable->RenderbufferStorage)
#define glRenderbufferStorageMultisample (gGlTable->RenderbufferStorageMultisample)
#define glSamplerParameterf (gGlTable->SamplerParameterf)
#define glSamplerParameterfv (gGlTable->SamplerParameterfv)
#define glSamplerParameteri (gGlTable->SamplerParameteri)
#define glScissor (gGlTable->Scissor)
#define glShaderSource (gGlTable->ShaderSource)
#define glStencilFunc (gGlTable->StencilFunc)
#define glStencilMask (gGlTable->StencilMask)
#define glStencilOp (gGlTable->StencilOp)
#define glTexImage2D (gGlTable->TexImage2D)
#define glTexParameteri (gGlTable->TexParameteri)
#define glTexSubImage2D (gGlTable->TexSubImage2D)
#define glUniform1i (gGlTable->Uniform1i)
#define glUniform4f (gGlTable->Uniform4f)
#define glUniform4fv (gGlTable->Uniform4fv)
#define glUseProgram (gGlTable->UseProgram)
#define glVertexAttrib4f (gGlTable->VertexAttrib4f)
#define glVertexAttribPointer (gGlTable->VertexAttribPointer)
#define glViewport (gGlTable->Viewport)
#define glClearDepth (gGlTable->ClearDepth)
#define glClipControl (gGlTable->ClipControl)
#define glDepthRange (gGlTable->DepthRange)
#define glDrawElementsBaseVertex (gGlTable->DrawElementsBaseVertex)
#define glMapBufferRange (gGlTable->MapBufferRange)
#define glPointParameteri (gGlTable->PointParameteri)
#define glPolygonMode (gGlTable->PolygonMode)
#define glProvokingVertex (gGlTable->ProvokingVertex)
#define glUnmapBuffer (gGlTable->UnmapBuffer)
#endif

#ifndef HAVRENNA_GL_NO_REDIRECT
// Clears the error flags that earlier calls left, so that a glGetError after the calls that
// follow answers for those calls alone. Bounded: a lost context may keep reporting itself.
inline void DiscardPendingGlErrors() {
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}
#endif
