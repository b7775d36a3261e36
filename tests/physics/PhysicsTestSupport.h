/*
 * Builds the bodies and the world that the physics tests share. The fixture starts a fresh world
 * for each test, the two body builders fill a component that AddBody or an entity can take, and
 * StepN advances time by a fixed kStep so that results do not depend on the real clock.
 */
#pragma once
// Test helpers: an initialised physics world, rigid-body descriptions and a
// fixed number of steps.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics/PhysicsWorld.h"
#include "tests/core/CapturedLog.h"
#include "world/Components.h"

namespace zorv::test {

// Sixty steps make one simulated second.
inline constexpr float kStep = 1.0f / 60.0f;

// The size is given as half extents: 0.5 on each axis is a 1 m cube.
inline RigidBodyComponent BoxBody(uint8_t motion, glm::vec3 half, float mass = 1.0f, uint8_t layer = 0) {
    RigidBodyComponent rb;
    rb.motionType = motion;
    rb.shape.type = shape_type::Box;
    rb.shape.half = half;
    rb.mass = mass;
    rb.layer = layer;
    return rb;
}

inline RigidBodyComponent SphereBody(uint8_t motion, float radius, float mass = 1.0f, uint8_t layer = 0) {
    RigidBodyComponent rb;
    rb.motionType = motion;
    rb.shape.type = shape_type::Sphere;
    rb.shape.radius = radius;
    rb.mass = mass;
    rb.layer = layer;
    return rb;
}

// The constructor takes w first, so this is no rotation.
inline const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// A world with the engine's settings and a static ground box whose top face is at y = 0.
struct PhysicsFixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(world.Initialize(physics::PhysicsWorldSettings{})); }
    uint32_t AddGround(float size = 50.0f) {
        return world.AddBody(BoxBody(motion_type::Static, {size, 1.0f, size}, 1.0f, 5), {0.0f, -1.0f, 0.0f},
                             kIdentity);
    }
    void StepN(int n) {
        for (int i = 0; i < n; ++i) world.Step(kStep);
    }
    glm::vec3 Position(uint32_t id) {
        glm::vec3 p;
        glm::quat q;
        world.GetBodyTransform(id, p, q);
        return p;
    }
    physics::PhysicsWorld world;
};

// Counts only messages equal to the whole text; a message that merely contains it is not counted.
inline size_t CountLines(CapturedLog& log, const std::string& text) {
    const auto lines = log.Lines();
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const CapturedLine& l) { return l.message == text; }));
}

}  // namespace zorv::test
