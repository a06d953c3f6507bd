#pragma once
// The metaballs' surface: a field of point sources sampled on a coarse integer grid and
// polygonised by marching cubes, following the surface outward from one seed cube per ball
// (the whole grid is never scanned). Everything is integer grid units.

#include <cstdint>
#include <vector>

// The grid covers -85 <= x, y, z < 85 in cells of 9.
constexpr int kMBallHalfExtent = 85;
constexpr int kMBallCellsPerAxis = 19;
constexpr int kMBallCellSize = 9;
constexpr int kMBallCellCount = kMBallCellsPerAxis * kMBallCellsPerAxis * kMBallCellsPerAxis;
// The room the vertex buffer has.
constexpr int kMBallVertexLimit = 34295;
constexpr int kMBallCount = 6;
// The iso-level: a lone ball's surface is a sphere of radius 18.
constexpr float kMBallThreshold = 1.0f / (18.0f * 18.0f + 1.0f);

struct MBallBall {
    int x, y, z;
    int vx, vy, vz;
};

struct MBallVertex {
    int x, y, z;
    bool operator==(const MBallVertex&) const = default;
};

// One motion step of a ball: it moves by its velocity, then each velocity component reverses
// where the ball has reached a wall (x and y beyond -45..45, z beyond -45..40).
void StepBall(MBallBall* ball);

class MetaballSurface {
public:
    // Room for `vertexLimit` output vertices (rounded down to whole triangles when used).
    explicit MetaballSurface(int vertexLimit = kMBallVertexLimit);

    // Rebuilds the surface of the balls from scratch: seeds, then the walk over the cubes that
    // the surface crosses. Triangles beyond the vertex limit are dropped (see Truncated).
    void Build(const MBallBall* balls, int count);

    const MBallVertex* Vertices() const { return m_vertices.data(); }
    int VertexCount() const { return m_vertexCount; }
    // True when the last Build had more triangles than room.
    bool Truncated() const { return m_truncated; }

    // The field at an integer point as the polygoniser sees it during a build: -1 off the
    // grid, otherwise the cached value of the point's cell (the first point asked for in a
    // cell during a build decides the cell's value).
    float Value(int x, int y, int z);

private:
    struct Cube {
        int x, y, z;
    };

    void Clear();
    int CubeIndex(int x, int y, int z, float corners[8]);
    void FindSeed(const MBallBall& ball);
    void Walk(int x, int y, int z);
    void EmitCube(int x, int y, int z, int index, const float corners[8]);

    const MBallBall* m_balls = nullptr;
    int m_ballCount = 0;
    std::vector<float> m_cache;           // one value per cell, 0 = not computed yet
    std::vector<std::uint8_t> m_visited;  // one flag per cell
    std::vector<MBallVertex> m_vertices;
    std::vector<Cube> m_stack;  // the walk's pending cubes, most recent last
    int m_vertexCount = 0;
    bool m_truncated = false;
};

// The cell of an integer point inside the grid.
inline int MBallCell(int x, int y, int z) {
    return ((z + kMBallHalfExtent) / kMBallCellSize * kMBallCellsPerAxis +
            (y + kMBallHalfExtent) / kMBallCellSize) *
               kMBallCellsPerAxis +
           (x + kMBallHalfExtent) / kMBallCellSize;
}

inline bool MBallInsideGrid(int x, int y, int z) {
    return x >= -kMBallHalfExtent && x < kMBallHalfExtent && y >= -kMBallHalfExtent &&
           y < kMBallHalfExtent && z >= -kMBallHalfExtent && z < kMBallHalfExtent;
}
