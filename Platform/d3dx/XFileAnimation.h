#pragma once
// Key-frame sampling of an X file animation: the local matrix of one animated frame at a time
// given in ticks. Rotation keys are stored (w, x, y, z); the matrix of a quaternion is the
// row-vector form, so v * QuaternionToMatrix(q) rotates v by q. The local matrix is
// scale * rotation * translation; a channel without keys keeps its neutral value. Between two
// keys positions and scales are interpolated linearly, rotations by spherical interpolation;
// outside the keys the nearest key holds.

#include "Platform/d3dx/XFileData.h"

namespace xfile {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
};

Matrix QuaternionToMatrix(const Quaternion& q);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Matrix Multiply(const Matrix& a, const Matrix& b);  // row-vector order: a then b

// Keys sorted by time (stable), so sampling can search them; the reader keeps file order.
void SortKeys(Animation& animation);

// The local matrix of `animation` at `ticks`; false when it has no keys at all.
bool SampleAnimation(const Animation& animation, double ticks, Matrix& local);

// The largest key time of any animation of the set: its length before it loops.
double AnimationSetLength(const AnimationSet& set);

}  // namespace xfile
