// Feeds arbitrary bytes to the X-file reader and, when it accepts them, builds every mesh the
// way the loaders do (subsets, adjacency, normals, the blended conversion) and samples every
// animation, so that each stage sees hostile input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/d3dx/SkinBlend.h"
#include "Platform/d3dx/XFileAnimation.h"
#include "Platform/d3dx/XFileMeshBuilder.h"
#include "Platform/d3dx/XFileMeshContent.h"
#include "Platform/d3dx/XFileReader.h"

namespace {

void Build(const xfile::Mesh& mesh) {
    d3dxmesh::LoadedMesh loaded;
    std::string error;
    if (!d3dxmesh::LoadMeshContent(mesh, loaded, error)) return;
    d3dxmesh::BlendedMesh blended;
    d3dxmesh::ConvertToBlended(loaded.content, loaded.bones, blended);
    d3dxmesh::ComputeNormals(loaded.content, true);
}

void BuildAll(const xfile::Frame& frame) {
    for (const xfile::Mesh& mesh : frame.meshes) Build(mesh);
    for (const xfile::Frame& child : frame.children) BuildAll(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    xfile::File file;
    std::string error;
    if (!xfile::ReadXFile(data, size, file, error)) return 0;
    for (const xfile::Frame& frame : file.frames) BuildAll(frame);
    for (const xfile::Mesh& mesh : file.meshes) Build(mesh);
    for (xfile::AnimationSet& set : file.animationSets) {
        for (xfile::Animation& animation : set.animations) {
            xfile::SortKeys(animation);
            xfile::Matrix local{};
            for (double ticks : {-3.0, 12.5, 1e12, std::nan("")})
                xfile::SampleAnimation(animation, ticks, local);
        }
    }
    return 0;
}
