#include "Code/Effects/MetaballSurface.h"

#include <cstring>

#include "Code/Effects/MarchingCubesTables.h"

namespace {

constexpr int C = kMBallCellSize;

// Corner offsets of the cube at (x, y, z), in the polygoniser's corner numbering.
constexpr int kCornerOffset[8][3] = {{0, C, 0},  {C, C, 0},  {C, C, -C}, {0, C, -C},
                                     {0, 0, 0},  {C, 0, 0},  {C, 0, -C}, {0, 0, -C}};

}  // namespace

MetaballSurface::MetaballSurface(int vertexLimit)
    : m_cache(kMBallCellCount, 0.0f),
      m_visited(kMBallCellCount, 0),
      m_vertices(static_cast<std::size_t>(vertexLimit > 0 ? vertexLimit : 0)) {
    // Every cube visited pushes its six neighbours; every cube visited marks a new cell.
    m_stack.reserve(6 * kMBallCellCount + 1);
}

void MetaballSurface::Clear() {
    std::memset(m_cache.data(), 0, m_cache.size() * sizeof(float));
    std::memset(m_visited.data(), 0, m_visited.size());
    m_vertexCount = 0;
    m_truncated = false;
}

float MetaballSurface::Value(int x, int y, int z) {
    if (!MBallInsideGrid(x, y, z)) return -1.0f;
    float& cached = m_cache[static_cast<std::size_t>(MBallCell(x, y, z))];
    if (cached != 0.0f) return cached;
    double sum = 0.0;
    for (int i = 0; i < m_ballCount; ++i) {
        const int dx = x - m_balls[i].x, dy = y - m_balls[i].y, dz = z - m_balls[i].z;
        sum += 1.0 / static_cast<double>(dx * dx + dy * dy + dz * dz + 1);
    }
    cached = static_cast<float>(sum);
    return cached;
}

// Corners are asked for in corner order, so each cell's cached value is decided the same way
// however the caller reaches the cube.
int MetaballSurface::CubeIndex(int x, int y, int z, float corners[8]) {
    int index = 0;
    for (int i = 0; i < 8; ++i) {
        corners[i] = Value(x + kCornerOffset[i][0], y + kCornerOffset[i][1], z + kCornerOffset[i][2]);
        if (corners[i] < kMBallThreshold) index |= 1 << i;
    }
    return index;
}

// The seed starts just inside a lone ball's surface on its +x side and walks in -x until a
// cube straddles the surface or meets a cell already visited.
void MetaballSurface::FindSeed(const MBallBall& ball) {
    float corners[8];
    int x = ball.x + 17;
    while (x >= -kMBallHalfExtent && MBallInsideGrid(x, ball.y, ball.z) &&
           !m_visited[static_cast<std::size_t>(MBallCell(x, ball.y, ball.z))] &&
           CubeIndex(x, ball.y, ball.z, corners) == 0) {
        x -= C;
    }
    Walk(x, ball.y, ball.z);
}

// Depth first over the cubes the surface crosses, neighbours in the order -x, +x, -y, +y,
// -z, +z; the explicit stack (neighbours pushed in reverse, checked when taken) visits the
// cubes in the same order as the recursive form, without its depth.
void MetaballSurface::Walk(int x0, int y0, int z0) {
    m_stack.clear();
    m_stack.push_back({x0, y0, z0});
    float corners[8];
    while (!m_stack.empty()) {
        const Cube cube = m_stack.back();
        m_stack.pop_back();
        const int x = cube.x, y = cube.y, z = cube.z;
        if (!MBallInsideGrid(x, y, z)) continue;
        std::uint8_t& visited = m_visited[static_cast<std::size_t>(MBallCell(x, y, z))];
        if (visited) continue;
        visited = 1;
        const int index = CubeIndex(x, y, z, corners);
        if (kCubeEdgeTable[static_cast<std::size_t>(index)] == 0) continue;
        EmitCube(x, y, z, index, corners);
        m_stack.push_back({x, y, z + C});
        m_stack.push_back({x, y, z - C});
        m_stack.push_back({x, y + C, z});
        m_stack.push_back({x, y - C, z});
        m_stack.push_back({x + C, y, z});
        m_stack.push_back({x - C, y, z});
    }
}

// The cube's triangles, each stored with its edges in reverse order of the table's triple.
void MetaballSurface::EmitCube(int x, int y, int z, int index, const float corners[8]) {
    const unsigned edges = kCubeEdgeTable[static_cast<std::size_t>(index)];
    MBallVertex onEdge[12];
    for (int e = 0; e < 12; ++e) {
        if (!(edges & (1u << e))) continue;
        const int a = kCubeEdgeCorners[e][0], b = kCubeEdgeCorners[e][1];
        const float va = corners[a], vb = corners[b];
        const float mu = kMBallThreshold - va;
        int* out = &onEdge[e].x;
        for (int axis = 0; axis < 3; ++axis) {
            const int pa = kCornerOffset[a][axis], pb = kCornerOffset[b][axis];
            const int origin = axis == 0 ? x : axis == 1 ? y : z;
            const float position = static_cast<float>(origin + pa) +
                                   static_cast<float>(pb - pa) * mu / (vb - va);
            out[axis] = static_cast<int>(position);  // truncation toward 0
        }
    }
    const std::int8_t* row = kCubeTriangleTable[static_cast<std::size_t>(index)].data();
    const int room = static_cast<int>(m_vertices.size());
    for (int i = 0; row[i] >= 0; i += 3) {
        if (m_vertexCount + 3 > room) {
            m_truncated = true;
            return;
        }
        m_vertices[static_cast<std::size_t>(m_vertexCount++)] = onEdge[row[i + 2]];
        m_vertices[static_cast<std::size_t>(m_vertexCount++)] = onEdge[row[i + 1]];
        m_vertices[static_cast<std::size_t>(m_vertexCount++)] = onEdge[row[i]];
    }
}

void MetaballSurface::Build(const MBallBall* balls, int count) {
    Clear();
    m_balls = balls;
    m_ballCount = count;
    for (int i = 0; i < count; ++i) FindSeed(balls[i]);
}

void StepBall(MBallBall* b) {
    b->x += b->vx;
    b->y += b->vy;
    b->z += b->vz;
    if (b->x <= -45 || b->x > 45) b->vx = -b->vx;
    if (b->y <= -45 || b->y > 45) b->vy = -b->vy;
    if (b->z <= -45 || b->z > 40) b->vz = -b->vz;
}
