/*
 * Checks a mesh read from the file for consistency and turns it into flat vertex and triangle
 * arrays. Validate runs first, and every later step relies on its bounds checks when it indexes
 * vectors without further tests. VertexSplitter then maps each face corner to a built vertex. The
 * first normal a file vertex is used with keeps the original index, and each different normal gets
 * one appended copy. These copies are recorded so that finishNormals can fill the normal array and
 * the skin pass can give each copy the weights of its source. Polygons are fanned into triangles,
 * and each triangle is tagged with its face's material.
 */
#include "Platform/d3dx/XFileMeshBuilder.h"

#include <limits>
#include <utility>

namespace xfile {
namespace {

// Marks a file vertex that no corner has yet tied to a normal.
constexpr std::uint32_t kNoNormal = std::numeric_limits<std::uint32_t>::max();

bool Validate(const Mesh& mesh, std::string& error) {
    const std::size_t vertexCount = mesh.vertices.size();
    for (const Polygon& face : mesh.faces) {
        if (face.size() < 3) {
            error = "mesh face with fewer than three corners";
            return false;
        }
        for (std::uint32_t index : face) {
            if (index >= vertexCount) {
                error = "mesh face index out of range";
                return false;
            }
        }
    }
    // Normal faces must match the faces one for one and corner for corner, because vertexFor pairs
    // face[c] with faceNormals[f][c].
    if (mesh.hasNormals) {
        if (mesh.faceNormals.size() != mesh.faces.size()) {
            error = "normal face count differs from the mesh's face count";
            return false;
        }
        for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
            if (mesh.faceNormals[f].size() != mesh.faces[f].size()) {
                error = "normal face has a different corner count than its face";
                return false;
            }
            for (std::uint32_t index : mesh.faceNormals[f]) {
                if (index >= mesh.normals.size()) {
                    error = "normal index out of range";
                    return false;
                }
            }
        }
    }
    // Texture coordinates are given per file vertex; an empty list means the file gave none.
    if (!mesh.textureCoords.empty() && mesh.textureCoords.size() != vertexCount) {
        error = "texture coordinate count differs from the vertex count";
        return false;
    }
    // Material indices are only checked when there are materials. With none, FaceMaterial returns
    // 0 for every face, so the indices are never used.
    if (!mesh.materials.empty()) {
        for (std::uint32_t index : mesh.faceMaterialIndices) {
            if (index >= mesh.materials.size()) {
                error = "material index out of range";
                return false;
            }
        }
    }
    for (const SkinWeights& skin : mesh.skinWeights) {
        if (skin.vertexIndices.size() != skin.weights.size()) {
            error = "skin weights: index and weight counts differ";
            return false;
        }
        for (std::uint32_t index : skin.vertexIndices) {
            if (index >= vertexCount) {
                error = "skin weights: vertex index out of range";
                return false;
            }
        }
    }
    return true;
}

// A face's material: its own entry, or the list's last entry for faces beyond the list.
std::uint32_t FaceMaterial(const Mesh& mesh, std::size_t face) {
    // Example: with indices {2} and five faces, every face gets material 2.
    if (mesh.materials.empty() || mesh.faceMaterialIndices.empty()) return 0;
    if (face < mesh.faceMaterialIndices.size()) return mesh.faceMaterialIndices[face];
    return mesh.faceMaterialIndices.back();
}

class VertexSplitter {
public:
    // pointReps starts as the identity, so each original vertex represents itself; copies appended
    // later record their source vertex.
    VertexSplitter(const Mesh& mesh, BuiltMesh& built)
        : m_mesh(mesh), m_built(built), m_normalOf(mesh.vertices.size(), kNoNormal),
          m_copies(mesh.vertices.size()) {
        const std::size_t count = mesh.vertices.size();
        built.positions = mesh.vertices;
        built.textureCoords = mesh.textureCoords;
        built.pointReps.resize(count);
        for (std::size_t i = 0; i < count; ++i) built.pointReps[i] = static_cast<std::uint32_t>(i);
    }

