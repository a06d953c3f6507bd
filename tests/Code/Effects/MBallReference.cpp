/*
 * Builds the metaball surface as triangle vertices with integer coordinates by marching cubes over
 * a grid with 9-unit steps from -85 up to 85 on each axis. A recursive fill starts from a cube
 * beside each ball and spreads through face neighbours while the surface crosses them. Field
 * values and visited flags are kept per cell.
 */
#include "MBallReference.h"

#include "Code/Effects/MarchingCubesTables.h"

namespace {

struct Reference {
    const MBallBall* balls;
    int count;
    std::vector<float> cache = std::vector<float>(kMBallCellCount, 0.0f);
    std::vector<char> visited = std::vector<char>(kMBallCellCount, 0);
    std::vector<MBallVertex> out;

    static int Cell(int x, int y, int z) {
        // 19 cells per axis with x fastest: (-85,-85,-85) gives 0 and (84,84,84) gives 6858.
        return ((z + 85) / 9 * 19 + (y + 85) / 9) * 19 + (x + 85) / 9;
    }

    float V(int x, int y, int z) {
        // Off-grid corners read -1, below any sum the field can give, so they count as outside.
        if (x < -85 || x >= 85 || y < -85 || y >= 85 || z < -85 || z >= 85) return -1.0f;
        float& c = cache[static_cast<std::size_t>(Cell(x, y, z))];
        // 0 marks an empty slot; with at least one ball every sum is above 0, so a stored value is
        // never mistaken for an empty one.
        if (c != 0.0f) return c;
        double sum = 0.0;
        for (int i = 0; i < count; ++i) {
            const int dx = x - balls[i].x, dy = y - balls[i].y, dz = z - balls[i].z;
            // Each ball adds 1/(d²+1): 1 at its centre, 0.1 three units away.
            sum += 1.0 / (dx * dx + dy * dy + dz * dz + 1);
        }
        c = static_cast<float>(sum);
        return c;
    }

    static void Corner(int i, int x, int y, int z, int p[3]) {
        // Corners 0–3 lie on the y+9 face and 4–7 on the y face; the cube's depth runs towards -z.
        const int table[8][3] = {{x, y + 9, z},     {x + 9, y + 9, z}, {x + 9, y + 9, z - 9},
                                 {x, y + 9, z - 9}, {x, y, z},         {x + 9, y, z},
                                 {x + 9, y, z - 9}, {x, y, z - 9}};
        for (int k = 0; k < 3; ++k) p[k] = table[i][k];
    }

    int Index(int x, int y, int z) {
        int index = 0;
        for (int i = 0; i < 8; ++i) {
            int p[3];
            Corner(i, x, y, z, p);
            // A result of 0 means every corner is at or above the threshold.
            if (V(p[0], p[1], p[2]) < kMBallThreshold) index |= 1 << i;
        }
        return index;
    }

    MBallVertex EdgeVertex(int edge, int x, int y, int z) {
        int a[3], b[3];
        Corner(kCubeEdgeCorners[edge][0], x, y, z, a);
        Corner(kCubeEdgeCorners[edge][1], x, y, z, b);
        const float va = V(a[0], a[1], a[2]), vb = V(b[0], b[1], b[2]);
        const float mu = kMBallThreshold - va;
        int r[3];
        // The cast truncates toward zero, so -4.5 becomes -4.
        for (int k = 0; k < 3; ++k)
            r[k] = static_cast<int>(static_cast<float>(a[k]) + static_cast<float>(b[k] - a[k]) * mu / (vb - va));
        return {r[0], r[1], r[2]};
    }

    void Polygonise(int x, int y, int z) {
        if (x < -85 || x >= 85 || y < -85 || y >= 85 || z < -85 || z >= 85) return;
        char& seen = visited[static_cast<std::size_t>(Cell(x, y, z))];
        if (seen) return;
        seen = 1;
        const int index = Index(x, y, z);
        if (kCubeEdgeTable[static_cast<std::size_t>(index)] == 0) return;
        MBallVertex v[12] = {};
        for (int e = 0; e < 12; ++e)
            if (kCubeEdgeTable[static_cast<std::size_t>(index)] & (1 << e)) v[e] = EdgeVertex(e, x, y, z);
        const auto& row = kCubeTriangleTable[static_cast<std::size_t>(index)];
        // Vertices are pushed in reverse order, which flips each triangle's winding.
        for (int i = 0; row[static_cast<std::size_t>(i)] != -1; i += 3) {
            out.push_back(v[row[static_cast<std::size_t>(i + 2)]]);
            out.push_back(v[row[static_cast<std::size_t>(i + 1)]]);
            out.push_back(v[row[static_cast<std::size_t>(i)]]);
        }
        Polygonise(x - 9, y, z);
        Polygonise(x + 9, y, z);
        Polygonise(x, y - 9, z);
        Polygonise(x, y + 9, z);
        Polygonise(x, y, z - 9);
        Polygonise(x, y, z + 9);
    }
};

}  // namespace

std::vector<MBallVertex> ReferenceMetaballSurface(const MBallBall* balls, int count) {
    Reference r{balls, count, std::vector<float>(kMBallCellCount, 0.0f), std::vector<char>(kMBallCellCount, 0), {}};
    for (int i = 0; i < count; ++i) {
        const MBallBall& b = balls[i];
        // Walks left in 9-unit steps from two cells right of the ball while the cube is in range,
        // unvisited and fully at or above the threshold, then fills from the first cube that is
        // not.
        int x = b.x + 17;
        while (x >= -85 && !r.visited[static_cast<std::size_t>(Reference::Cell(x, b.y, b.z))] &&
               r.Index(x, b.y, b.z) == 0)
            x -= 9;
        r.Polygonise(x, b.y, b.z);
    }
    return r.out;
}
