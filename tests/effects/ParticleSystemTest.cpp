// The particle store and "ParticleUpdate": spawn credit, integration against
// hand-computed steps, lifetimes, full pools, shared pools and the step's shared work.

#include <gtest/gtest.h>

#include "effects/ParticleForce.h"
#include "effects/ParticleManager.h"
#include "effects/ParticleSystem.h"
#include "tests/core/CapturedLog.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace {

using namespace zorv;
using namespace zorv::rhi;

// Steps emitters at a fixed 1/60 s and compares the pools with hand-computed results. In a step an
// emitter adds rate times step to its pool's spawn credit, turns whole units into particles in the
// lowest dead slots, then ages and moves the living ones and lists the dead slots for the next
// step. The pool tests exercise that slot list alone, the later ones go through UpdateEmitter or a
// registered world. Pools live in the manager and emitters refer to them by index.
constexpr float kStep = 1.0f / 60.0f;

// Equal velocity bounds make the spawn deterministic.
ParticleEmitterComponent FixedEmitter() {
    ParticleEmitterComponent c;
    c.velocityMin = c.velocityMax = {1.0f, 2.0f, 0.0f};
    return c;
}

TEST(ParticlePool, CreateResizeAndFindFreeSlot) {
    ParticleManager m;
    EXPECT_EQ(m.CreatePool(3), 0u);
    EXPECT_EQ(m.CreatePool(0), 1u);
    ParticlePool& p = m.GetPool(0);
    ASSERT_EQ(p.particles.size(), 3u);
    EXPECT_EQ(p.particles[2].size, 1.0f);
    EXPECT_EQ(p.particles[2].lifetime, 1.0f);
    EXPECT_EQ(p.FindFreeSlot(), 0u);
    // The flags are set by hand without telling the pool, so the search has to pass over listed
    // slots that have come alive.
    p.particles[0].alive = p.particles[1].alive = true;
    EXPECT_EQ(p.FindFreeSlot(), 2u);
    p.particles[2].alive = true;
    EXPECT_EQ(p.FindFreeSlot(), kNoParticleSlot);
    // A pool without slots is valid and always reports that none is free.
    EXPECT_EQ(m.GetPool(1).FindFreeSlot(), kNoParticleSlot);
    p.spawnAccumulator = 0.5f;
    p.aliveCount = 3;
    // Resizing starts with dead particles and a zero count but keeps the spawn credit.
    p.Resize(5);
    EXPECT_EQ(p.particles.size(), 5u);
    EXPECT_EQ(p.aliveCount, 0u);
    EXPECT_EQ(p.spawnAccumulator, 0.5f);
}

// Spawning takes slots from the list the last pass left, lowest first, the
// same slots a scan from slot 0 would find.
TEST(ParticlePool, SpawnsTakeTheLowestSlotsTheLastPassLeftDead) {
    ParticlePool p;
    p.Resize(6);
    for (uint32_t expected = 0; expected < 6; ++expected) {
        ASSERT_EQ(p.FindFreeSlot(), expected);
        EXPECT_EQ(p.FindFreeSlot(), expected) << "finding does not take the slot";
        p.particles[expected].alive = true;
    }
    EXPECT_EQ(p.FindFreeSlot(), kNoParticleSlot);
    // A pass that ends the particles in slots 4 and 1.
    p.BeginFreeList();
    // The pass reports dead slots in ascending order, and that order is what makes later searches
    // return the lowest one first.
    for (uint32_t slot = 0; slot < 6; ++slot) {
        if (slot == 1 || slot == 4) p.particles[slot].alive = false;
        if (!p.particles[slot].alive) p.NoteFreeSlot(slot);
    }
    for (uint32_t expected : {1u, 4u}) {
        ASSERT_EQ(p.FindFreeSlot(), expected);
        p.particles[expected].alive = true;
    }
    EXPECT_EQ(p.FindFreeSlot(), kNoParticleSlot);
    // Killed by hand: found once the list is rebuilt.
    p.particles[3].alive = false;
    p.RebuildFreeList();
    EXPECT_EQ(p.FindFreeSlot(), 3u);
    // Slots added by hand are listed on the next search.
    p.particles.resize(8);
    // Slot 3 is still dead and comes before the new slots 6 and 7, so growth must not change which
    // slot is next.
    EXPECT_EQ(p.FindFreeSlot(), 3u);
    p.particles[3].alive = true;
    EXPECT_EQ(p.FindFreeSlot(), 6u);
}

