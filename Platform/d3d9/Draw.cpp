#include <algorithm>
#include <cstring>

#include "Platform/d3d9/Device.h"

bool PrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT* vertices,
                          GLenum* mode) {
    const std::uint64_t n = primitiveCount;
    std::uint64_t count = 0;
    switch (type) {
        case D3DPT_POINTLIST:
            count = n, *mode = GL_POINTS;
            break;
        case D3DPT_LINELIST:
            count = n * 2, *mode = GL_LINES;
            break;
        case D3DPT_LINESTRIP:
            count = n + 1, *mode = GL_LINE_STRIP;
            break;
        case D3DPT_TRIANGLELIST:
            count = n * 3, *mode = GL_TRIANGLES;
            break;
        case D3DPT_TRIANGLESTRIP:
            count = n + 2, *mode = GL_TRIANGLE_STRIP;
            break;
        case D3DPT_TRIANGLEFAN:
            count = n + 2, *mode = GL_TRIANGLE_FAN;
            break;
        default:
            return false;
    }
    if (count > 0x7FFFFFFFu) return false;
    *vertices = static_cast<UINT>(count);
    return true;
}

HRESULT Device::BeginScene() {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

// Clears the viewport, or the given rectangles within it.
HRESULT Device::Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil) {
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !hasDepthStencil_)
        return D3DERR_INVALIDCALL;
    if (lossState_ != DeviceLossState::Operational) return D3D_OK;
    if (!Activate()) return D3DERR_DRIVERINTERNALERROR;
    if (dirty_ & kDirtyTarget) ApplyTarget();

    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(static_cast<float>((color >> 16) & 0xFFu) / 255.0f,
                     static_cast<float>((color >> 8) & 0xFFu) / 255.0f,
                     static_cast<float>(color & 0xFFu) / 255.0f,
                     static_cast<float>(color >> 24) / 255.0f);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
    }
    if (flags & D3DCLEAR_STENCIL) {
        mask |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(0xFFu);
        glClearStencil(static_cast<GLint>(stencil & 0xFFu));
    }
    if (!mask) return D3D_OK;

    const LONG left = static_cast<LONG>(viewport_.X), top = static_cast<LONG>(viewport_.Y);
    const LONG right = left + static_cast<LONG>(viewport_.Width),
               bottom = top + static_cast<LONG>(viewport_.Height);
    const D3DRECT whole{left, top, right, bottom};
    const DWORD count = (rects && rectCount) ? rectCount : 1;
    glEnable(GL_SCISSOR_TEST);
    for (DWORD i = 0; i < count; ++i) {
        const D3DRECT r = (rects && rectCount) ? rects[i] : whole;
        const LONG x1 = std::max(r.x1, left), y1 = std::max(r.y1, top);
        const LONG x2 = std::min(r.x2, right), y2 = std::min(r.y2, bottom);
        if (x2 <= x1 || y2 <= y1) continue;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    }
    glDisable(GL_SCISSOR_TEST);
    dirty_ |= kDirtyRaster;  // the masks changed for the clear
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                UINT vertexStride) {
    UINT vertices = 0;
    GLenum mode = 0;
    VertexLayout layout;
    if (!vertexData || !PrimitiveVertexCount(type, primitiveCount, &vertices, &mode) ||
        !DecodeFvf(fvf_, &layout) || vertexStride < layout.stride)
        return D3DERR_INVALIDCALL;
    if (lossState_ != DeviceLossState::Operational || vertices == 0) return D3D_OK;
    if (!Activate()) return D3DERR_DRIVERINTERNALERROR;
    const HRESULT hr = PrepareDraw(layout);
    if (FAILED(hr)) return hr;
    GLuint buffer = 0;
    const std::size_t start = UploadTransient(
        vertexData, static_cast<std::size_t>(vertices) * vertexStride, vertexStride, &buffer);
    BindVertexAttributes(layout, buffer, 0, vertexStride);
    // Streaming a user pointer replaces the stream source, as it does in Direct3D.
    stream_.buffer.Set(nullptr);
    stream_.offset = stream_.stride = 0;
    glDrawArrays(mode, static_cast<GLint>(start / vertexStride), static_cast<GLsizei>(vertices));
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData,
                                       D3DFORMAT indexFormat, const void* vertexData,
                                       UINT vertexStride) {
    UINT indexCount = 0;
    GLenum mode = 0;
    VertexLayout layout;
    const UINT indexSize = indexFormat == D3DFMT_INDEX32   ? 4u
                           : indexFormat == D3DFMT_INDEX16 ? 2u
                                                           : 0u;
    if (!vertexData || !indexData || !indexSize ||
        !PrimitiveVertexCount(type, primitiveCount, &indexCount, &mode) ||
        !DecodeFvf(fvf_, &layout) || vertexStride < layout.stride)
        return D3DERR_INVALIDCALL;
    // The indices must stay within the vertices handed over.
    const UINT vertexEnd = minVertexIndex + numVertices;
    for (UINT i = 0; i < indexCount; ++i) {
        std::uint32_t index = 0;
        std::memcpy(&index,
                    static_cast<const BYTE*>(indexData) + static_cast<std::size_t>(i) * indexSize,
                    indexSize);
        if (index >= vertexEnd) return D3DERR_INVALIDCALL;
    }
    if (lossState_ != DeviceLossState::Operational || indexCount == 0) return D3D_OK;
    if (!Activate()) return D3DERR_DRIVERINTERNALERROR;
    const HRESULT hr = PrepareDraw(layout);
    if (FAILED(hr)) return hr;
    GLuint buffer = 0;
    // Vertices and indices go into the same storage: both must fit before either is written.
    const std::size_t vertexBytes = static_cast<std::size_t>(vertexEnd) * vertexStride;
    const std::size_t indexBytes = static_cast<std::size_t>(indexCount) * indexSize;
    ReserveTransient(vertexBytes + indexBytes + vertexStride + indexSize);
    const std::size_t vertexStart = UploadTransient(
        vertexData, static_cast<std::size_t>(vertexEnd) * vertexStride, vertexStride, &buffer);
    const std::size_t indexStart = UploadTransient(
        indexData, static_cast<std::size_t>(indexCount) * indexSize, indexSize, &buffer);
    BindVertexAttributes(layout, buffer, 0, vertexStride);
    stream_.buffer.Set(nullptr);
    stream_.offset = stream_.stride = 0;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(indexCount),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(indexStart),
                             static_cast<GLint>(vertexStart / vertexStride));
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    UINT vertices = 0;
    GLenum mode = 0;
    VertexLayout layout;
    VertexBuffer* buffer = stream_.buffer.Get();
    if (!buffer || !PrimitiveVertexCount(type, primitiveCount, &vertices, &mode) ||
        !DecodeFvf(fvf_, &layout) || stream_.stride < layout.stride)
        return D3DERR_INVALIDCALL;
    if (vertices == 0) return D3D_OK;
    // The last vertex must lie wholly inside the buffer.
    const std::uint64_t end = stream_.offset +
                              (std::uint64_t{startVertex} + vertices - 1) * stream_.stride +
                              layout.stride;
    if (end > buffer->Storage().Length()) return D3DERR_INVALIDCALL;
    if (lossState_ != DeviceLossState::Operational) return D3D_OK;
    if (!Activate()) return D3DERR_DRIVERINTERNALERROR;
    const HRESULT hr = PrepareDraw(layout);
    if (FAILED(hr)) return hr;
    BindVertexAttributes(layout, buffer->Storage().Name(), stream_.offset, stream_.stride);
    glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(vertices));
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT, UINT,
                                     UINT startIndex, UINT primitiveCount) {
    UINT indexCount = 0;
    GLenum mode = 0;
    VertexLayout layout;
    VertexBuffer* buffer = stream_.buffer.Get();
    IndexBuffer* indices = indices_.Get();
    if (!buffer || !indices || !PrimitiveVertexCount(type, primitiveCount, &indexCount, &mode) ||
        !DecodeFvf(fvf_, &layout) || stream_.stride < layout.stride)
        return D3DERR_INVALIDCALL;
    if (indexCount == 0) return D3D_OK;
    const UINT indexSize = indices->IndexSize();
    if ((std::uint64_t{startIndex} + indexCount) * indexSize > indices->Storage().Length())
        return D3DERR_INVALIDCALL;

    // Every vertex the indices reach must lie inside the vertex buffer: the buffer's bound on
    // its indices usually settles it, the indices in use otherwise.
    const std::uint64_t length = buffer->Storage().Length();
    auto reachable = [&](std::int64_t largest) {
        const std::int64_t last = baseVertexIndex + largest;
        return last >= 0 &&
               stream_.offset + static_cast<std::uint64_t>(last) * stream_.stride + layout.stride <=
                   length;
    };
    if (baseVertexIndex < 0 || !reachable(indices->MaxIndexBound())) {
        if (!reachable(indices->MaxIndexIn(startIndex, indexCount))) return D3DERR_INVALIDCALL;
        if (baseVertexIndex < 0) {
            for (UINT i = 0; i < indexCount; ++i)
                if (baseVertexIndex +
                        static_cast<std::int64_t>(indices->MaxIndexIn(startIndex + i, 1)) <
                    0)
                    return D3DERR_INVALIDCALL;
        }
    }
    if (lossState_ != DeviceLossState::Operational) return D3D_OK;
    if (!Activate()) return D3DERR_DRIVERINTERNALERROR;
    const HRESULT hr = PrepareDraw(layout);
    if (FAILED(hr)) return hr;
    BindVertexAttributes(layout, buffer->Storage().Name(), stream_.offset, stream_.stride);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->Storage().Name());
    glDrawElementsBaseVertex(
        mode, static_cast<GLsizei>(indexCount),
        indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(static_cast<std::size_t>(startIndex) * indexSize),
        baseVertexIndex);
    return D3D_OK;
}
