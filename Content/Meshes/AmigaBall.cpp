/*
 * Builds the checkered ball as one ellipsoid of 24 bands and 48 segments, coloured cell by cell.
 */
#include "Content/Meshes/AmigaBall.h"

#include "Content/Meshes/MeshBuilder.h"

namespace meshes {

xfile::File MakeAmigaBall() {
    MeshBuilder mesh("AmigaBall");
    const std::uint32_t red = mesh.AddMaterial(MakeMaterial("BallRed", 0.86f, 0.08f, 0.06f));
    const std::uint32_t white = mesh.AddMaterial(MakeMaterial("BallWhite", 0.97f, 0.97f, 0.95f));
    AddEllipsoid(mesh, {0, 0, 0}, {kAmigaRadius, kAmigaRadius, kAmigaRadius},
                 kAmigaChecksDown * kAmigaCheckSteps, kAmigaChecksAround * kAmigaCheckSteps,
                 [&](int ring, int segment) {
                     // Each 3 x 3 block of cells is one check, coloured by the parity of block row
                     // plus block column: ring 4, segment 7 gives 1 + 2 = 3, odd, so white.
                     return (ring / kAmigaCheckSteps + segment / kAmigaCheckSteps) % 2 ? white : red;
                 });
    xfile::File file;
    file.meshes.push_back(mesh.Build(false));
    return file;
}

}  // namespace meshes
