/*
 * Turns the world's directional, point and spot lights and its storm volumes into coloured line
 * segments appended to the caller's vector. The two Collect functions find the components and pass
 * placement, size and colour to the Add functions, which hold the geometry and know nothing of the
 * world. Rings and cone rims all go through the same circle routine. Nothing here clears the
 * vector, so the lines of successive calls add up.
 */
#include "editor/world/LightGizmoLines.h"

#include <algorithm>
#include <cmath>

#include "world/World.h"
#include "world/Components.h"
#include "world/EachWithoutTransform.h"
#include "world/Transform.h"

namespace zorv::editor {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// Compared with a squared length, so directions shorter than about 0.001 are rejected.
constexpr float kMinDirection = 1e-6f;
const glm::vec4 kStormOuter{0.4f, 0.7f, 1.0f, 0.9f};
const glm::vec4 kStormInner{0.5f, 0.35f, 0.9f, 0.7f};

// Two unit vectors across `n`; the x axis stands in for up when n is nearly vertical.
void Across(const glm::vec3& n, glm::vec3& u, glm::vec3& w) {
    // `n` must be a unit vector for this test to mean an angle: 0.95 is about 18 degrees from
    // vertical. Crossing `n` with a nearly parallel helper would give a vector close to zero,
    // which cannot be normalised.
    const glm::vec3 helper = std::fabs(n.y) >= 0.95f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    u = glm::normalize(glm::cross(n, helper));
    w = glm::normalize(glm::cross(u, n));
}

// With a transform first, then without, each in archetype and row order.
template <typename C, typename WithTransform, typename Without>
void EachLight(core::World& world, WithTransform&& with, Without&& without) {
    world.Each<Transform, C>([&](EntityID, Transform& t, C& light) { with(t, light); });
    core::EachWithoutTransform<C>(world, without);
}

}  // namespace

// The axes must be perpendicular unit vectors, or the result is an ellipse. Each segment starts
// where the last one ended, and the final step reaches the full turn, which closes the ring: 4
// segments put points at 90, 180, 270 and 360 degrees.
void AddGizmoCircle(std::vector<DebugLine>& out, const glm::vec3& centre, const glm::vec3& axisA,
                    const glm::vec3& axisB, float radius, uint32_t segments, const glm::vec4& color) {
    // A count of 0 would draw nothing and 2 would draw the same diameter twice.
    const uint32_t n = std::max(segments, 3u);
    glm::vec3 previous = centre + radius * axisA;
    for (uint32_t i = 1; i <= n; ++i) {
        const float t = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        const glm::vec3 point = centre + radius * (axisA * std::cos(t) + axisB * std::sin(t));
        out.push_back({previous, point, color});
        previous = point;
    }
}

void AddDirectionalLightArrow(std::vector<DebugLine>& out, const glm::vec3& origin, const glm::vec3& direction,
                              float length, const glm::vec4& color) {
    const float squared = glm::dot(direction, direction);
    // A direction this short cannot be normalised, so no arrow is drawn.
    if (squared < kMinDirection) return;
    const glm::vec3 n = -direction / std::sqrt(squared);
    const glm::vec3 tip = origin + n * length;
    out.push_back({origin, tip, color});
    // With a length of 2 the head is 0.5 long: its base lies 1.5 from the origin and its four
    // lines end 0.25 to the side of the shaft.
    const float head = 0.25f * length;
    const glm::vec3 base = tip - n * head;
    glm::vec3 u, w;
    Across(n, u, w);
    for (const glm::vec3& side : {u, -u, w, -w}) out.push_back({tip, base + side * (head * 0.5f), color});
}

void AddPointLightRings(std::vector<DebugLine>& out, const glm::vec3& centre, float radius, uint32_t segments,
                        const glm::vec4& color) {
    if (radius <= 0.0f) return;
    const glm::vec3 x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f), z(0.0f, 0.0f, 1.0f);
    // The circles lie in the three world coordinate planes, since a sphere needs no orientation.
    AddGizmoCircle(out, centre, x, y, radius, segments, color);
    AddGizmoCircle(out, centre, y, z, radius, segments, color);
    AddGizmoCircle(out, centre, x, z, radius, segments, color);
}

