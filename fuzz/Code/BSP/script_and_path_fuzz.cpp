// Beat scripts and path files given on the command line: any bytes parse into the tables and
// the paths, the path checks stay inside the bytes, and the bounce and the spline evaluation
// stay inside them at every time.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Code/BSP/CameraPathCheck.h"
#include "Code/BSP/CameraSpline.h"
#include "Code/BSP/CameraTechno.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BeatTables tables{};
    ParseBeatScript(data, size, tables);
    int index = 0;
    float start = tables.gap[0];
    float sum = 0.0f;
    for (float tau = -1.0f; tau < 400.0f; tau += 0.37f)
        sum += BeatBounce(tables, index, start, tau);

    // The checks read every point of both halves, whatever the size.
    const auto bytes = static_cast<DWORD>(size);
    sum += static_cast<float>(FindNonFinitePathPoint(data, bytes).size() + CameraPathFlaw(data, bytes).size());

    CSpline path;
    const int half = static_cast<int>(size / 2);
    if (SUCCEEDED(path.SetPoints(data, half))) {
        CSplinePoint p;
        for (float x = -2.0f; x < static_cast<float>(path.m_nPoints) + 2.0f; x += 0.25f) {
            path.EvalCubic(p, x);
            path.EvalQuadratic(p, x);
            sum += p.x;
        }
        path.EvalCubic(p, NAN);
        path.EvalCubic(p, INFINITY);
        path.InsertPoint(path.m_nPoints - 1);
        path.DeletePoint(0);
    }
    volatile float sink = sum;
    (void)sink;
    return 0;
}
