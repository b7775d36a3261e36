/*
 * Holds the street geometry rules: when a car hits a body and where it is thrown, how often
 * pedestrians update by distance, and how walkers keep to the pavement grid. Distances are
 * measured on the ground plane, ignoring height. The pavement functions build on
 * NearestPavementPoint, which maps a position onto the grid lines. NextPavementWaypoint gives one
 * leg at a time, so a walker must ask again as it moves.
 */
#include "game/pellmoor/StreetRules.h"

#include <algorithm>
#include <cmath>
#include <vector>


namespace zorv::game {

glm::vec3 KnockDirection(const glm::vec3& carPosition, const glm::vec3& travel, const glm::vec3& body) {
    glm::vec3 a{body.x - carPosition.x, 0.0f, body.z - carPosition.z};
    const float length = glm::length(a);
    a = length > 0.001f ? a / length : travel;
    // Mixes the push away from the car with its travel. For travel along +Z and a body straight to
    // the +X side, (1, 0, 0.7) normalises to about (0.82, 0, 0.57).
    const glm::vec3 n = a + 0.7f * travel;
    const float nl = glm::length(n);
    // With a unit travel the sum is at least 0.3 long; the fallback serves a zero travel with the
    // body at the car's centre.
    return nl > 1e-6f ? n / nl : glm::vec3(0.0f, 0.0f, 1.0f);
}

int PedThinkInterval(float d) { return d < 25.0f ? 1 : d < 45.0f ? 3 : 6; }

int PedAnimInterval(float d) { return d < 12.0f ? 1 : d < 24.0f ? 2 : d < 40.0f ? 4 : 8; }

bool CarReaches(const glm::vec3& carPosition, const glm::vec3& travel, const glm::vec3& body) {
    const float dx = body.x - carPosition.x, dz = body.z - carPosition.z;
    if (std::hypot(dx, dz) > 3.3f) return false;
    // With a unit travel the cross product is the sideways distance from the car's line. A body 3
    // ahead and 1 aside is reached; one 2 ahead and 2 aside is near enough but too far aside.
    return std::fabs(dx * travel.z - dz * travel.x) <= 1.6f;
}

namespace {

// First and last entry serve as the bounds, so the lines must stay in ascending order;
// SegmentBelow relies on this too.
constexpr float kPavementMin = kPavementLines[0];
constexpr float kPavementMax = kPavementLines[5];
constexpr float kWalkHeight = 0.9f;
// Within this of a corner a walker turns into the crossing pavement.
constexpr float kCornerReach = 1.0f;

bool OnLine(float v) {
    for (const float line : kPavementLines)
        if (std::fabs(v - line) < 1e-3f) return true;
    return false;
}

// Index of the pavement line just at or below v (clamped to the first segment's start).
int SegmentBelow(float v) {
    // Stops at 4, so the entry at k + 1 exists even for a point on the last line.
    int k = 0;
    for (int i = 0; i < 5; ++i)
        if (v >= kPavementLines[i]) k = i;
    return k;
}

float Manhattan(const glm::vec3& a, const glm::vec3& b) { return std::fabs(a.x - b.x) + std::fabs(a.z - b.z); }

}  // namespace

bool OnRoadNetwork(const glm::vec3& p) {
    // Roads 6.4 m wide on the lines -18, 0 and 18, ending at the outer junctions' edges.
    for (const float c : {-18.0f, 0.0f, 18.0f}) {
        // 3.7 is half the road width plus a margin of 0.5, and 21.7 is the outer line at 18 plus
        // the same 3.7.
        if (std::fabs(p.z - c) <= 3.7f && std::fabs(p.x) <= 21.7f) return true;
        if (std::fabs(p.x - c) <= 3.7f && std::fabs(p.z) <= 21.7f) return true;
    }
    return false;
}

glm::vec3 NearestPavementPoint(const glm::vec3& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) return {kPavementMin, kWalkHeight, kPavementMin};
    const float x = std::clamp(p.x, kPavementMin, kPavementMax), z = std::clamp(p.z, kPavementMin, kPavementMax);
    glm::vec3 best{kPavementLines[0], kWalkHeight, z};
    float bestDistance = -1.0f;
    for (const float line : kPavementLines) {
        // Each line runs both ways, so it offers two points: one at its x and one at its z. The
        // clamped coordinate keeps both within the grid.
        const glm::vec3 alongZ{line, kWalkHeight, z}, alongX{x, kWalkHeight, line};
        for (const glm::vec3& q : {alongZ, alongX}) {
            const float d = std::hypot(q.x - p.x, q.z - p.z);
            if (bestDistance < 0.0f || d < bestDistance) {
                bestDistance = d;
                best = q;
            }
        }
    }
    return best;
}