    // The built vertex for a corner using file vertex `vertex` with file normal `normal`.
    std::uint32_t vertexFor(std::uint32_t vertex, std::uint32_t normal) {
        // The first corner to use a vertex claims it for its normal, and later corners with the
        // same normal share it.
        if (m_normalOf[vertex] == kNoNormal || m_normalOf[vertex] == normal) {
            m_normalOf[vertex] = normal;
            return vertex;
        }
        for (const auto& [copyNormal, copy] : m_copies[vertex]) {
            if (copyNormal == normal) return copy;
        }
        // Example: in a 4-vertex mesh where vertex 2 is used with normal 5 and then normal 7, the
        // second use makes copy 4, with pointReps[4] = 2 and m_copyNormals[0] = 7.
        const auto copy = static_cast<std::uint32_t>(m_built.positions.size());
        m_built.positions.push_back(m_mesh.vertices[vertex]);
        // Keeps textureCoords parallel to positions whenever the file has any.
        if (!m_mesh.textureCoords.empty()) m_built.textureCoords.push_back(m_mesh.textureCoords[vertex]);
        m_built.pointReps.push_back(vertex);
        m_copyNormals.push_back(normal);
        m_copies[vertex].emplace_back(normal, copy);
        return copy;
    }

    void finishNormals() {
        const std::size_t original = m_mesh.vertices.size();
        // Vertices that no corner used keep a zero normal.
        m_built.normals.assign(m_built.positions.size(), Vector3{});
        for (std::size_t i = 0; i < original; ++i) {
            if (m_normalOf[i] != kNoNormal) m_built.normals[i] = m_mesh.normals[m_normalOf[i]];
        }
        // Copies were appended in the same order as m_copyNormals, so copy i sits at index
        // original + i.
        for (std::size_t i = 0; i < m_copyNormals.size(); ++i) {
            m_built.normals[original + i] = m_mesh.normals[m_copyNormals[i]];
        }
    }

    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& copiesOf(std::uint32_t vertex) const {
        return m_copies[vertex];
    }

private:
    const Mesh& m_mesh;
    BuiltMesh& m_built;
    // For each original vertex, the file normal that claimed it, or kNoNormal.
    std::vector<std::uint32_t> m_normalOf;
    // File normal of each appended copy, in the order the copies were made.
    std::vector<std::uint32_t> m_copyNormals;
    // For each original vertex, its copies as (file normal, built index) pairs.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> m_copies;
};

}  // namespace

bool BuildMesh(const Mesh& mesh, BuiltMesh& built, std::string& error) {
    // Cleared first, so when validation fails the caller gets an empty result rather than stale
    // data.
    built = BuiltMesh{};
    if (!Validate(mesh, error)) return false;

    VertexSplitter splitter(mesh, built);
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        const Polygon& face = mesh.faces[f];
        std::vector<std::uint32_t> corners(face.size());
        for (std::size_t c = 0; c < face.size(); ++c) {
            // Without normals there is nothing to split, and corners use the file indices
            // directly.
            corners[c] = mesh.hasNormals ? splitter.vertexFor(face[c], mesh.faceNormals[f][c]) : face[c];
        }
        const std::uint32_t material = FaceMaterial(mesh, f);
        // Fan triangulation: a quad a b c d gives (a b c) and (a c d), and each triangle adds one
        // entry to attributes, so there is one material per triangle.
        for (std::size_t c = 1; c + 1 < corners.size(); ++c) {
            built.indices.insert(built.indices.end(), {corners[0], corners[c], corners[c + 1]});
            built.attributes.push_back(material);
        }
    }
    if (mesh.hasNormals) splitter.finishNormals();
    built.materials = mesh.materials;

    for (const SkinWeights& skin : mesh.skinWeights) {
        BoneInfluences bone;
        bone.name = skin.transformNodeName;
        bone.offset = skin.matrixOffset;
        for (std::size_t i = 0; i < skin.vertexIndices.size(); ++i) {
            const std::uint32_t vertex = skin.vertexIndices[i];
            bone.vertices.push_back(vertex);
            bone.weights.push_back(skin.weights[i]);
            // Each copy gets the same weight as its source, so a split vertex deforms like the
            // original. Copies exist only when the mesh has normals.
            for (const auto& copy : splitter.copiesOf(vertex)) {
                bone.vertices.push_back(copy.second);
                bone.weights.push_back(skin.weights[i]);
            }
        }
        built.bones.push_back(std::move(bone));
    }
    if (mesh.skinHeader) built.maxInfluencesPerVertex = mesh.skinHeader->maxSkinWeightsPerVertex;
    return true;
}

}  // namespace xfile
