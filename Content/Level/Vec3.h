/*
 * Small value type with component arithmetic, plus free helpers for dot and cross products,
 * length, normalization and component-wise min and max. Nearly all of it is constexpr, so it can
 * also be used in constant expressions.
 */
#pragma once
// The small vector type of the level compiler: positions, normals and colours in the level
// file's own space (x, y, z with z up).

#include <cmath>

namespace level {

struct Vec3 {
    double x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

    // Any index other than 0 or 1 yields z, so out-of-range indices read or write z instead of
    // failing.
    constexpr double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    // The comparison is exact, with no tolerance; computed values usually need epsilon comparisons
    // like those in PlaneSet.
    constexpr bool operator==(const Vec3&) const = default;
};

constexpr double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    // Right-handed: Cross({1,0,0}, {0,1,0}) gives {0,0,1}.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vec3& v) { return std::sqrt(Dot(v, v)); }
inline Vec3 Normalized(const Vec3& v) {
    const double len = Length(v);
    // A zero-length vector comes back as zero instead of dividing by zero.
    return len > 0 ? v * (1.0 / len) : Vec3{};
}
constexpr Vec3 Min(const Vec3& a, const Vec3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
constexpr Vec3 Max(const Vec3& a, const Vec3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

}  // namespace level
