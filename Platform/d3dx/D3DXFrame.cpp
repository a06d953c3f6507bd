/*
 * Walks D3DXFRAME hierarchies, which are linked by first-child and sibling pointers, to free them
 * through the caller's allocator, to find a frame by name, and to fit a sphere around every mesh
 * vertex. Each walk loops along a sibling chain and recurses into the first child, so it covers
 * everything below the frame it is given. The sphere is built from points that GatherPoints reads
 * out of the locked vertex buffers of plain meshes.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/d3dx/d3dx9anim.h"

namespace {

// Two null names are equal, and a null name never matches a non-null one, so searching for a null
// name finds the first unnamed frame.
bool SameName(LPCSTR a, LPCSTR b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

// Adds every vertex position of the hierarchy, placed by its frames' matrices, to `points`.
void GatherPoints(const D3DXFRAME* frame, const D3DXMATRIX& parent,
                  std::vector<D3DXVECTOR3>& points) {
    for (; frame; frame = frame->pFrameSibling) {
        D3DXMATRIX world;
        // World is local times parent, so the frame's own transform is applied to a point before
        // its parents' transforms.
        D3DXMatrixMultiply(&world, &frame->TransformationMatrix, &parent);
        for (const D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
            ID3DXMesh* mesh = c->MeshData.Type == D3DXMESHTYPE_MESH ? c->MeshData.pMesh : nullptr;
            if (!mesh) continue;
            void* data = nullptr;
            // A mesh whose lock fails adds no points; the first three floats of each vertex are
            // read as its position.
            if (mesh->LockVertexBuffer(D3DLOCK_READONLY, &data) < 0 || !data) continue;
            const DWORD stride = mesh->GetNumBytesPerVertex();
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
                D3DXVECTOR3 p, q;
                std::memcpy(&p.x, bytes + std::size_t{v} * stride, sizeof(float) * 3);
                points.push_back(*D3DXVec3TransformCoord(&q, &p, &world));
            }
            mesh->UnlockVertexBuffer();
        }
        // Children take this frame's world matrix as their parent.
        GatherPoints(frame->pFrameFirstChild, world, points);
    }
}

}  // namespace

// Keeps going after a failed call and returns the last failing HRESULT, or S_OK; children are
// freed before their frame.
HRESULT D3DXFrameDestroy(D3DXFRAME* frameRoot, ID3DXAllocateHierarchy* allocator) {
    if (!allocator) return D3DERR_INVALIDCALL;
    HRESULT result = S_OK;
    while (frameRoot) {
        // Read before DestroyFrame, which may free the node that holds it.
        D3DXFRAME* sibling = frameRoot->pFrameSibling;
        if (frameRoot->pFrameFirstChild) {
            const HRESULT hr = D3DXFrameDestroy(frameRoot->pFrameFirstChild, allocator);
            if (hr < 0) result = hr;
        }
        D3DXMESHCONTAINER* container = frameRoot->pMeshContainer;
        while (container) {
            // Saved before the container is destroyed, for the same reason.
            D3DXMESHCONTAINER* next = container->pNextMeshContainer;
            const HRESULT hr = allocator->DestroyMeshContainer(container);
            if (hr < 0) result = hr;
            container = next;
        }
        const HRESULT hr = allocator->DestroyFrame(frameRoot);
        if (hr < 0) result = hr;
        frameRoot = sibling;
    }
    return result;
}

D3DXFRAME* D3DXFrameFind(const D3DXFRAME* frameRoot, LPCSTR frameName) {
    for (; frameRoot; frameRoot = frameRoot->pFrameSibling) {
        // Pre-order depth-first: a frame is tested before its children, and its children before
        // its later siblings; with duplicate names the first one met wins.
        if (SameName(frameRoot->Name, frameName)) return const_cast<D3DXFRAME*>(frameRoot);
        if (D3DXFRAME* found = D3DXFrameFind(frameRoot->pFrameFirstChild, frameName)) return found;
    }
    return nullptr;
}

// The centre is the mean of all gathered points and the radius is the farthest distance from it.
// For points (0,0,0), (2,0,0) and (4,0,0) the centre is (2,0,0) and the radius is 2. With no
// points the result is centre 0, radius 0 and S_OK.
HRESULT D3DXFrameCalculateBoundingSphere(const D3DXFRAME* frameRoot, D3DXVECTOR3* objectCenter,
                                         float* objectRadius) {
    if (!objectCenter || !objectRadius) return D3DERR_INVALIDCALL;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    std::vector<D3DXVECTOR3> points;
    GatherPoints(frameRoot, identity, points);
    D3DXVECTOR3 centre(0, 0, 0);
    for (const D3DXVECTOR3& p : points) centre += p;
    if (!points.empty()) centre /= static_cast<float>(points.size());
    float radius = 0;
    for (const D3DXVECTOR3& p : points) {
        D3DXVECTOR3 d = p - centre;
        radius = std::max(radius, D3DXVec3Length(&d));
    }
    *objectCenter = centre;
    *objectRadius = radius;
    return S_OK;
}
