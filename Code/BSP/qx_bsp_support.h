#pragma once
// The level's CPU work that needs no device: checking a level file before anything trusts
// it, the rewrites into level space, the face sort and its texture runs, the tree walk,
// the cluster visibility test and the lightmap brightening.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Code/BSP/qx_BspFile.h"

// Record counts of a level file whose lumps were checked by ValidateBspFile.
struct BspFileLayout {
    BspLump lumps[kBspLumpCount] = {};
    int nTextures = 0;
    int nPlanes = 0;
    int nNodes = 0;
    int nLeafs = 0;
    int nLeafFaces = 0;
    int nVerts = 0;
    int nMeshVerts = 0;
    int nFaces = 0;
    int nLightmaps = 0;
    int nClusters = 0;         // 0 when the file has no visibility data
    int bytesPerCluster = 0;
    bool hasVisibility = false;
    // The largest mesh-vertex offset a drawn face uses, and that face: offsets past 65535
    // need 32-bit indices.
    int maxMeshOffset = 0;
    int maxMeshOffsetFace = -1;
};

// Checks everything the loader and the renderer later rely on: the header fits, every lump
// lies inside the file and holds whole records, the counts fit the fixed tables, and every
// index (textures, planes, node children, leaves, leaf faces, vertex and mesh-vertex ranges,
// mesh-vertex offsets, clusters) is in range; every vertex's position, normal and texture
// and lightmap coordinates are finite numbers; the node tree has no cycle; there are faces,
// vertices and mesh vertices to draw. On failure returns
// false and `problem` names the first fault found.
bool ValidateBspFile(const void* data, std::size_t size, BspFileLayout& layout, std::string& problem);

// Level space is the file's (x, z, -y); texture v is negated.
void RewriteVertexToLevelSpace(BspVertex& v);
void RewriteLeafToLevelSpace(BspLeaf& leaf);
void RewritePlaneToLevelSpace(BspPlane& plane);

// Orders the faces by texture, then lightmap, keeping file order for equal keys.
// permuteFollow[p] receives the file index of the face now at p, permuteFix[o] the new
// position of file face o; both hold n entries.
void SortFaceRecords(BspFace* faces, int n, int* permuteFollow, int* permuteFix);

// Makes every leaf-face entry name the face at its new position.
void RenumberLeafFaces(int* leafFaces, int nLeafFaces, const int* permuteFix);

// Records, for each texture index used by the sorted faces, its first face and the
// positions of its first and last face (inclusive). Tables hold kBspMaxTextures entries.
void BuildTextureRuns(BspFace* faces, int n, BspFace** firstFace, int* firstIndex, int* lastIndex);

// Walks the tree from node 0 to the leaf that holds point p (level space).
int FindLeafInTree(const BspNode* nodes, const BspPlane* planes, const float p[3]);

// True when cluster `from` may see cluster `to`; everything is visible without visibility
// data or from a negative cluster. A negative `to` reads the first byte of the row.
bool IsClusterVisibleIn(const std::uint8_t* visBits, int bytesPerCluster, int from, int to);

// Brightens RGB texels in place by `factor`, scaling all three channels down together
// when one would pass full brightness, so the hue is kept.
void ChangeGamma(std::uint8_t* rgb, int byteCount, float factor);

// A texture name from a level may be opened from disk only as a path below the working
// directory: no "..", no leading "/".
bool IsSafeTextureName(const char* name);
