// Global forces by kind, against hand-computed velocity changes.

#include <gtest/gtest.h>

#include <cmath>

#include "effects/Particle.h"
#include "effects/ParticleForce.h"

namespace {

using namespace zorv::rhi;

// Applies one force at a time to a single particle and compares the resulting velocity with values
// worked out by hand. The kinds are covered by a table at a step of half a second, turbulence by
// its own formula. The manager is checked for the order of its forces and for having no effect
// when empty.
TEST(ParticleForce, VelocityChangeByKind) {
    struct Case {
        const char* name;
        ParticleForce force;
        glm::vec3 position;
        glm::vec3 velocity;
        glm::vec3 expected;
    };
    // Starts from the default force, so a case sets just the fields it depends on. The kind is a
    // plain number, which lets a case pass 9, a kind that does not exist.
    auto make = [](uint8_t type, auto&& edit) {
        ParticleForce f;
        f.type = type;
        edit(f);
        return f;
    };
    const Case cases[] = {
        {"directional", make(ParticleForceType::Directional, [](ParticleForce& f) { f.strength = 2.0f; }),
         {0, 0, 0}, {0, 0, 0}, {1.0f, 0, 0}},
        {"disabled", make(ParticleForceType::Directional, [](ParticleForce& f) { f.enabled = false; }),
         {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
        {"unknown kind", make(9, [](ParticleForce&) {}), {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
        {"attractor at half radius", make(ParticleForceType::Attractor, [](ParticleForce& f) { f.radius = 4.0f; }),
         {2, 0, 0}, {0, 0, 0}, {-0.5f * 0.5f, 0, 0}},
        {"attractor at its radius", make(ParticleForceType::Attractor, [](ParticleForce& f) { f.radius = 4.0f; }),
         {4, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"attractor on its point", make(ParticleForceType::Attractor, [](ParticleForce&) {}), {0, 0, 0}, {0, 0, 0},
         {0, 0, 0}},
        {"vortex on its axis", make(ParticleForceType::Vortex, [](ParticleForce&) {}), {0, 5, 0}, {0, 0, 0},
         {0, 0, 0}},
        // d = (-1, 0, 0); tangent cross((0,1,0), d) = (0, 0, 1); pull (-0.1, 0, 0).
        {"vortex beside its axis", make(ParticleForceType::Vortex, [](ParticleForce&) {}), {1, 0, 0}, {0, 0, 0},
         {-0.5f * 0.1f, 0, 0.5f}},
        {"drag never reverses", make(ParticleForceType::Drag, [](ParticleForce& f) { f.dragCoefficient = 1e6f; }),
         {0, 0, 0}, {3, 0, 4}, {0, 0, 0}},
        // |v| = 5: the speed drops by 0.5 × 25 × 0.5 = 6.25, capped at 5.
        {"drag quadratic", make(ParticleForceType::Drag, [](ParticleForce& f) { f.dragCoefficient = 0.1f; }),
         {0, 0, 0}, {3, 0, 4}, {3 - 3 * 1.25f / 5, 0, 4 - 4 * 1.25f / 5}},
    };
    for (const Case& k : cases) {
        Particle p;
        p.position = k.position;
        p.velocity = k.velocity;
        // The step is 0.5 s, and the expected values include it: the directional force of strength
        // 2 adds 2 x 0.5 = 1, and the attractor at half its radius pulls with half strength, 0.5 x
        // 0.5 = 0.25.
        k.force.Apply(p, 0.5f);
        EXPECT_NEAR(p.velocity.x, k.expected.x, 1e-5f) << k.name;
        EXPECT_NEAR(p.velocity.y, k.expected.y, 1e-5f) << k.name;
        EXPECT_NEAR(p.velocity.z, k.expected.z, 1e-5f) << k.name;
    }
}

TEST(ParticleForce, TurbulenceOctaves) {
    Particle p;
    p.position = {0.3f, 0.7f, 1.1f};
    p.age = 0.2f;
    const float f = 1.0f;
    const float base = std::sin(2.0f * 0.2f + f * 0.7f) * std::cos(1.3f * f * 1.1f);
    // 0 octaves must act like 1. The second octave adds a sine at half the amplitude and twice the
    // frequency, which depends on y alone.
    for (uint32_t octaves : {0u, 1u, 2u}) {
        ParticleForce t;
        t.type = ParticleForceType::Turbulence;
        t.octaves = octaves;
        // A copy per round, since Apply adds to the velocity. Starting at rest with a step of 1 s
        // makes the velocity equal to the force's change.
        Particle q = p;
        t.Apply(q, 1.0f);
        const float expected = octaves < 2 ? base : base + 0.5f * std::sin(2.0f * 0.7f);
        EXPECT_NEAR(q.velocity.x, expected, 1e-5f) << octaves;
    }
}

TEST(ParticleForceManager, RemoveShiftsLaterForcesDown) {
    ParticleForceManager m;
    ParticleForce a, b;
    b.type = ParticleForceType::Turbulence;
    EXPECT_EQ(m.AddForce(a), 0u);
    EXPECT_EQ(m.AddForce(b), 1u);
    // An index past the end is ignored and leaves both forces in place.
    m.RemoveForce(5);
    EXPECT_EQ(m.forces.size(), 2u);
    m.RemoveForce(0);
    ASSERT_EQ(m.forces.size(), 1u);
    // The second force now answers to index 0, so an index kept from AddForce is stale once an
    // earlier force is removed.
    EXPECT_EQ(m.forces[0].type, ParticleForceType::Turbulence);
    Particle p;
    ParticleForceManager empty;
    empty.ApplyAll(p, 1.0f);
    EXPECT_EQ(p.velocity, glm::vec3(0.0f));
}

}  // namespace
