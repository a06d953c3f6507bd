/*
 * CSpline owns a heap array of control points. SetPoints fills it from raw bytes, and the editor
 * grows or shrinks it with InsertPoint and DeletePoint. EvalCubic and EvalQuadratic split the
 * parameter into a segment index and a fraction, then blend four or three consecutive points with
 * uniform B-spline weights. A parameter past the end is clamped to the final point.
 */
#include "Code/BSP/CameraSpline.h"

#include <cstring>
#include <new>

#include "Platform/common/ByteCursor.h"

namespace {

// Splits x into a segment index and the position inside it. A negative or non-numeric
// parameter starts the path, so a point is never read before the first one.
void SplitParameter(float x, int& i, float& t) {
    // The negated test also catches NaN; the upper clamp keeps the conversion to int in range.
    if (!(x >= 0.0f)) x = 0.0f;
    if (x > 1.0e9f) x = 1.0e9f;
    i = static_cast<int>(x);
    t = x - static_cast<float>(i);
}

}  // namespace

void CSpline::Destroy() {
    delete[] m_pPoints;
    m_pPoints = nullptr;
    m_nPoints = 0;
}

HRESULT CSpline::SetPoints(const void* bytes, int n) {
    Destroy();
    // Bytes past the last whole point are ignored, and a negative size counts as none.
    const int count = n < 0 ? 0 : n / 12;
    const int kept = count < 4 ? 4 : count;
    m_pPoints = new (std::nothrow) CSplinePoint[static_cast<unsigned>(kept)];
    if (!m_pPoints) return E_FAIL;
    m_nPoints = kept;
    if (count < 4) {
        // A short input is not read at all; the four origin points keep a cubic evaluable.
        std::memset(m_pPoints, 0, sizeof(CSplinePoint) * 4);
        return S_OK;
    }
    ByteCursor cursor(bytes, static_cast<std::size_t>(n));
    if (!cursor.readBytes(m_pPoints, static_cast<std::uint64_t>(count) * sizeof(CSplinePoint))) {
        Destroy();
        return E_FAIL;
    }
    return S_OK;
}

bool CSpline::EvalCubic(CSplinePoint& out, float x) const {
    if (m_nPoints < 4) {
        out = {0.0f, 0.0f, 0.0f};
        return false;
    }
    int i;
    float t;
    SplitParameter(x, i, t);
    bool inside = true;
    // Past the last full segment the end is returned. With 10 points i stops at 6 and t is 1, so x
    // = 8.3 gives the same end point as x = 7.
    if (i > m_nPoints - 4) {
        i = m_nPoints - 4;
        t = 1.0f;
        inside = false;
    }
    const float u = 1.0f - t;
    const float w0 = u * u * u;
    // The four weights sum to 6, hence the final multiply by one sixth; at t = 0 the point is (p0
    // + 4 p1 + p2) / 6.
    const float w1 = 4.0f - 6.0f * t * t + 3.0f * t * t * t;
    const float w2 = 4.0f - 6.0f * u * u + 3.0f * u * u * u;
    const float w3 = t * t * t;
    const CSplinePoint* p = m_pPoints + i;
    const float sixth = 0.16666667f;
    out.x = (w0 * p[0].x + w1 * p[1].x + w2 * p[2].x + w3 * p[3].x) * sixth;
    out.y = (w0 * p[0].y + w1 * p[1].y + w2 * p[2].y + w3 * p[3].y) * sixth;
    out.z = (w0 * p[0].z + w1 * p[1].z + w2 * p[2].z + w3 * p[3].z) * sixth;
    return inside;
}

bool CSpline::EvalQuadratic(CSplinePoint& out, float x) const {
    if (m_nPoints < 3) {
        out = {0.0f, 0.0f, 0.0f};
        return false;
    }
    int i;
    float t;
    SplitParameter(x, i, t);
    bool inside = true;
    if (i > m_nPoints - 3) {
        i = m_nPoints - 3;
        t = 1.0f;
        inside = false;
    }
    // These weights sum to 2 and are halved below; at t = 0 the result is the midpoint of p0 and
    // p1.
    const float w0 = (1.0f - t) * (1.0f - t);
    const float w1 = 2.0f * t * (1.0f - t) + 1.0f;
    const float w2 = t * t;
    const CSplinePoint* p = m_pPoints + i;
    out.x = (w0 * p[0].x + w1 * p[1].x + w2 * p[2].x) * 0.5f;
    out.y = (w0 * p[0].y + w1 * p[1].y + w2 * p[2].y) * 0.5f;
    out.z = (w0 * p[0].z + w1 * p[1].z + w2 * p[2].z) * 0.5f;
    return inside;
}

HRESULT CSpline::InsertPoint(int i) {
    if (i < 0 || i >= m_nPoints) return E_FAIL;
    CSplinePoint* grown = new (std::nothrow) CSplinePoint[static_cast<unsigned>(m_nPoints + 1)];
    if (!grown) return E_FAIL;
    // Points 0 to i are copied, then point i onwards is copied again one slot later, so point i
    // appears twice.
    std::memcpy(grown, m_pPoints, sizeof(CSplinePoint) * static_cast<unsigned>(i + 1));
    std::memcpy(grown + i + 1, m_pPoints + i, sizeof(CSplinePoint) * static_cast<unsigned>(m_nPoints - i));
    delete[] m_pPoints;
    m_pPoints = grown;
    ++m_nPoints;
    return S_OK;
}

HRESULT CSpline::DeletePoint(int i) {
    // At least four points are kept, so a cubic always has a segment. The array is not shrunk;
    // only the count hides the last slot.
    if (m_nPoints <= 4 || i < 0 || i >= m_nPoints) return E_FAIL;
    std::memmove(m_pPoints + i, m_pPoints + i + 1, sizeof(CSplinePoint) * static_cast<unsigned>(m_nPoints - i - 1));
    --m_nPoints;
    return S_OK;
}
