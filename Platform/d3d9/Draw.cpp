/*
 * Turns Direct3D draw and clear calls into OpenGL calls. Each draw checks its counts, FVF, stride
 * and buffer bounds first; it then returns success without drawing when the device is not
 * operational. Otherwise it makes the context current, lets PrepareDraw apply the dirty state and
 * binds the vertex attributes. It then draws with glDrawArrays, glDrawElements or
 * glDrawElementsBaseVertex. User-pointer draws copy their data into transient storage with
 * UploadTransient. When the state needs polygon mode or first-vertex flat shading that the context
 * lacks, RewritesDraw routes the draw through DrawRewritten, which builds a new 32-bit index list.
 * Indexed draws without base-vertex support go through DrawIndexedWithoutBaseVertex.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/d3d9/Device.h"

// Gives the vertex (or index) count and the GL mode for a primitive type. For example, 10
// triangles need 30 vertices as a list but 12 as a strip. The count is computed in 64 bits so that
// n * 3 cannot wrap; anything above 0x7FFFFFFF is rejected so it fits a GLsizei; an unknown type
// gives false.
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

namespace {

std::vector<std::uint32_t> SequentialIndices(UINT first, UINT count) {
    std::vector<std::uint32_t> indices(count);
    // For example, first = 5 and count = 3 give 5, 6, 7.
    for (UINT i = 0; i < count; ++i) indices[i] = first + i;
    return indices;
}

// 16- or 32-bit indices as 32-bit ones, each moved by base (which keeps them non-negative:
// the draw checked).
std::vector<std::uint32_t> WidenIndices(const void* data, UINT indexSize, UINT count,
                                        std::int64_t base) {
    std::vector<std::uint32_t> indices(count);
    const BYTE* bytes = static_cast<const BYTE*>(data);
    for (UINT i = 0; i < count; ++i) {
        std::uint32_t index = 0;
        // Each index is copied into the low bytes of a zeroed 32-bit value.
        std::memcpy(&index, bytes + static_cast<std::size_t>(i) * indexSize, indexSize);
        // The base is added in 64 bits before narrowing; for example, index 3 with base -2 gives
        // 1.
        indices[i] = static_cast<std::uint32_t>(index + base);
    }
    return indices;
}

// The corners of each triangle a list, strip or fan of vertices makes, three by three, each
// in its winding order and starting from the vertex that flat shading takes the colour from
// (a strip's every other triangle winds the other way round; a fan's centre is never it, as
// with OpenGL's first-vertex convention).
std::vector<std::uint32_t> TriangleCorners(GLenum mode, const std::vector<std::uint32_t>& v) {
    std::vector<std::uint32_t> corners;
    if (v.size() < 3) return corners;
    // A list yields size / 3 whole triangles, dropping leftover vertices; a strip or fan yields
    // size - 2. Five strip vertices make 3 triangles.
    const std::size_t triangles = mode == GL_TRIANGLES ? v.size() / 3 : v.size() - 2;
    corners.reserve(triangles * 3);
    for (std::size_t t = 0; t < triangles; ++t) {
        if (mode == GL_TRIANGLES)
            corners.insert(corners.end(), {v[3 * t], v[3 * t + 1], v[3 * t + 2]});
        else if (mode == GL_TRIANGLE_FAN)
            corners.insert(corners.end(), {v[t + 1], v[t + 2], v[0]});
        else if (t % 2 == 0)
            corners.insert(corners.end(), {v[t], v[t + 1], v[t + 2]});
        else
            corners.insert(corners.end(), {v[t], v[t + 2], v[t + 1]});
    }
    return corners;
}

}  // namespace

// A rewrite is needed in two cases: a triangle draw with non-solid fill when the context has no
// polygon mode, or a triangle or line draw with flat shading when it lacks the first-vertex
// convention. Point lists are never rewritten.
bool Device::RewritesDraw(GLenum mode) const {
    const bool triangles =
        mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN;
    const bool lines = mode == GL_LINES || mode == GL_LINE_STRIP;
    if (triangles && renderStates_[D3DRS_FILLMODE] != D3DFILL_SOLID &&
        !features_.Has(GlFeature::PolygonMode))
        return true;
    return renderStates_[D3DRS_SHADEMODE] == D3DSHADE_FLAT && (triangles || lines) &&
           !features_.Has(GlFeature::FirstVertexFlatShading);
}

// What the context draws otherwise than Direct3D, drawn from an index list made for it.
// Without polygon mode, wireframe draws every triangle's three edges as lines, point fill its
// corners as points (unlike a polygon mode, the edges of triangles facing away are drawn too,
// as only triangles are culled); with it, the triangles stay and the polygon mode fills them.
// Without the first-vertex convention OpenGL flat-shades with a primitive's last vertex where
// Direct3D takes its first: each triangle's corners turn round by one (keeping its winding),
// each line's ends swap.
void Device::DrawRewritten(GLenum mode, const std::vector<std::uint32_t>& vertices) {
    const bool lastVertex = !features_.Has(GlFeature::FirstVertexFlatShading);
    std::vector<std::uint32_t> drawn;
    GLenum drawnMode = GL_TRIANGLES;
    // A line list steps by two vertices and a strip by one, each step giving one line. The strip
    // 0, 1, 2 gives 0-1 and 1-2, or 1-0 and 2-1 when the last vertex sets the colour. An unpaired
    // last vertex of a list is dropped by the loop bound.
    if (mode == GL_LINES || mode == GL_LINE_STRIP) {
        drawnMode = GL_LINES;
        const std::size_t step = mode == GL_LINES ? 2 : 1;
        for (std::size_t i = 0; i + 1 < vertices.size(); i += step) {
            if (lastVertex)
                drawn.insert(drawn.end(), {vertices[i + 1], vertices[i]});
            else
                drawn.insert(drawn.end(), {vertices[i], vertices[i + 1]});
        }
    } else {
        const std::vector<std::uint32_t> corners = TriangleCorners(mode, vertices);
        // With polygon mode the triangles are always emitted as solid here, so only the
        // flat-shading rotation below can apply.
        const DWORD fill = features_.Has(GlFeature::PolygonMode)
                               ? static_cast<DWORD>(D3DFILL_SOLID)
                               : renderStates_[D3DRS_FILLMODE];
        if (fill == D3DFILL_POINT) {
            drawnMode = GL_POINTS;
            drawn = corners;
        }
        // Wireframe turns each triangle a, b, c into the three lines a-b, b-c and c-a.
        for (std::size_t t = 0; fill != D3DFILL_POINT && t + 2 < corners.size(); t += 3) {
            const std::uint32_t a = corners[t], b = corners[t + 1], c = corners[t + 2];
            if (fill == D3DFILL_WIREFRAME) {
                drawnMode = GL_LINES;
                drawn.insert(drawn.end(), {a, b, b, c, c, a});
            } else if (lastVertex) {
                // Rotating to b, c, a keeps the winding and puts a last, where OpenGL takes the
                // flat colour from.
                drawn.insert(drawn.end(), {b, c, a});
            } else {
                drawn.insert(drawn.end(), {a, b, c});
            }
        }
    }
    // Nothing is emitted when there are too few vertices, for example fewer than three for
    // triangles.
    if (drawn.empty()) return;
    GLuint buffer = 0;
    // start is the byte offset of the uploaded list within buffer, which becomes glDrawElements'
    // offset.
    const std::size_t start =
        UploadTransient(drawn.data(), drawn.size() * sizeof(std::uint32_t), 4, &buffer, true);
    BindIndexBuffer(buffer);
    glDrawElements(drawnMode, static_cast<GLsizei>(drawn.size()), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(start));
}

HRESULT Device::BeginScene() {
    // Scenes cannot nest; EndScene without a BeginScene is rejected the same way.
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
    // Depth or stencil clears without a depth-stencil buffer are rejected even while the device is
    // not operational.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !hasDepthStencil_)
        return D3DERR_INVALIDCALL;
    if (lossState_ != DeviceLossState::Operational) return D3D_OK;
    if (!Activate()) return D3DERR_DRIVERINTERNALERROR;
    // A pending render target change is applied first, so the clear reaches the current target.
    if (dirty_ & kDirtyTarget) ApplyTarget();

    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        // The write masks are opened because the raster state may have narrowed them; marking the
        // raster dirty at the end restores them at the next draw.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // D3DCOLOR is ARGB. For example, 0xFF804020 gives red 128/255 ≈ 0.502, green 64/255 ≈
        // 0.251, blue 32/255 ≈ 0.125 and alpha 1.
        glClearColor(static_cast<float>((color >> 16) & 0xFFu) / 255.0f,
                     static_cast<float>((color >> 8) & 0xFFu) / 255.0f,
                     static_cast<float>(color & 0xFFu) / 255.0f,
                     static_cast<float>(color >> 24) / 255.0f);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        // Depth is clamped to the 0 to 1 range.
        glClearDepthf(std::clamp(z, 0.0f, 1.0f));
    }
    if (flags & D3DCLEAR_STENCIL) {
        mask |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(0xFFu);
        // Only the low 8 bits of the stencil value are used.
        glClearStencil(static_cast<GLint>(stencil & 0xFFu));
    }
    if (!mask) return D3D_OK;

    const LONG left = static_cast<LONG>(viewport_.X), top = static_cast<LONG>(viewport_.Y);
    const LONG right = left + static_cast<LONG>(viewport_.Width),
               bottom = top + static_cast<LONG>(viewport_.Height);
    const D3DRECT whole{left, top, right, bottom};
    // A null rects pointer or a zero count clears one rectangle: the whole viewport.
    const DWORD count = (rects && rectCount) ? rectCount : 1;
    glEnable(GL_SCISSOR_TEST);
    for (DWORD i = 0; i < count; ++i) {
        const D3DRECT r = (rects && rectCount) ? rects[i] : whole;
        // Each rectangle is clipped to the viewport, and an empty result is skipped. With a 640 x
        // 480 viewport at 0, 0, the rectangle 600, 400, 700, 500 becomes a scissor at 600, 400 of
        // size 40 x 80.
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
    // The stride must be at least the FVF's own vertex size. These checks run before the loss
    // check, so invalid calls fail even while the device is lost.
    if (!vertexData || !PrimitiveVertexCount(type, primitiveCount, &vertices, &mode) ||
        !DecodeFvf(fvf_, &layout) || vertexStride < layout.stride)
        return D3DERR_INVALIDCALL;
    if (lossState_ != DeviceLossState::Operational || vertices == 0) return D3D_OK;
    if (!Activate()) return D3DERR_DRIVERINTERNALERROR;
    const HRESULT hr = PrepareDraw(layout);
    if (FAILED(hr)) return hr;
    GLuint buffer = 0;
    // For example, 12 vertices at stride 32 upload 384 bytes. The attributes are bound from offset
    // 0 of the buffer, so the draw starts at vertex start / vertexStride.
    const std::size_t start = UploadTransient(
        vertexData, static_cast<std::size_t>(vertices) * vertexStride, vertexStride, &buffer);
    BindVertexAttributes(layout, buffer, 0, vertexStride);
    // Streaming a user pointer replaces the stream source, as it does in Direct3D.
    stream_.buffer.Set(nullptr);
    stream_.offset = stream_.stride = 0;
    if (RewritesDraw(mode)) {
        DrawRewritten(mode, SequentialIndices(static_cast<UINT>(start / vertexStride), vertices));
        return D3D_OK;
    }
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
    // Any other index format gives 0, which the checks below reject.
    const UINT indexSize = indexFormat == D3DFMT_INDEX32   ? 4u
                           : indexFormat == D3DFMT_INDEX16 ? 2u
                                                           : 0u;
    if (!vertexData || !indexData || !indexSize ||
        !PrimitiveVertexCount(type, primitiveCount, &indexCount, &mode) ||
        !DecodeFvf(fvf_, &layout) || vertexStride < layout.stride)
        return D3DERR_INVALIDCALL;
    // The indices must stay within the vertices handed over.
    const UINT vertexEnd = minVertexIndex + numVertices;
    // Every index is read and checked before any GL work. With minVertexIndex 0 and numVertices 4,
    // an index of 4 is rejected. Indices below minVertexIndex are not rejected.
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
    GLuint indexBuffer = 0;
    const std::size_t indexStart =
        UploadTransient(indexData, static_cast<std::size_t>(indexCount) * indexSize, indexSize,
                        &indexBuffer, true);
    stream_.buffer.Set(nullptr);
    stream_.offset = stream_.stride = 0;
    const GLenum indexType = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // RewritesDraw is checked twice, so a rewritten draw takes this branch even when base-vertex
    // draws exist.
    if (!features_.Has(GlFeature::BaseVertexDraws) || RewritesDraw(mode)) {
        // Without base-vertex draws (and for a draw rewritten anyway) the attributes start at
        // the first vertex instead.
        BindVertexAttributes(layout, buffer, vertexStart, vertexStride);
        if (RewritesDraw(mode)) {
            // The base is 0 because the attribute offset already places the vertices.
            DrawRewritten(mode, WidenIndices(indexData, indexSize, indexCount, 0));
            return D3D_OK;
        }
        BindIndexBuffer(indexBuffer);
        glDrawElements(mode, static_cast<GLsizei>(indexCount), indexType,
                       reinterpret_cast<const void*>(indexStart));
        return D3D_OK;
    }
    BindVertexAttributes(layout, buffer, 0, vertexStride);
    BindIndexBuffer(indexBuffer);
    // Here the attributes start at offset 0, and the base vertex vertexStart / vertexStride shifts
    // every index to the uploaded copy instead.
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(indexCount), indexType,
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
    // A zero count succeeds before the bounds check.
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
    if (RewritesDraw(mode)) {
        DrawRewritten(mode, SequentialIndices(startVertex, vertices));
        return D3D_OK;
    }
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
    // For example, startIndex 6 with 12 two-byte indices needs 36 bytes of index storage.
    if ((std::uint64_t{startIndex} + indexCount) * indexSize > indices->Storage().Length())
        return D3DERR_INVALIDCALL;

    // Every vertex the indices reach must lie inside the vertex buffer: the buffer's bound on
    // its indices usually settles it, the indices in use otherwise.
    const std::uint64_t length = buffer->Storage().Length();
    // True when vertex baseVertexIndex + largest is non-negative and its last byte lies inside the
    // vertex buffer.
    auto reachable = [&](std::int64_t largest) {
        const std::int64_t last = baseVertexIndex + largest;
        return last >= 0 &&
               stream_.offset + static_cast<std::uint64_t>(last) * stream_.stride + layout.stride <=
                   length;
    };
    // With a non-negative base and a fitting buffer-wide bound, the indices are accepted without
    // reading them. Otherwise the largest index actually used must fit, and with a negative base
    // each index is checked on its own. With base -4, indices 4 to 9 pass, while index 3 would
    // reach vertex -1 and be rejected.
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
    // Either missing base-vertex draws or a needed rewrite takes the path that folds the base into
    // the indices.
    if (!features_.Has(GlFeature::BaseVertexDraws) || RewritesDraw(mode))
        return DrawIndexedWithoutBaseVertex(layout, mode, baseVertexIndex, startIndex, indexCount);
    BindVertexAttributes(layout, buffer->Storage().Name(), stream_.offset, stream_.stride);
    BindIndexBuffer(indices->Storage().Name());
    glDrawElementsBaseVertex(
        mode, static_cast<GLsizei>(indexCount),
        indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(static_cast<std::size_t>(startIndex) * indexSize),
        baseVertexIndex);
    return D3D_OK;
}

// Without base-vertex draws (WebGL 2 has none) a draw with a base takes its indices from the
// index buffer's rebased copy, the attributes staying where the stream starts; a rewritten draw
// takes them rebased from the buffer's own copy.
HRESULT Device::DrawIndexedWithoutBaseVertex(const VertexLayout& layout, GLenum mode,
                                             INT baseVertexIndex, UINT startIndex,
                                             UINT indexCount) {
    VertexBuffer* buffer = stream_.buffer.Get();
    IndexBuffer* indices = indices_.Get();
    // Attributes always start where the stream starts here; the base is applied to the indices
    // instead.
    BindVertexAttributes(layout, buffer->Storage().Name(), stream_.offset, stream_.stride);
    if (RewritesDraw(mode)) {
        // A rewritten draw reads the indices from the index storage's own bytes, starting at
        // startIndex, and adds the base while widening them.
        const BYTE* source = indices->Storage().Bytes() +
                             static_cast<std::size_t>(startIndex) * indices->IndexSize();
        DrawRewritten(mode,
                      WidenIndices(source, indices->IndexSize(), indexCount, baseVertexIndex));
        return D3D_OK;
    }
    if (baseVertexIndex == 0) {
        // Whole vertex numbers (a batch of faces, say) need no rebased copy.
        const UINT indexSize = indices->IndexSize();
        BindIndexBuffer(indices->Storage().Name());
        glDrawElements(mode, static_cast<GLsizei>(indexCount),
                       indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(startIndex) * indexSize));
        return D3D_OK;
    }
    // The rebased buffer is read as 32-bit indices from the same position, startIndex, as in the
    // original buffer.
    BindIndexBuffer(indices->Rebased(startIndex, indexCount, baseVertexIndex));
    glDrawElements(mode, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(startIndex) * 4));
    return D3D_OK;
}
