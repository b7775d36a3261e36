// Cloth and ropes: grid construction, hanging without exploding, colliders,
// ropes, attachments and the optional ECS system.

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "physics/ClothAttachments.h"
#include "physics/ClothSimulator.h"
#include "physics/RopeSimulator.h"
#include "tests/physics/PhysicsTestSupport.h"
#include "world/World.h"

namespace zorv::test {
namespace {

using physics::Cloth;
using physics::ClothSimulator;
using physics::RopeSimulator;

// Builds cloth sheets and ropes, steps them and checks their shape, limits and motion. A particle
// carries no separate speed: the difference between its position and previous position is its
// motion, which is why tests edit the previous position to set it moving. An inverse mass of zero
// marks a particle that the simulation must not move. The tests hold references to the simulator's
// own cloths and ropes, so each step shows up in them at once, and a starting state has to be
// copied before stepping.
const glm::vec3 kGravity{0, -9.81f, 0};

TEST(ClothGrid, TwelveByEightBuildsFourHundredAndOneConstraintsInOrder) {
    ClothSimulator sim;
    EXPECT_EQ(sim.CreateCloth(12, 8, 3.3f, 2.1f, 9.6f, true), 0u);
    const Cloth& c = *sim.GetCloth(0);
    EXPECT_EQ(c.particles.size(), 96u);
    // For 12 by 8 particles: 11 * 8 = 88 horizontal, 12 * 7 = 84 vertical, 11 * 7 = 77 shear (one
    // diagonal per cell), 10 * 8 = 80 and 12 * 6 = 72 bend links, 401 in total.
    EXPECT_EQ(c.constraints.size(), 401u);
    // Twelve columns leave 11 gaps and eight rows leave 7, so both spacings are 0.3.
    const float dx = 3.3f / 11, dy = 2.1f / 7;
    // Particle 0 adds horizontal, vertical, shear, bend horizontal, bend vertical, in that order.
    ASSERT_GE(c.constraints.size(), 5u);
    // Particles are numbered row by row, column + row * 12: the right neighbour is 1, the one
    // below 12, the diagonal 13, and two rows down 24.
    EXPECT_EQ(c.constraints[0].b, 1u);
    EXPECT_EQ(c.constraints[1].b, 12u);
    EXPECT_EQ(c.constraints[2].b, 13u);
    EXPECT_EQ(c.constraints[3].b, 2u);
    EXPECT_EQ(c.constraints[4].b, 24u);
    EXPECT_FLOAT_EQ(c.constraints[2].restLength, std::sqrt(dx * dx + dy * dy));
    EXPECT_FLOAT_EQ(c.constraints[3].restLength, 2 * dx);
    EXPECT_EQ(c.GetParticlePosition(0, 0), glm::vec3(-1.65f, 0, 0));
    EXPECT_NEAR(c.GetParticlePosition(11, 7).y, -2.1f, 1e-5f);
    // Column 12 is refused even though 12 is a valid flat index, that of column 0 in row 1.
    EXPECT_EQ(c.GetParticlePosition(12, 0), glm::vec3(0));
    EXPECT_EQ(c.particles[0].inverseMass, 0.0f);
    EXPECT_FLOAT_EQ(c.particles[12].inverseMass, 10.0f);  // 0.1 kg each
    EXPECT_EQ(sim.GetCloth(1), nullptr);
}

TEST(ClothHang, PinnedSheetHangsSwingsInTheWindAndDoesNotExplode) {
    ClothSimulator sim;
    sim.CreateCloth(12, 8, 3.3f, 2.1f, 1.0f, true);
    const Cloth& c = *sim.GetCloth(0);
    // This must be a copy, since c shows the live particles and would compare equal to itself.
    const std::vector<physics::ClothParticle> top(c.particles.begin(), c.particles.begin() + 12);
    // The sway is the furthest the sheet is blown along the wind while it blows.
    float sway = 0.0f;
    for (int i = 0; i < 600; ++i) {
        sim.Step(1.0f / 60.0f, kGravity, glm::vec3(0, 0, i < 300 ? 2.0f : 0.0f));
        if (i < 300)
            for (const auto& p : c.particles) sway = std::max(sway, p.position.z);
    }
    // Exact equality is intended: pinned particles may not drift at all.
    for (uint32_t col = 0; col < 12; ++col) EXPECT_EQ(c.GetParticlePosition(col, 0), top[col].position);
    EXPECT_GT(sway, 1.0f) << "the wind never moved the sheet";
    float lowest = 0.0f, maxZ = 0.0f;
    for (const auto& p : c.particles) {
        ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z));
        // At rest the furthest corner is about 2.7 from the origin, so 5 leaves room for swinging
        // but not for a blow-up.
        EXPECT_LT(glm::length(p.position), 5.0f);  // bounded: no blow-up
        lowest = std::min(lowest, p.position.y);
        maxZ = std::max(maxZ, std::abs(p.position.z));
    }
    // It hangs about its height below the pins (stretching a little, not tearing).
    EXPECT_LT(lowest, -1.9f);
    EXPECT_GT(lowest, -2.6f);
    // Nearly at rest after the wind stopped.
    for (const auto& p : c.particles) EXPECT_LT(glm::length(p.position - p.previousPosition), 0.02f);
    // Back near the plane of the pins once it stops.
    EXPECT_LT(maxZ, sway);
}

