/*
 * Samples X file key-frame animations into local matrices. SampleAnimation takes, for each key
 * type, the first non-empty key list, and prefers matrix keys over separate rotation, scale and
 * position keys. FindSpan finds the two keys around a time by binary search, so SortKeys must run
 * on an animation before it is sampled. The quaternion, slerp and matrix helpers follow the
 * row-vector convention that Multiply and the sampled matrices share.
 */
#include "Platform/d3dx/XFileAnimation.h"

#include <algorithm>
#include <cmath>

namespace xfile {
namespace {

// Index of the last key at or before `ticks` and the fraction towards the next one.
struct KeySpan {
    std::size_t first = 0, second = 0;
    float fraction = 0;
};

KeySpan FindSpan(const std::vector<TimedFloatKey>& keys, double ticks) {
    KeySpan span;
    // `keys` must be non-empty and sorted. A NaN time, or one at or before the first key, gives
    // index 0 with a fraction of 0.
    if (std::isnan(ticks) || ticks <= keys.front().time) return span;
    if (ticks >= keys.back().time) {
        span.first = span.second = keys.size() - 1;
        return span;
    }
    // The first key later than `ticks`. For times 0, 10 and 20 with `ticks` 15, `second` is 2,
    // `first` is 1 and the fraction is 0.5.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), ticks,
                         [](double t, const TimedFloatKey& k) { return t < k.time; });
    span.second = static_cast<std::size_t>(after - keys.begin());
    span.first = span.second - 1;
    const double length = static_cast<double>(keys[span.second].time) - keys[span.first].time;
    span.fraction =
        length > 0 ? static_cast<float>((ticks - keys[span.first].time) / length) : 0.0f;
    return span;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

Quaternion KeyQuaternion(const TimedFloatKey& key) {
    // Stored values are w, x, y, z, and the struct takes x, y, z, w.
    return Quaternion{key.values[1], key.values[2], key.values[3], key.values[0]};
}

const AnimationKey* FindKeys(const Animation& animation, std::uint32_t type) {
    for (const AnimationKey& key : animation.keys) {
        // Empty key lists are passed over, so FindSpan never sees an empty list.
        if (key.keyType == type && !key.keys.empty()) return &key;
    }
    return nullptr;
}

}  // namespace

// A unit quaternion is expected. The identity quaternion (0, 0, 0, 1) gives kIdentity.
Matrix QuaternionToMatrix(const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return Matrix{1 - 2 * (yy + zz),
                  2 * (xy + wz),
                  2 * (xz - wy),
                  0,
                  2 * (xy - wz),
                  1 - 2 * (xx + zz),
                  2 * (yz + wx),
                  0,
                  2 * (xz + wy),
                  2 * (yz - wx),
                  1 - 2 * (xx + yy),
                  0,
                  0,
                  0,
                  0,
                  1};
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    Quaternion end = b;
    // q and -q give the same rotation, and negating one end keeps the interpolation on the shorter
    // arc.
    if (dot < 0) {  // the shorter way round
        dot = -dot;
        end = Quaternion{-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1 - t, wb = t;
    // For nearly equal quaternions sin(angle) approaches zero. Linear weights are kept there, and
    // the result is normalised after.
    if (dot < 0.9995f) {
        const float angle = std::acos(dot);
        const float s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    Quaternion r{wa * a.x + wb * end.x, wa * a.y + wb * end.y, wa * a.z + wb * end.z,
                 wa * a.w + wb * end.w};
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (length > 0) r = Quaternion{r.x / length, r.y / length, r.z / length, r.w / length};
    return r;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            // Each result entry is row `row` of `a` dotted with column `col` of `b`.
            for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + col];
            r[row * 4 + col] = sum;
        }
    }
    return r;
}

void SortKeys(Animation& animation) {
    for (AnimationKey& key : animation.keys) {
        std::stable_sort(
            key.keys.begin(), key.keys.end(),
            [](const TimedFloatKey& a, const TimedFloatKey& b) { return a.time < b.time; });
    }
}

bool SampleAnimation(const Animation& animation, double ticks, Matrix& local) {
    if (const AnimationKey* matrices = FindKeys(animation, 4)) {
        const KeySpan span = FindSpan(matrices->keys, ticks);
        // Matrix keys are blended entry by entry, with no re-normalising of the rotation part.
        for (int i = 0; i < 16; ++i) {
            local[i] = Lerp(matrices->keys[span.first].values[i],
                            matrices->keys[span.second].values[i], span.fraction);
        }
        return true;
    }
    const AnimationKey* rotations = FindKeys(animation, 0);
    const AnimationKey* scales = FindKeys(animation, 1);
    const AnimationKey* positions = FindKeys(animation, 2);
    if (!rotations && !scales && !positions) return false;

    Vector3 scale{1, 1, 1}, position{};
    Quaternion rotation;
    if (scales) {
        const KeySpan s = FindSpan(scales->keys, ticks);
        const auto& a = scales->keys[s.first].values;
        const auto& b = scales->keys[s.second].values;
        scale = Vector3{Lerp(a[0], b[0], s.fraction), Lerp(a[1], b[1], s.fraction),
                        Lerp(a[2], b[2], s.fraction)};
    }
    if (rotations) {
        const KeySpan s = FindSpan(rotations->keys, ticks);
        rotation = Slerp(KeyQuaternion(rotations->keys[s.first]),
                         KeyQuaternion(rotations->keys[s.second]), s.fraction);
    }
    if (positions) {
        const KeySpan s = FindSpan(positions->keys, ticks);
        const auto& a = positions->keys[s.first].values;
        const auto& b = positions->keys[s.second].values;
        position = Vector3{Lerp(a[0], b[0], s.fraction), Lerp(a[1], b[1], s.fraction),
                           Lerp(a[2], b[2], s.fraction)};
    }
    // With no rotation keys, the default identity quaternion is used.
    local = QuaternionToMatrix(rotation);
    // Scaling row i by the i-th scale component gives scale times rotation in row-vector order.
    for (int col = 0; col < 3; ++col) {
        local[0 * 4 + col] *= scale.x;
        local[1 * 4 + col] *= scale.y;
        local[2 * 4 + col] *= scale.z;
    }
    // The translation goes in the fourth row, entries 12 to 14.
    local[12] = position.x;
    local[13] = position.y;
    local[14] = position.z;
    return true;
}

// Works on unsorted keys and returns 0 for a set without keys.
double AnimationSetLength(const AnimationSet& set) {
    double length = 0;
    for (const Animation& animation : set.animations) {
        for (const AnimationKey& key : animation.keys) {
            for (const TimedFloatKey& timed : key.keys)
                length = std::max<double>(length, timed.time);
        }
    }
    return length;
}

}  // namespace xfile
