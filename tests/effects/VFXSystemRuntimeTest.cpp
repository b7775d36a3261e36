// The emitter runtime: spawn credit and bursts, module steps against hand
// computation, collisions, child spawns, inheritance, ribbon trails, and pools
// that grow as spawns need them within a memory budget.

#include <gtest/gtest.h>

#include "effects/ParticleManager.h"
#include "effects/VFXAsset.h"
#include "effects/VFXMemoryBudget.h"
#include "effects/VFXSystemRuntime.h"

namespace {

using namespace zorv::rhi;

constexpr float kStep = 1.0f / 60.0f;

VFXModule Module(uint8_t type) {
    VFXModule m;
    m.type = type;
    return m;
}

// A fixture holding one system and a bound runtime with its own manager.
struct Bound {
    VFXSystemAsset system;
    ParticleManager particles;
    VFXSystemRuntime runtime;
    explicit Bound(VFXSystemAsset s) : system(std::move(s)) { runtime.Bind(&system, &particles); }
    const ParticlePool& Pool(uint32_t emitter) const {
        return particles.GetPool(runtime.GetEmitterPoolIndex(emitter));
    }
};

VFXEmitterDef Emitter(float rate, float burst = 0.0f, uint32_t capacity = 64) {
    VFXEmitterDef e;
    e.spawnRate = rate;
    e.spawnBurst = burst;
    e.maxParticles = capacity;
    return e;
}

TEST(VFXSystemRuntime, DefaultSystemSpawnsThirtyPerSecond) {
    Bound b(MakeDefaultVFXSystem());
    b.runtime.Update(kStep, {0, 0, 0});
    EXPECT_EQ(b.runtime.GetAliveCount(), 0u);
    b.runtime.Update(kStep, {0, 0, 0});
    EXPECT_EQ(b.runtime.GetAliveCount(), 1u);
    for (int i = 0; i < 240; ++i) b.runtime.Update(kStep, {0, 0, 0});
    EXPECT_NEAR(static_cast<int>(b.runtime.GetAliveCount()), 45, 1);
    EXPECT_NEAR(b.runtime.elapsed, 242 * kStep, 1e-3f);
}

TEST(VFXSystemRuntime, Bursts) {
    struct Case {
        float burst;
        uint32_t capacity;
        uint32_t alive;
        bool fired;
    };
    for (const Case& k : {Case{2.9f, 64, 2, true}, Case{0.5f, 64, 0, true}, Case{0.0f, 64, 0, false},
                          Case{10.0f, 4, 4, true}}) {
        VFXSystemAsset s;
        s.emitters.push_back(Emitter(0.0f, k.burst, k.capacity));
        Bound b(std::move(s));
        b.runtime.Update(kStep, {0, 0, 0});
        b.runtime.Update(kStep, {0, 0, 0});
        EXPECT_EQ(b.runtime.GetAliveCount(), k.alive) << k.burst;
        EXPECT_EQ(b.runtime.emitterStates[0].burstFired, k.fired) << k.burst;
    }
    VFXSystemAsset s;
    s.emitters.push_back(Emitter(120.0f, 10.0f, 4));
    Bound full(std::move(s));
    full.runtime.Update(kStep, {0, 0, 0});
    EXPECT_EQ(full.runtime.GetAliveCount(), 4u);
    // The rate found the pool full: one unit taken, the rest kept.
    EXPECT_NEAR(full.runtime.emitterStates[0].spawnAccumulator, 1.0f, 1e-5f);
}

TEST(VFXSystemRuntime, ModulesStepAgainstHandComputation) {
    VFXSystemAsset s;
    VFXEmitterDef e = Emitter(0.0f, 1.0f);
    e.defaultLifetime = 1.0f;
    VFXModule v = Module(VFXModuleType::InitialVelocity);
    v.vecA = v.vecB = {0.0f, 4.0f, 2.0f};
    VFXModule g = Module(VFXModuleType::Gravity);
    g.scalarA = -8.0f;
    VFXModule d = Module(VFXModuleType::Drag);
    d.scalarA = 1.0f;
    VFXModule size = Module(VFXModuleType::SizeOverLife);
    size.scalarA = 1.0f;
    size.scalarB = 0.0f;
    VFXModule spin = Module(VFXModuleType::RotationOverLife);
    spin.scalarA = 2.0f;
    e.modules = {v, g, d, size, spin};
    s.emitters.push_back(e);
    Bound b(std::move(s));
    const Particle& p = b.Pool(0).particles[0];
    glm::vec3 vel{0.0f, 4.0f, 2.0f}, pos{1.0f, 0.0f, 0.0f};
    const float sizes[] = {1.0f, 0.75f, 0.5f, 0.25f};
    for (int step = 0; step < 4; ++step) {
        b.runtime.Update(0.25f, {1.0f, 0.0f, 0.0f});
        vel.y += -8.0f * 0.25f;
        vel *= 0.75f;
        pos += vel * 0.25f;
        ASSERT_EQ(p.alive, step < 3) << step;
        EXPECT_FLOAT_EQ(p.size, sizes[step]) << step;
        EXPECT_NEAR(p.position.y, pos.y, 1e-5f) << step;
        EXPECT_NEAR(p.position.z, pos.z, 1e-5f) << step;
        EXPECT_FLOAT_EQ(p.rotation, 0.5f * static_cast<float>(step + 1)) << step;
    }
    EXPECT_EQ(b.runtime.GetAliveCount(), 0u);
}

TEST(VFXSystemRuntime, SameStepsGiveSameParticlesAndResetDoesNotRepeat) {
    const VFXSystemAsset def = MakeDefaultVFXSystem();
    Bound a(def), b(def);
    for (int i = 0; i < 30; ++i) {
        a.runtime.Update(kStep, {1, 2, 3});
        b.runtime.Update(kStep, {1, 2, 3});
    }
    const Particle first = a.Pool(0).particles[0];
    for (size_t i = 0; i < a.Pool(0).particles.size(); ++i)
        EXPECT_EQ(a.Pool(0).particles[i].position, b.Pool(0).particles[i].position) << i;
    a.runtime.Reset();
    EXPECT_EQ(a.runtime.GetAliveCount(), 0u);
    EXPECT_EQ(a.runtime.elapsed, 0.0f);
    for (int i = 0; i < 30; ++i) a.runtime.Update(kStep, {1, 2, 3});
    EXPECT_NE(a.Pool(0).particles[0].velocity, first.velocity);
}

TEST(VFXSystemRuntime, PausedUpdateChangesNothing) {
    Bound b(MakeDefaultVFXSystem());
    for (int i = 0; i < 10; ++i) b.runtime.Update(kStep, {0, 0, 0});
    b.runtime.paused = true;
    const float elapsed = b.runtime.elapsed;
    const float credit = b.runtime.emitterStates[0].spawnAccumulator;
    const Particle p = b.Pool(0).particles[0];
    b.runtime.Update(kStep, {0, 0, 0});
    EXPECT_EQ(b.runtime.elapsed, elapsed);
    EXPECT_EQ(b.runtime.emitterStates[0].spawnAccumulator, credit);
    EXPECT_EQ(b.Pool(0).particles[0].position, p.position);
    VFXSystemRuntime unbound;
    unbound.Update(kStep, {0, 0, 0});
    EXPECT_EQ(unbound.GetAliveCount(), 0u);
    EXPECT_TRUE(unbound.GetTrail(0, 0).empty());
}

TEST(VFXSystemRuntime, InitialPositionBoxWithEqualCornersDrawsNothing) {
    VFXSystemAsset s;
    VFXEmitterDef e = Emitter(0.0f, 3.0f);
    VFXModule m = Module(VFXModuleType::InitialPosition);
    m.vecA = m.vecB = {0.0f, 2.0f, 0.0f};
    e.modules = {m};
    s.emitters.push_back(e);
    Bound b(std::move(s));
    const std::mt19937 before = b.runtime.rng;
    b.runtime.Update(0.0f, {5, 0, 0});
    EXPECT_EQ(b.Pool(0).particles[2].position, glm::vec3(5, 2, 0));
    EXPECT_TRUE(b.runtime.rng == before);
}

// Emitter 0 drops one particle onto the plane y = 0; its death and collision
// modules feed emitter 1.
VFXSystemAsset FallingParent(int32_t deathTarget, float children, glm::vec3 inherit) {
    VFXSystemAsset s;
    VFXEmitterDef parent = Emitter(0.0f, 1.0f);
    VFXModule v = Module(VFXModuleType::InitialVelocity);
    v.vecA = v.vecB = {2.0f, -1.0f, 0.0f};
    VFXModule c = Module(VFXModuleType::InitialColor);
    c.colorA = {1.0f, 0.0f, 0.0f, 1.0f};
    VFXModule plane = Module(VFXModuleType::CollideWithPlane);
    plane.scalarA = 0.0f;
    plane.scalarB = 0.0f;
    VFXModule onDeath = Module(VFXModuleType::SpawnOnDeath);
    onDeath.intA = deathTarget;
    onDeath.scalarA = children;
    onDeath.vecA = inherit;
    VFXModule onHit = Module(VFXModuleType::SpawnOnCollision);
    onHit.intA = 1;
    onHit.scalarA = 1.0f;
    parent.modules = {v, c, plane, onDeath, onHit};
    s.emitters.push_back(parent);
    VFXEmitterDef child = Emitter(0.0f);
    VFXModule cv = Module(VFXModuleType::InitialVelocity);
    cv.vecA = cv.vecB = {0.0f, 1.0f, 0.0f};
    VFXModule cc = Module(VFXModuleType::InitialColor);
    cc.colorA = {0.0f, 0.0f, 1.0f, 1.0f};
    child.modules = {cv, cc};
    s.emitters.push_back(child);
    return s;
}

TEST(VFXSystemRuntime, DeathAndCollisionSpawnChildrenAtTheParent) {
    Bound b(FallingParent(1, 3.0f, {0.5f, 1.0f, 0.0f}));
    b.runtime.Update(0.5f, {0.0f, 0.7f, 0.0f});
    EXPECT_EQ(b.runtime.GetEmitterAliveCount(0), 1u);
    b.runtime.Update(0.5f, {0.0f, 0.7f, 0.0f});
    // Fell below the plane: dead, one collision child and three death children.
    EXPECT_EQ(b.runtime.GetEmitterAliveCount(0), 0u);
    ASSERT_EQ(b.runtime.GetEmitterAliveCount(1), 4u);
    const ParticlePool& children = b.Pool(1);
    const glm::vec3 last{2.0f, 0.7f - 1.0f, 0.0f};
    // The collision child takes no inheritance (its module's vecA is zero).
    EXPECT_EQ(children.particles[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(children.particles[0].velocity, glm::vec3(0, 1, 0));
    for (int i = 1; i < 4; ++i) {
        const Particle& c = children.particles[i];
        EXPECT_NEAR(c.position.x, last.x, 1e-5f);
        EXPECT_NEAR(c.position.y, last.y, 1e-5f);
        EXPECT_EQ(c.color, glm::vec4(0.5f, 0.0f, 0.5f, 1.0f));
        EXPECT_EQ(c.velocity, glm::vec3(2.0f, 0.0f, 0.0f));
        EXPECT_EQ(c.age, 0.0f) << "children first move in the next update";
    }
}

TEST(VFXSystemRuntime, RequestsNeverFeedTheirOwnEmitterOrAMissingOne) {
    for (int32_t target : {0, -1, 2, 99}) {
        Bound b(FallingParent(target, 3.0f, {0, 0, 0}));
        b.runtime.Update(0.5f, {0.0f, 0.7f, 0.0f});
        b.runtime.Update(0.5f, {0.0f, 0.7f, 0.0f});
        EXPECT_EQ(b.runtime.GetEmitterAliveCount(0), 0u) << target;
        EXPECT_EQ(b.runtime.GetEmitterAliveCount(1), 1u) << "only the collision child, target " << target;
    }
    Bound none(FallingParent(1, 0.0f, {0, 0, 0}));
    none.runtime.Update(0.5f, {0.0f, 0.7f, 0.0f});
    none.runtime.Update(0.5f, {0.0f, 0.7f, 0.0f});
    EXPECT_EQ(none.runtime.GetEmitterAliveCount(1), 1u);
}

TEST(VFXSystemRuntime, RibbonTrailsKeepTheirClampedLength) {
    struct Case {
        uint32_t length;
        size_t kept;
    };
    for (const Case& k : {Case{0, 1}, Case{3, 3}, Case{100, 64}}) {
        VFXSystemAsset s;
        VFXEmitterDef e = Emitter(0.0f, 1.0f, 2);
        e.defaultLifetime = 100.0f;
        e.renderer = VFXRendererType::Ribbon;
        e.ribbonTrailLength = k.length;
        VFXModule v = Module(VFXModuleType::InitialVelocity);
        v.vecA = v.vecB = {1.0f, 0.0f, 0.0f};
        e.modules = {v};
        s.emitters.push_back(e);
        Bound b(std::move(s));
        for (int i = 0; i < 80; ++i) b.runtime.Update(1.0f, {0, 0, 0});
        const std::vector<glm::vec3>& trail = b.runtime.GetTrail(0, 0);
        ASSERT_EQ(trail.size(), k.kept) << k.length;
        // Oldest first, newest at the particle.
        EXPECT_EQ(trail.back(), glm::vec3(80.0f, 0, 0));
        EXPECT_EQ(trail.front(), glm::vec3(static_cast<float>(81 - k.kept), 0, 0));
        EXPECT_TRUE(b.runtime.GetTrail(0, 1).empty());
        EXPECT_TRUE(b.runtime.GetTrail(0, 2).empty());
        b.runtime.Reset();
        EXPECT_TRUE(b.runtime.GetTrail(0, 0).empty());
    }
}

TEST(VFXSystemRuntime, CollideWithSphereBounces) {
    VFXSystemAsset s;
    VFXEmitterDef e = Emitter(0.0f, 1.0f);
    VFXModule v = Module(VFXModuleType::InitialVelocity);
    v.vecA = v.vecB = {0.0f, -2.0f, 0.0f};
    VFXModule sphere = Module(VFXModuleType::CollideWithSphere);
    sphere.vecA = {0, 0, 0};
    sphere.scalarA = 1.0f;
    sphere.scalarB = 0.5f;
    e.modules = {v, sphere};
    s.emitters.push_back(e);
    Bound b(std::move(s));
    b.runtime.Update(0.25f, {0.0f, 1.2f, 0.0f});
    const Particle& p = b.Pool(0).particles[0];
    EXPECT_TRUE(p.collidedThisFrame);
    EXPECT_NEAR(p.position.y, 1.0f, 1e-6f);
    EXPECT_NEAR(p.velocity.y, 1.0f, 1e-6f);
    EXPECT_TRUE(p.alive);
}

// Every limit at once: the largest pool, a spawn rate far beyond it and
// particles that die in their first step. Each step spawns exactly the free
// slots, and each death asks for a child that only the free slots can hold.
TEST(VFXSystemRuntime, SpawnsOfAStepAreBoundedByTheFreeSlots) {
    VFXSystemAsset s;
    s.emitters.push_back(Emitter(1e9f, 0.0f, kMaxVFXEmitterParticles));
    s.emitters[0].defaultLifetime = 0.01f;
    VFXModule onDeath = Module(VFXModuleType::SpawnOnDeath);
    onDeath.intA = 1;
    s.emitters[0].modules.push_back(onDeath);
    s.emitters.push_back(Emitter(0.0f, 0.0f, 1000));
    s.emitters[1].defaultLifetime = 1e9f;
    Bound b(std::move(s));
    b.runtime.Update(kStep, {0, 0, 0});
    EXPECT_EQ(b.runtime.GetEmitterAliveCount(0), 0u) << "born and ended in the same step";
    EXPECT_EQ(b.runtime.GetEmitterAliveCount(1), 1000u);
    for (int i = 0; i < 3; ++i) b.runtime.Update(kStep, {0, 0, 0});
    EXPECT_EQ(b.runtime.GetEmitterAliveCount(1), 1000u);
    size_t alive = 0;
    for (const Particle& p : b.Pool(1).particles) alive += p.alive ? 1 : 0;
    EXPECT_EQ(alive, 1000u);
    // The credit beyond the free slots is carried, not spent.
    EXPECT_GT(b.runtime.emitterStates[0].spawnAccumulator, 1e6f);
}

TEST(VFXSystemRuntime, BindClampsCodeBuiltCapacities) {
    VFXSystemAsset s;
    s.emitters.push_back(Emitter(0.0f, 0.0f, 0xFFFFFFFFu));
    Bound b(std::move(s));
    EXPECT_EQ(b.Pool(0).maxSlots, kMaxVFXEmitterParticles);
}

// A pool starts with its first 64 slots (all of a small emitter's) and doubles
// as spawns need more, up to the emitter's most; every slot is charged as it comes.
TEST(VFXSystemRuntime, PoolsGrowAsTheirSpawnsNeedSlots) {
    struct Case {
        uint32_t capacity;
        float burst;
        size_t slots;  // after the burst
    };
    for (const Case& c : {Case{24, 100.0f, 24}, Case{1000, 0.0f, 64}, Case{1000, 100.0f, 128}, Case{1000, 1e9f, 1000},
                          Case{0, 5.0f, 0}}) {
        VFXSystemAsset s;
        s.emitters.push_back(Emitter(0.0f, c.burst, c.capacity));
        s.emitters[0].defaultLifetime = 10.0f;
        VFXMemoryBudget memory;
        {
            ParticleManager particles;
            VFXSystemRuntime runtime;
            ASSERT_TRUE(runtime.Bind(&s, &particles, &memory));
            runtime.Update(kStep, {0, 0, 0});
            const ParticlePool& pool = particles.GetPool(runtime.GetEmitterPoolIndex(0));
            EXPECT_EQ(pool.particles.size(), c.slots) << c.capacity << " " << c.burst;
            EXPECT_EQ(pool.maxSlots, c.capacity);
            EXPECT_EQ(runtime.GetAliveCount(), std::min(c.capacity, static_cast<uint32_t>(c.burst)));
            const size_t grown = c.slots - std::min<size_t>(c.capacity, kFirstVFXPoolSlots);
            EXPECT_EQ(memory.Used(), VFXSystemRuntime::BindBytes(s) + grown * VFXSystemRuntime::SlotBytes(s.emitters[0]));
        }
        EXPECT_EQ(memory.Used(), 0u) << "a runtime gives its charge back";
    }
}

// A budget with room for 100 ribbon slots past the first: the emitter stops
// there, is noted for its owner to name, and the next emitter gets no more than
// its first slots. Binding again empties the old pools; a budget too small for
// the records refuses the bind.
TEST(VFXSystemRuntime, PoolsStopGrowingAtTheMemoryBudget) {
    VFXSystemAsset s;
    for (int i = 0; i < 2; ++i) {
        s.emitters.push_back(Emitter(0.0f, 1e9f, kMaxVFXEmitterParticles));
        s.emitters[i].defaultLifetime = 10.0f;
        s.emitters[i].renderer = VFXRendererType::Ribbon;
        s.emitters[i].ribbonTrailLength = 64;
    }
    const uint64_t slot = VFXSystemRuntime::SlotBytes(s.emitters[0]);
    VFXMemoryBudget memory(VFXSystemRuntime::BindBytes(s) + 100 * slot + slot / 2);
    {
        ParticleManager particles;
        VFXSystemRuntime runtime;
        ASSERT_TRUE(runtime.Bind(&s, &particles, &memory));
        for (int i = 0; i < 3; ++i) runtime.Update(kStep, {0, 0, 0});
        EXPECT_EQ(runtime.GetEmitterAliveCount(0), 164u);
        EXPECT_EQ(runtime.GetEmitterAliveCount(1), 64u);
        EXPECT_EQ(runtime.clippedEmitter, 0u);
        EXPECT_LE(memory.Used(), memory.Limit());
        // A trail holds exactly what its slot was charged for.
        ASSERT_EQ(runtime.trails[0].size(), 164u);
        EXPECT_EQ(runtime.trails[0][163].size(), 3u);
        EXPECT_EQ(runtime.trails[0][163].capacity(), 64u);

        ASSERT_TRUE(runtime.Bind(&s, &particles, &memory));
        EXPECT_TRUE(particles.GetPool(0).particles.empty());
        EXPECT_EQ(memory.Used(), VFXSystemRuntime::BindBytes(s));
        EXPECT_EQ(runtime.clippedEmitter, kNoVFXEmitter);
    }
    EXPECT_EQ(memory.Used(), 0u);

    VFXMemoryBudget tiny(VFXSystemRuntime::BindBytes(s) - 1);
    ParticleManager particles;
    VFXSystemRuntime runtime;
    EXPECT_FALSE(runtime.Bind(&s, &particles, &tiny));
    runtime.Update(kStep, {0, 0, 0});
    EXPECT_EQ(particles.PoolCount(), 0u);
    EXPECT_EQ(runtime.GetAliveCount(), 0u);
    EXPECT_EQ(tiny.Used(), 0u);
}

// Every particle of a full pool ends in its first step and asks each of two
// other emitters for a child: one step keeps 65,536 requests, whichever emitter they are for.
TEST(VFXSystemRuntime, ChildRequestsOfAStepAreBounded) {
    VFXSystemAsset s;
    s.emitters.push_back(Emitter(0.0f, 1e9f, kMaxVFXEmitterParticles));
    s.emitters[0].defaultLifetime = 0.01f;
    for (int32_t target : {1, 2}) {
        VFXModule onDeath = Module(VFXModuleType::SpawnOnDeath);
        onDeath.intA = target;
        s.emitters[0].modules.push_back(onDeath);
        s.emitters.push_back(Emitter(0.0f, 0.0f, kMaxVFXEmitterParticles));
        s.emitters.back().defaultLifetime = 1e9f;
    }
    Bound b(std::move(s));
    b.runtime.Update(kStep, {0, 0, 0});
    EXPECT_EQ(b.runtime.GetEmitterAliveCount(1), 32768u);
    EXPECT_EQ(b.runtime.GetEmitterAliveCount(2), 32768u);
}

}  // namespace