float PavementDistance(const glm::vec3& p) {
    const glm::vec3 q = NearestPavementPoint(p);
    return std::hypot(q.x - p.x, q.z - p.z);
}

glm::vec3 KeepOnPavement(const glm::vec3& p, float radius) {
    const glm::vec3 q = NearestPavementPoint(p);
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) return q;
    // The centre may stray by what the radius leaves of the half width. A radius wider than that,
    // or not finite, pins it to the centre line.
    const float reach = std::clamp(std::isfinite(radius) ? kPavementHalfWidth - radius : 0.0f, 0.0f, kPavementHalfWidth);
    const float d = std::hypot(q.x - p.x, q.z - p.z);
    if (d <= reach) return p;
    // Here d exceeds a reach of at least 0, so it cannot be zero. With a reach of 0.5 and d of 2,
    // the offset shrinks to a quarter.
    const float k = reach / d;
    return {q.x + (p.x - q.x) * k, p.y, q.z + (p.z - q.z) * k};
}

glm::vec3 NextPavementWaypoint(const glm::vec3& from, const glm::vec3& goal) {
    const glm::vec3 a = NearestPavementPoint(from);
    const glm::vec3 g = NearestPavementPoint(goal);
    // A walker off the pavement returns to it before any route is chosen.
    if (std::hypot(a.x - from.x, a.z - from.z) > kPavementHalfWidth) return a;
    // Sharing an x is not enough: both points must lie on the line at that x, or the straight way
    // would cut through a block.
    if ((OnLine(a.x) && std::fabs(a.x - g.x) < 1e-3f) || (OnLine(a.z) && std::fabs(a.z - g.z) < 1e-3f)) return g;
    // The corners next to the walker: around the one it stands at, else the two ends of its stretch.
    glm::vec3 candidates[4];
    int count = 0;
    const int i = SegmentBelow(a.x), j = SegmentBelow(a.z);
    const float x0 = kPavementLines[i], x1 = kPavementLines[i + 1], z0 = kPavementLines[j], z1 = kPavementLines[j + 1];
    glm::vec3 corner{0.0f};
    bool atCorner = false;
    for (const float cx : {x0, x1})
        for (const float cz : {z0, z1})
            if (!atCorner && std::hypot(a.x - cx, a.z - cz) <= kCornerReach) {
                corner = {cx, kWalkHeight, cz};
                atCorner = true;
            }
    if (atCorner) {
        // The corner was copied from the table, so both searches find their index.
        int ci = 0, cj = 0;
        for (int k = 0; k < 6; ++k) {
            if (std::fabs(kPavementLines[k] - corner.x) < 1e-3f) ci = k;
            if (std::fabs(kPavementLines[k] - corner.z) < 1e-3f) cj = k;
        }
        // The corner itself is not a candidate, so a walker within its reach is sent onwards
        // instead of back to it. The index tests leave two neighbours at the grid's outer corners
        // and four inside.
        if (ci > 0) candidates[count++] = {kPavementLines[ci - 1], kWalkHeight, corner.z};
        if (ci < 5) candidates[count++] = {kPavementLines[ci + 1], kWalkHeight, corner.z};
        if (cj > 0) candidates[count++] = {corner.x, kWalkHeight, kPavementLines[cj - 1]};
        if (cj < 5) candidates[count++] = {corner.x, kWalkHeight, kPavementLines[cj + 1]};
        // From the corner itself the goal may lie straight along either pavement.
        if (std::fabs(corner.x - g.x) < 1e-3f || std::fabs(corner.z - g.z) < 1e-3f) return g;
    } else if (OnLine(a.x)) {
        // Between corners on a line of constant x, the walker can go to either end of its stretch.
        candidates[count++] = {a.x, kWalkHeight, z0};
        candidates[count++] = {a.x, kWalkHeight, z1};
    } else {
        candidates[count++] = {x0, kWalkHeight, a.z};
        candidates[count++] = {x1, kWalkHeight, a.z};
    }
    // Distance along the axes suits a grid where walkers cannot cut across blocks. On a tie the
    // earlier candidate stays, so the choice is repeatable.
    glm::vec3 pick = candidates[0];
    for (int k = 1; k < count; ++k)
        if (Manhattan(candidates[k], g) < Manhattan(pick, g)) pick = candidates[k];
    return pick;
}

}  // namespace zorv::game
