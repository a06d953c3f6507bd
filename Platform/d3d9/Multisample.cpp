// A multisampled back buffer: drawn into renderbuffers of its own and resolved into the back
// buffer texture when it is read or presented. Render-target textures stay single-sampled and
// keep sharing the device's depth buffer; the multisampled back buffer has a depth buffer of
// its own, since one buffer cannot be both.

#include "Platform/d3d9/Device.h"

HRESULT Device::CreateMultisampleTarget(const FormatInfo& format, UINT width, UINT height,
                                        DWORD type) {
    if (type == D3DMULTISAMPLE_NONE) return D3D_OK;
    const GLsizei samples = type < 2 ? 2 : static_cast<GLsizei>(type);
    if (samples > features_.maxSamples) return D3DERR_NOTAVAILABLE;
    const auto w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
    DiscardPendingGlErrors();
    glGenRenderbuffers(1, &multisampleColour_);
    glBindRenderbuffer(GL_RENDERBUFFER, multisampleColour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format.internalFormat, w, h);
    glGenFramebuffers(1, &multisampleFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, multisampleFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              multisampleColour_);
    if (hasDepthStencil_) {
        glGenRenderbuffers(1, &multisampleDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, multisampleDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat_.internalFormat,
                                         w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                  depthFormat_.hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT
                                                          : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, multisampleDepth_);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    dirty_ |= kDirtyTarget;
    if (!complete || glGetError() != GL_NO_ERROR) {
        DestroyMultisampleTarget();
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

void Device::DestroyMultisampleTarget() {
    glDeleteFramebuffers(1, &multisampleFramebuffer_);
    glDeleteRenderbuffers(1, &multisampleColour_);
    glDeleteRenderbuffers(1, &multisampleDepth_);
    multisampleFramebuffer_ = multisampleColour_ = multisampleDepth_ = 0;
    dirty_ |= kDirtyTarget;
}

void Device::ResolveBackBuffer() {
    if (!multisampleFramebuffer_) return;
    const auto w = static_cast<GLint>(params_.BackBufferWidth),
               h = static_cast<GLint>(params_.BackBufferHeight);
    const GLuint resolved = BackBuffer()->ColourFramebuffer();  // may bind it while making it
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    dirty_ |= kDirtyTarget | kDirtyRaster;
}