TEST(ClothStep, ZeroStepOnlyCollidesAndCollidersPushParticlesOut) {
    ClothSimulator sim;
    sim.CreateCloth(4, 4, 1, 1, 1, false);
    Cloth& c = *sim.GetCloth(0);
    for (auto& p : c.particles) p.previousPosition = p.position - glm::vec3(0, 0.1f, 0);  // moving up
    const auto before = c.particles;
    // With a zero step the cloth ignores the upward motion set above. The rope test further down
    // expects the opposite.
    sim.Step(0.0f, kGravity, {});
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(c.particles[i].position, before[i].position);

    // A sphere round particle (1, 1): it is put on the surface; one exactly at the centre stays.
    const glm::vec3 centre = c.GetParticlePosition(1, 1) + glm::vec3(0.05f, 0, 0);
    // The centre lies 0.05 beside the particle, which gives the push a direction: the distance
    // grows from 0.05 to 0.2. The nearest neighbour is about 0.28 away and stays outside this
    // sphere.
    sim.AddSphereCollider(centre, 0.2f);
    c.particles[2 + 2 * 4].position = sim.GetCloth(0)->GetParticlePosition(2, 2);
    sim.AddSphereCollider(c.GetParticlePosition(3, 3), 0.5f);
    sim.Step(0.0f, kGravity, {});
    EXPECT_NEAR(glm::length(c.GetParticlePosition(1, 1) - centre), 0.2f, 1e-5f);
    EXPECT_EQ(c.GetParticlePosition(3, 3), before[3 + 3 * 4].position);

    sim.ClearColliders();
    // The sheet hangs from y = 0 to -1, so its two lower rows start beneath the plane at -0.5 and
    // have to be lifted, while the upper rows fall onto it.
    sim.AddPlaneCollider({0, 1, 0}, -0.5f);
    for (int i = 0; i < 120; ++i) sim.Step(1.0f / 60.0f, kGravity, {});
    for (const auto& p : c.particles) EXPECT_GE(p.position.y, -0.5f - 1e-4f);

    c.PinParticle(0, 0);
    c.PinParticle(9, 9);  // outside: ignored
    EXPECT_EQ(c.particles[0].inverseMass, 0.0f);
    c.SetParticleMass(1, 0, 0.5f);
    EXPECT_FLOAT_EQ(c.particles[1].inverseMass, 2.0f);
    // Index 3 holds no cloth, so this call must leave the only sheet alone.
    sim.RemoveCloth(3);
    sim.RemoveCloth(0);
    EXPECT_EQ(sim.ClothCount(), 0u);
}

