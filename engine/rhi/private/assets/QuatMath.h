/*
 * Turns a rotation matrix into a quaternion and blends between two quaternions, as pure functions
 * that expect unit-length rotations and build each result with w first.
 */
#pragma once
// Quaternion helpers shared by import and skeleton code.

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zorv::rhi {

// Rotation matrix (unit columns) to quaternion, largest component first.
inline glm::quat QuatFromMatrix(const glm::mat3& m) {
    // m[c][r]: column c, row r.
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // For a unit quaternion each of these four values is 4q² - 1 for one component, so comparing
    // them finds the largest component without a square root.
    const float fourW = trace;
    const float fourX = m[0][0] - m[1][1] - m[2][2];
    const float fourY = m[1][1] - m[0][0] - m[2][2];
    const float fourZ = m[2][2] - m[0][0] - m[1][1];
    int biggest = 0;
    float value = fourW;
    if (fourX > value) value = fourX, biggest = 1;
    if (fourY > value) value = fourY, biggest = 2;
    if (fourZ > value) value = fourZ, biggest = 3;
    // Undoes 4q² - 1: the identity has trace 3, so big is sqrt(4) / 2 = 1. The largest of four
    // squares summing to 1 is at least 0.25, so big stays near 0.5 or above and the division below
    // is well conditioned.
    const float big = std::sqrt(value + 1.0f) * 0.5f;
    const float mult = 0.25f / big;
    switch (biggest) {
        case 0: return glm::quat(big, (m[1][2] - m[2][1]) * mult, (m[2][0] - m[0][2]) * mult, (m[0][1] - m[1][0]) * mult);
        case 1: return glm::quat((m[1][2] - m[2][1]) * mult, big, (m[0][1] + m[1][0]) * mult, (m[2][0] + m[0][2]) * mult);
        case 2: return glm::quat((m[2][0] - m[0][2]) * mult, (m[0][1] + m[1][0]) * mult, big, (m[1][2] + m[2][1]) * mult);
        default: return glm::quat((m[0][1] - m[1][0]) * mult, (m[2][0] + m[0][2]) * mult, (m[1][2] + m[2][1]) * mult, big);
    }
}

// Shortest-arc interpolation; nearly equal rotations blend linearly (not renormalised).
inline glm::quat ShortestArcSlerp(const glm::quat& a, glm::quat b, float f) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping b takes the shorter way round.
    if (d < 0.0f) {
        b = glm::quat(-b.w, -b.x, -b.y, -b.z);
        d = -d;
    }
    // Near d = 1 the sine below goes to zero, and rounding can push d past 1, where acos gives
    // NaN.
    if (d > 0.9999999f) {
        return glm::quat(a.w * (1.0f - f) + b.w * f, a.x * (1.0f - f) + b.x * f, a.y * (1.0f - f) + b.y * f,
                         a.z * (1.0f - f) + b.z * f);
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - f) * theta) / s;
    const float wb = std::sin(f * theta) / s;
    return glm::quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
}

}  // namespace zorv::rhi