TEST(ParticleSystem, DeadSlotsOfAStepAreRefilledLowestFirst) {
    ParticleManager m;
    m.CreatePool(4);
    ParticleEmitterComponent c = FixedEmitter();
    c.spawnRate = 4.0f / kStep;  // four particles a step
    c.lifetime = 10.0f;
    Transform t;
    particle_system::UpdateEmitter(m, kStep, nullptr, {}, t, c);
    ParticlePool& pool = m.GetPool(0);
    ASSERT_EQ(pool.aliveCount, 4u);
    // Slots 0 and 2 end in the next step; their places are the next step's spawns.
    pool.particles[0].lifetime = pool.particles[2].lifetime = kStep * 1.5f;
    // Spawning comes first and finds the pool full. The particles in slots 0 and 2 then reach an
    // age of 2 steps, past their 1.5, and die, so their slots stay empty until the next step.
    particle_system::UpdateEmitter(m, kStep, nullptr, {}, t, c);
    EXPECT_EQ(pool.aliveCount, 2u);
    EXPECT_EQ(pool.FindFreeSlot(), 0u);
    particle_system::UpdateEmitter(m, kStep, nullptr, {}, t, c);
    EXPECT_EQ(pool.aliveCount, 4u);
    // The refilled slots hold particles one step old, while slot 1 still has its first particle
    // after three steps. This tells a refill from a particle that never died.
    for (uint32_t slot : {0u, 2u}) EXPECT_NEAR(pool.particles[slot].age, kStep, 1e-6f) << slot;
    EXPECT_NEAR(pool.particles[1].age, 3 * kStep, 1e-6f);
}

TEST(ParticleSystem, FirstParticleOnTheSixthStepAndHandComputedMotion) {
    ParticleManager m;
    m.CreatePool(16);
    ParticleEmitterComponent c = FixedEmitter();
    Transform t;
    t.position = {1.0f, 2.0f, 3.0f};
    // The default rate of 10 per second earns 1/6 of a particle a step, so five steps leave 5/6
    // and the sixth completes the first unit.
    for (int i = 0; i < 5; ++i) particle_system::UpdateEmitter(m, kStep, nullptr, {}, t, c);
    EXPECT_EQ(m.GetPool(0).aliveCount, 0u);
    EXPECT_NEAR(m.GetPool(0).spawnAccumulator, 5.0f / 6.0f, 1e-5f) << "the fraction is carried";
    particle_system::UpdateEmitter(m, kStep, nullptr, {}, t, c);
    const ParticlePool& pool = m.GetPool(0);
    ASSERT_EQ(pool.aliveCount, 1u);
    EXPECT_NEAR(pool.spawnAccumulator, 0.0f, 1e-5f);
    const Particle& p = pool.particles[0];
    // Born and moved in the same step: gravity, then drag, then motion.
    const float vy = (2.0f + kStep * -2.0f) * (1.0f - kStep * 0.5f);
    // Gravity has no x part, so only the drag of 0.5 per second acts here: 1 x (1 - 0.5/60) =
    // 0.99167.
    const float vx = 1.0f * (1.0f - kStep * 0.5f);
    EXPECT_FLOAT_EQ(p.velocity.y, vy);
    EXPECT_FLOAT_EQ(p.velocity.x, vx);
    EXPECT_FLOAT_EQ(p.position.y, 2.0f + vy * kStep);
    EXPECT_FLOAT_EQ(p.position.x, 1.0f + vx * kStep);
    EXPECT_FLOAT_EQ(p.age, kStep);
    // The share of life used up: one step of a two second life, 1/120. Size and alpha both shrink
    // by this share, from 0.3 and 1.
    const float s = kStep / 2.0f;
    EXPECT_FLOAT_EQ(p.size, (1.0f - s) * 0.3f);
    EXPECT_FLOAT_EQ(p.color.a, 1.0f - s);
    EXPECT_GE(p.rotation, 0.0f);
    EXPECT_LT(p.rotation, 6.283f);
}