TEST(Rope, StartsStraightPulledToItsLengthAndKeepsMovingAtZeroStep) {
    RopeSimulator ropes;
    // The pins are 16 apart but the rope is 8 long. Its 21 particles start 16 / 20 = 0.8 apart
    // while each segment wants 8 / 20 = 0.4, so it stays overstretched and must still remain
    // finite.
    const uint32_t id = ropes.AddRope(20, 8.0f, {-8, 3, 10}, {8, 3, 10}, true, true, 0.9f);
    const physics::Rope& r = *ropes.GetRope(id);
    ASSERT_EQ(r.particles.size(), 21u);
    EXPECT_NEAR(glm::length(r.particles[1].position - r.particles[0].position), 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(r.segmentLength, 0.4f);
    EXPECT_FLOAT_EQ(r.particles[5].inverseMass, 21.0f);
    EXPECT_EQ(r.particles[0].inverseMass, 0.0f);
    EXPECT_EQ(r.particles[20].inverseMass, 0.0f);
    for (int i = 0; i < 300; ++i) ropes.Step(1.0f / 60.0f, kGravity, {});
    EXPECT_EQ(r.particles[0].position, glm::vec3(-8, 3, 10));
    EXPECT_EQ(r.particles[20].position, glm::vec3(8, 3, 10));
    for (const auto& p : r.particles) EXPECT_TRUE(std::isfinite(p.position.y));

    // A hanging rope pinned at one end: it hangs down, about its length long.
    const uint32_t hang = ropes.AddRope(10, 2.0f, {0, 5, 0}, {2, 5, 0}, true, false, 1.0f);
    // The free end starts level with the pin and needs time to swing out; at rest it hangs at y =
    // 5 - 2 = 3, below x = 0.
    for (int i = 0; i < 600; ++i) ropes.Step(1.0f / 60.0f, kGravity, {});
    const physics::Rope& h = *ropes.GetRope(hang);
    EXPECT_NEAR(h.particles.back().position.x, 0.0f, 0.2f);
    EXPECT_NEAR(h.particles.back().position.y, 3.0f, 0.15f);

    // The previous position is set too, so the jump adds no speed.
    ropes.SetParticlePosition(hang, 5, {1, 1, 1});
    EXPECT_EQ(h.particles[5].previousPosition, glm::vec3(1, 1, 1));
    ropes.SetParticlePosition(hang, 50, {1, 1, 1});  // ignored
    // dt 0: a moving rope keeps moving on its implicit velocity.
    RopeSimulator moving;
    moving.AddRope(1, 1, {0, 0, 0}, {1, 0, 0}, false, false, 1);
    physics::Rope& m = *moving.GetRope(0);
    for (auto& p : m.particles) p.previousPosition = p.position - glm::vec3(0, 0.1f, 0);
    moving.Step(0.0f, kGravity, {});
    EXPECT_GT(m.particles[0].position.y, 0.05f);
    moving.RemoveRope(0);
    EXPECT_EQ(moving.GetRope(0), nullptr);
}

TEST(ClothAttachmentsTest, AttachedParticlesFollowTheirBones) {
    ClothSimulator sim;
    sim.CreateCloth(3, 3, 1, 1, 1, false);
    Cloth& c = *sim.GetCloth(0);
    physics::ClothAttachments att;
    att.AddAttachment(0, 0, {});
    att.AddAttachment(1, 5, {});   // bone out of range: skipped
    att.AddAttachment(99, 0, {});  // particle out of range: skipped
    glm::mat4 bone = glm::translate(glm::mat4(1.0f), {2, 0, 0});
    // Binding must come before applying, as it records where each particle sits relative to its
    // bone. The bone here is only shifted by 2 along x, so the offset is a plain subtraction.
    att.BindAttachments(c.particles, &bone, 1);
    EXPECT_EQ(att.attachments[0].localOffset, c.particles[0].position - glm::vec3(2, 0, 0));
    bone = glm::translate(glm::mat4(1.0f), {2, 3, 0});
    // Worked out before the call, because applying overwrites the particle. The bone rose by 3, so
    // the particle must too.
    const glm::vec3 moved = c.particles[0].position + glm::vec3(0, 3, 0);
    att.ApplyAttachments(c.particles, &bone, 1);
    EXPECT_EQ(c.particles[0].position, moved);
    EXPECT_EQ(c.particles[0].previousPosition, moved);
    // Zero inverse mass keeps the solver from pulling the particle off its bone; particle 1 keeps
    // its mass because its attachment was skipped.
    EXPECT_EQ(c.particles[0].inverseMass, 0.0f);
    EXPECT_NE(c.particles[1].inverseMass, 0.0f);
}

TEST(ClothSystem, RegistersAStepAtPriority45) {
    CapturedLog log;
    core::World world;
    ClothSimulator sim;
    sim.CreateCloth(3, 3, 1, 1, 1, true);
    physics::cloth_system::Register(world, sim);
    EXPECT_EQ(CountLines(log, "Cloth simulation system registered"), 1u);
    ASSERT_EQ(world.GetSystems().size(), 1u);
    EXPECT_EQ(world.GetSystems()[0].name, "ClothSimulation");
    EXPECT_EQ(world.GetSystems()[0].priority, 45);
    // The top row is pinned, so the fall is read from the middle of the bottom row. Only a time
    // step is passed in, so the registered system has to supply gravity itself.
    const float y = sim.GetCloth(0)->GetParticlePosition(1, 2).y;
    world.RunSystems(1.0 / 60.0);
    EXPECT_LT(sim.GetCloth(0)->GetParticlePosition(1, 2).y, y);
}

}  // namespace
}  // namespace zorv::test