void AddSpotLightCone(std::vector<DebugLine>& out, const glm::vec3& apex, const glm::vec3& direction, float range,
                      float outerAngleDegrees, uint32_t segments, uint32_t spokes, const glm::vec4& color) {
    const float squared = glm::dot(direction, direction);
    if (squared < kMinDirection || range <= 0.0f) return;
    const glm::vec3 n = direction / std::sqrt(squared);
    // The angle is measured from the axis to the edge, not across the whole cone: 45 degrees at a
    // range of 10 gives a rim radius of 10.
    const float r = std::tan(outerAngleDegrees * 0.017453292f) * range;
    glm::vec3 u, w;
    Across(n, u, w);
    const glm::vec3 end = apex + n * range;
    AddGizmoCircle(out, end, u, w, r, segments, color);
    // The spokes use the same `u` and `w` as the rim, so both start at the same point. With 16
    // segments and 8 spokes, each spoke ends on a corner of the rim.
    const uint32_t k = std::max(spokes, 3u);
    for (uint32_t i = 0; i < k; ++i) {
        const float t = kTwoPi * static_cast<float>(i) / static_cast<float>(k);
        out.push_back({apex, end + r * (u * std::cos(t) + w * std::sin(t)), color});
    }
}

void AddStormVolumeRings(std::vector<DebugLine>& out, const glm::vec3& centre, float radius, float minRadius) {
    const glm::vec3 x(1.0f, 0.0f, 0.0f), z(0.0f, 0.0f, 1.0f);
    if (radius > 0.0f) AddGizmoCircle(out, centre, x, z, radius, 48, kStormOuter);
    // The inner ring appears only when it lies strictly inside the outer one.
    if (minRadius > 0.0f && minRadius < radius) AddGizmoCircle(out, centre, x, z, minRadius, 32, kStormInner);
    // Four uprights, 2 units high, stand on the outer radius along the x and z axes.
    for (const glm::vec3& d : {x, -x, z, -z}) {
        const glm::vec3 foot = centre + radius * d;
        out.push_back({foot, foot + glm::vec3(0.0f, 2.0f, 0.0f), kStormOuter});
    }
}

void CollectLightGizmoLines(core::World& world, const LightGizmoSettings& s, std::vector<DebugLine>& out) {
    if (s.showDirectional) {
        EachLight<DirectionalLightComponent>(
            world,
            [&](const Transform& t, const DirectionalLightComponent& light) {
                AddDirectionalLightArrow(out, t.position, t.rotation * light.direction, s.arrowLength, s.directionalColor);
            },
            [&](const DirectionalLightComponent& light) {
                // No head without a placement: one segment from the origin.
                const float squared = glm::dot(light.direction, light.direction);
                // The same limit as in AddDirectionalLightArrow, repeated because this branch does
                // not go through it.
                if (squared < kMinDirection) return;
                out.push_back({glm::vec3(0.0f), -light.direction / std::sqrt(squared) * s.arrowLength, s.directionalColor});
            });
    }
    if (s.showPoint) {
        EachLight<PointLightComponent>(
            world,
            [&](const Transform& t, const PointLightComponent& light) {
                // The light's own position is an offset from the transform here, and the whole
                // position in the branch without a transform.
                AddPointLightRings(out, light.position + t.position, light.radius, s.ringSegments, s.pointColor);
            },
            [&](const PointLightComponent& light) {
                AddPointLightRings(out, light.position, light.radius, s.ringSegments, s.pointColor);
            });
    }
    if (s.showSpot) {
        EachLight<SpotLightComponent>(
            world,
            [&](const Transform& t, const SpotLightComponent& light) {
                AddSpotLightCone(out, light.position + t.position, t.rotation * light.direction, light.range,
                                 light.outerConeAngle, s.ringSegments, s.coneSpokes, s.spotColor);
            },
            [&](const SpotLightComponent& light) {
                AddSpotLightCone(out, light.position, light.direction, light.range, light.outerConeAngle,
                                 s.ringSegments, s.coneSpokes, s.spotColor);
            });
    }
}

void CollectStormVolumeGizmoLines(core::World& world, std::vector<DebugLine>& out) {
    // Unlike the lights, a storm volume without a Transform gets no lines.
    world.Each<Transform, StormVolumeComponent>([&](EntityID, Transform& t, StormVolumeComponent& storm) {
        AddStormVolumeRings(out, t.position, storm.radius, storm.minRadius);
    });
}

}  // namespace zorv::editor