TEST(ParticleSystem, CreditAndLifetimeEdges) {
    struct Case {
        const char* name;
        uint32_t capacity;
        float rate;
        float lifetime;
        int steps;
        uint32_t alive;
        float credit;
    };
    // A spawn that finds no slot costs one unit and ends the spawning of that step. In the full
    // pool case 4 units arrive per step: 4 - 2 spawned - 1 lost = 1, then 1 + 4 - 1 = 4. A
    // particle whose life is one step is born, reaches its lifetime in the same step and is dead
    // before the count.
    const Case cases[] = {
        {"capacity 0 loses one unit per step once it reaches 1", 0, 120.0f, 2.0f, 3, 0, 3 * 2.0f - 3.0f},
        {"rate 0 keeps the credit", 4, 0.0f, 2.0f, 10, 0, 0.0f},
        {"negative rate lowers it", 4, -60.0f, 2.0f, 2, 0, -2.0f},
        {"a one-step life is never counted", 4, 90.0f, kStep, 1, 0, 0.5f},
        {"a full pool takes one unit and keeps growing", 2, 240.0f, 2.0f, 2, 2, 8.0f - 2.0f - 1.0f - 1.0f},
    };
    for (const Case& k : cases) {
        ParticleManager m;
        m.CreatePool(k.capacity);
        ParticleEmitterComponent c = FixedEmitter();
        c.spawnRate = k.rate;
        c.lifetime = k.lifetime;
        Transform t;
        for (int i = 0; i < k.steps; ++i) particle_system::UpdateEmitter(m, kStep, nullptr, {}, t, c);
        EXPECT_EQ(m.GetPool(0).aliveCount, k.alive) << k.name;
        EXPECT_NEAR(m.GetPool(0).spawnAccumulator, k.credit, 1e-4f) << k.name;
    }
}

TEST(ParticleSystem, InactiveOrUnknownPoolChangesNothing) {
    ParticleManager m;
    m.CreatePool(4);
    ParticleEmitterComponent c = FixedEmitter();
    c.spawnRate = 600.0f;
    Transform t;
    particle_system::UpdateEmitter(m, kStep, nullptr, {}, t, c);
    // A copy, not a reference, so it still holds the old values after the next calls. At 600 per
    // second the first step earns 10 units and fills the four slots.
    const Particle before = m.GetPool(0).particles[0];
    // An inactive emitter also stops ageing and moving its living particles; they freeze instead
    // of dying out.
    c.active = false;
    particle_system::UpdateEmitter(m, kStep, nullptr, {}, t, c);
    EXPECT_EQ(m.GetPool(0).particles[0].age, before.age);
    EXPECT_EQ(m.GetPool(0).particles[0].position, before.position);
    c.active = true;
    c.poolIndex = 7;
    particle_system::UpdateEmitter(m, kStep, nullptr, {}, t, c);
    EXPECT_EQ(m.GetPool(0).particles[0].age, before.age);
}

TEST(ParticleSystem, ForcesActAfterDragAndBeforeMotion) {
    ParticleManager m;
    m.CreatePool(4);
    ParticleForceManager forces;
    ParticleForce push;
    // The default force pushes along +x, so a step adds 6/60 = 0.1. Added after drag the speed is
    // 1.09167; added before, drag would reduce it to 1.09083, a difference the float comparison
    // sees.
    push.strength = 6.0f;
    forces.AddForce(push);
    ParticleEmitterComponent c = FixedEmitter();
    c.spawnRate = 90.0f;
    Transform t;
    particle_system::UpdateEmitter(m, kStep, &forces, {}, t, c);
    const Particle& p = m.GetPool(0).particles[0];
    const float vx = 1.0f * (1.0f - kStep * 0.5f) + kStep * 6.0f;
    EXPECT_FLOAT_EQ(p.velocity.x, vx);
    EXPECT_FLOAT_EQ(p.position.x, vx * kStep);
}

