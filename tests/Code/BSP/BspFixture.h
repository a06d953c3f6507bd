/*
 * Builds the bytes of a small IBSP version 46 level in memory. TwoRooms fills one vector per lump,
 * and Bytes writes a zeroed header, appends each vector in turn as a raw lump, then copies the
 * finished lump directory into the header. Records are copied with their in-memory layout, so the
 * structs in qx_BspFile.h fix the file layout. Tests can change any vector, or the returned bytes,
 * before handing them to the loader.
 */
#pragma once
// A small level file written lump by lump, for the loader's tests: two leaves split by one
// plane, one quad face in each, two clusters that see each other. Tests corrupt single
// fields of it to show that the loader refuses them.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Code/BSP/qx_BspFile.h"

struct BspFixture {
    std::vector<BspTexture> textures;
    std::vector<BspPlane> planes;
    std::vector<BspNode> nodes;
    std::vector<BspLeaf> leafs;
    std::vector<std::int32_t> leafFaces;
    std::vector<BspVertex> vertices;
    std::vector<std::int32_t> meshVerts;
    std::vector<BspFace> faces;
    std::vector<std::uint8_t> lightmaps;
    std::vector<std::uint8_t> visibility;

    static BspTexture Texture(const char* name) {
        BspTexture t{};
        // Copying at most sizeof(name) - 1 bytes into a zeroed struct keeps the name
        // NUL-terminated even when it is too long.
        std::strncpy(t.name, name, sizeof(t.name) - 1);
        return t;
    }

    // A quad in the plane y = yFile (file space), x and z from 0 to 64.
    void AddQuad(float yFile, int texture, int lightmap) {
        BspFace f{};
        f.texture = texture;
        f.type = kFacePolygon;
        // Vertex and mesh-vertex starts are taken before appending, so the second quad starts at
        // vertex 4 and mesh vertex 6. Its indices 0..3 stay relative to that start.
        f.vertex = static_cast<std::int32_t>(vertices.size());
        f.numVertices = 4;
        f.meshVert = static_cast<std::int32_t>(meshVerts.size());
        f.numMeshVerts = 6;
        f.lightmap = lightmap;
        const float corners[4][2] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
        for (const auto& c : corners) {
            BspVertex v{};
            v.position[0] = c[0];
            v.position[1] = yFile;
            v.position[2] = c[1];
            v.texCoord[0] = c[0] / 64.0f;
            v.texCoord[1] = c[1] / 64.0f;
            vertices.push_back(v);
        }
        // Two triangles, 0-1-2 and 0-2-3, cover the quad.
        for (int i : {0, 1, 2, 0, 2, 3}) meshVerts.push_back(i);
        faces.push_back(f);
    }

    static BspFixture TwoRooms() {
        BspFixture b;
        b.textures = {Texture("textures/test/wall"), Texture("textures/test/floor")};
        // The quads at y = 32 and y = -32 fall on either side of this plane, matching the two
        // leaves' bounds.
        b.planes = {BspPlane{{0, 1, 0}, 0}};  // file y = 0 splits the rooms
        b.nodes = {BspNode{0, -1, -2, {0, 0, 0}, {0, 0, 0}}};
        b.AddQuad(32, 0, 0);
        b.AddQuad(-32, 1, 0);
        b.leafFaces = {0, 1};
        b.leafs = {BspLeaf{0, 0, {0, 0, 0}, {64, 64, 64}, 0, 1, 0, 0},
                   BspLeaf{1, 0, {0, -64, 0}, {64, 0, 64}, 1, 1, 0, 0}};
        // Both faces use lightmap 0, a single block of kBspLightmapBytes grey bytes.
        b.lightmaps.assign(kBspLightmapBytes, 128);
        // Two clusters with one byte per row. Each row 0x3 sets the bits for clusters 0 and 1, so
        // each cluster sees both.
        b.visibility = VisLump(2, 1, {0x3, 0x3});
        return b;
    }

    // The header is two int32s in host byte order, then the rows. rows.size() is not checked
    // against clusters × bytesPerCluster, so a test can build a mismatched lump.
    static std::vector<std::uint8_t> VisLump(std::int32_t clusters, std::int32_t bytesPerCluster,
                                             std::vector<std::uint8_t> rows) {
        std::vector<std::uint8_t> out(8 + rows.size());
        std::memcpy(out.data(), &clusters, 4);
        std::memcpy(out.data() + 4, &bytesPerCluster, 4);
        for (std::size_t i = 0; i < rows.size(); ++i) out[8 + i] = rows[i];
        return out;
    }

    template <class T>
    static void Append(std::vector<std::uint8_t>& out, BspLump& lump, const std::vector<T>& records) {
        // The offset is the current end of the buffer, so lumps follow in call order with no
        // padding. The length is in bytes, not records.
        lump.offset = static_cast<std::int32_t>(out.size());
        lump.length = static_cast<std::int32_t>(records.size() * sizeof(T));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(records.data());
        out.insert(out.end(), bytes, bytes + lump.length);
    }

    std::vector<std::uint8_t> Bytes() const {
        // The header is kBspHeaderSize zero bytes: the magic at 0, the version at 4 and the lump
        // directory from 8.
        std::vector<std::uint8_t> out(kBspHeaderSize, 0);
        std::memcpy(out.data(), "IBSP", 4);
        const std::int32_t version = 46;
        std::memcpy(out.data() + 4, &version, 4);
        BspLump lumps[kBspLumpCount] = {};
        lumps[kLumpEntities] = {static_cast<std::int32_t>(out.size()), 0};
        Append(out, lumps[kLumpTextures], textures);
        Append(out, lumps[kLumpPlanes], planes);
        Append(out, lumps[kLumpNodes], nodes);
        Append(out, lumps[kLumpLeafs], leafs);
        Append(out, lumps[kLumpLeafFaces], leafFaces);
        Append(out, lumps[kLumpVertices], vertices);
        Append(out, lumps[kLumpMeshVerts], meshVerts);
        Append(out, lumps[kLumpFaces], faces);
        Append(out, lumps[kLumpLightmaps], lightmaps);
        Append(out, lumps[kLumpVisibility], visibility);
        // Empty lumps point at the end of the file, so offset + length never passes the file's
        // size.
        for (int i = 0; i < kBspLumpCount; ++i)
            if (lumps[i].length == 0) lumps[i].offset = static_cast<std::int32_t>(out.size());
        // The directory is copied in last because offsets are known only after every lump has been
        // appended.
        std::memcpy(out.data() + 8, lumps, sizeof(lumps));
        return out;
    }
};
