// Feeds arbitrary bytes to the X-file reader and, when it accepts them, builds every mesh and
// samples every animation, so that each stage sees hostile input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/d3dx/XFileAnimation.h"
#include "Platform/d3dx/XFileMeshBuilder.h"
#include "Platform/d3dx/XFileReader.h"

namespace {

void BuildAll(const xfile::Frame& frame) {
    for (const xfile::Mesh& mesh : frame.meshes) {
        xfile::BuiltMesh built;
        std::string error;
        xfile::BuildMesh(mesh, built, error);
    }
    for (const xfile::Frame& child : frame.children) BuildAll(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    xfile::File file;
    std::string error;
    if (!xfile::ReadXFile(data, size, file, error)) return 0;
    for (const xfile::Frame& frame : file.frames) BuildAll(frame);
    for (const xfile::Mesh& mesh : file.meshes) {
        xfile::BuiltMesh built;
        xfile::BuildMesh(mesh, built, error);
    }
    for (xfile::AnimationSet& set : file.animationSets) {
        for (xfile::Animation& animation : set.animations) {
            xfile::SortKeys(animation);
            xfile::Matrix local{};
            xfile::SampleAnimation(animation, 12.5, local);
        }
    }
    return 0;
}