TEST(ParticleSystem, RegisteredSystemRunsEveryEmitterOfTheWorld) {
    test::CapturedLog log;
    core::World world;
    ParticleManager m;
    m.CreatePool(8);
    m.CreatePool(8);
    particle_system::Register(world, m, nullptr);
    EXPECT_TRUE(log.Contains("Particle system registered"));
    bool found = false;
    for (const core::SystemDescriptor& s : world.GetSystems())
        if (s.name == "ParticleUpdate") found = s.phase == 1 && s.priority == 50;
    EXPECT_TRUE(found);
    for (uint32_t pool = 0; pool < 2; ++pool) {
        const EntityID e = world.CreateEntity();
        world.AddComponent<Transform>(e, Transform{});
        ParticleEmitterComponent c = FixedEmitter();
        c.poolIndex = pool;
        c.spawnRate = 120.0f;
        world.AddComponent<ParticleEmitterComponent>(e, c);
    }
    // At 120 per second a step spawns 2 particles, so three steps give 6 in each pool, below the
    // capacity of 8.
    for (int i = 0; i < 3; ++i) world.RunSystems(kStep);
    EXPECT_EQ(m.GetPool(0).aliveCount, 6u);
    EXPECT_EQ(m.GetPool(1).aliveCount, 6u);
}

// Twelve full pools of 4096 under 63 forces: about eight emitters spend a
// step's work, and the next step starts with the four that waited.
TEST(ParticleSystem, EmittersPastTheStepsWorkWaitTheirTurnAndAreReportedOnce) {
    test::CapturedLog log;
    core::World world;
    ParticleManager m;
    ParticleForceManager forces;
    ParticleForce still;
    // Zero strength leaves the motion alone, but each force still counts towards the step's work.
    still.strength = 0.0f;
    for (int i = 0; i < 63; ++i) forces.AddForce(still);
    particle_system::Register(world, m, &forces);
    for (uint32_t pool = 0; pool < 12; ++pool) {
        ParticleEmitterComponent c = FixedEmitter();
        c.poolIndex = m.CreatePool(4096);
        // The rate fills a pool on its emitter's first turn and the lifetime keeps it full, so a
        // living particle proves that the emitter has had a turn.
        c.spawnRate = 1e9f;
        c.lifetime = 1e9f;
        const EntityID e = world.CreateEntity();
        world.AddComponent<Transform>(e, Transform{});
        world.AddComponent<ParticleEmitterComponent>(e, c);
    }
    const auto turns = [&] {
        int n = 0;
        for (uint32_t pool = 0; pool < 12; ++pool) n += m.GetPool(pool).aliveCount > 0;
        return n;
    };
    world.RunSystems(kStep);
    EXPECT_EQ(turns(), 8);
    world.RunSystems(kStep);
    // Reaching 12 needs the second step to begin with the waiting emitters. Starting from the
    // first one again would serve the same eight and starve the rest.
    EXPECT_EQ(turns(), 12);
    for (int i = 0; i < 3; ++i) world.RunSystems(kStep);
    // All five steps exceed the limit, yet the message may appear once, or a heavy scene would
    // flood the log at every step.
    EXPECT_EQ(log.Count("ParticleUpdate: the emitters of one step need more than " +
                        std::to_string(particle_system::kMaxParticleStepWork) +
                        " particle updates; the rest wait for the next step"),
              1u)
        << log.Dump();
}

TEST(ParticleSystem, RandomRangeStaysInItsBounds) {
    for (int i = 0; i < 1000; ++i) {
        const float v = particle_system::RandomRange(2.0f, 3.0f);
        EXPECT_GE(v, 2.0f);
        EXPECT_LT(v, 3.0f);
        // With reversed bounds the value runs down from the first argument, so 3 can be reached
        // and 2 cannot.
        const float r = particle_system::RandomRange(3.0f, 2.0f);
        EXPECT_LE(r, 3.0f);
        EXPECT_GT(r, 2.0f);
    }
}

}  // namespace
