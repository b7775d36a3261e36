/*
 * Runs the particle simulation as a world system: a step walks the emitters, and each active one
 * spawns into its pool, then ages, moves and fades the particles there. The step counts its work
 * and starts no more emitters once the budget is spent; StepState remembers where to resume.
 * Emitters are tied to pools by index alone, and an index with no pool is skipped.
 */
#include "effects/ParticleSystem.h"

#include <memory>
#include <random>

#include "core/Log.h"
#include "effects/ParticleForce.h"
#include "effects/ParticleManager.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::rhi::particle_system {

namespace {

// Where the next step starts, counted in the world's order of emitters.
struct StepState {
    size_t next = 0;
    bool reported = false;
};

void Step(core::World& world, ParticleManager& manager, ParticleForceManager* forces, float dt, StepState& state) {
    const uint64_t perParticle = 1 + (forces ? forces->forces.size() : 0);
    uint64_t work = 0;
    const size_t start = state.next;
    // Stays 0 unless an emitter has to wait, so a step that finishes lets the next one begin at
    // the first emitter.
    state.next = 0;
    bool waited = false;
    // Emitters from `start` to the end, then from the first up to `start`
    // (all of them, when fewer are left than `start`).
    for (const bool wrapped : {false, true}) {
        size_t index = 0;
        world.Each<Transform, ParticleEmitterComponent>([&](EntityID e, Transform& t, ParticleEmitterComponent& c) {
            const size_t at = index++;
            // The first pass takes the emitters from start on, the second those before it: start 3
            // of 5 gives 3, 4, 0, 1, 2. Once an emitter has to wait, the rest of both passes does
            // nothing.
            if (waited || (at < start) != wrapped) return;
            // Tested before the update, with work at 0 for the first emitter, so a step makes
            // progress even if one pool exceeds the budget.
            if (work >= kMaxParticleStepWork) {
                state.next = at;
                waited = true;
                return;
            }
            UpdateEmitter(manager, dt, forces, e, t, c);
            if (c.poolIndex < manager.PoolCount()) {
                const ParticlePool& pool = manager.GetPool(c.poolIndex);
                // For 1000 slots, 400 alive particles and 2 forces this adds 1000 + 400 * 3 =
                // 2200.
                work += pool.particles.size() + pool.aliveCount * perParticle;
            }
        });
    }
    if (waited && !state.reported) {
        state.reported = true;
        core::Log<"Rendering">(core::LogLevel::Warning,
                               "ParticleUpdate: the emitters of one step need more than {} particle updates; the "
                               "rest wait for the next step",
                               kMaxParticleStepWork);
    }
}

}  // namespace

void Register(core::World& world, ParticleManager& manager, ParticleForceManager* forces) {
    core::SystemDescriptor system;
    system.name = "ParticleUpdate";
    system.phase = 1;
    system.priority = 50;
    ParticleManager* m = &manager;
    // Shared, so that copies of the update function keep one resume point.
    auto state = std::make_shared<StepState>();
    system.update = [m, forces, state](core::World& w, double step) {
        Step(w, *m, forces, static_cast<float>(step), *state);
    };
    world.AddSystem(std::move(system));
    core::Log<"Rendering">(core::LogLevel::Info, "Particle system registered");
}

void UpdateEmitter(ParticleManager& manager, float dt, ParticleForceManager* forces, EntityID,
                   const Transform& transform, const ParticleEmitterComponent& emitter) {
    if (!emitter.active || emitter.poolIndex >= manager.PoolCount()) return;
    ParticlePool& pool = manager.GetPool(emitter.poolIndex);

    // The fraction carries over: a spawn rate of 30 at dt 1/60 adds 0.5, which makes one spawn
    // every second step.
    pool.spawnAccumulator += dt * emitter.spawnRate;
    while (pool.spawnAccumulator >= 1.0f) {
        pool.spawnAccumulator -= 1.0f;
        const uint32_t slot = pool.FindFreeSlot();
        if (slot == kNoParticleSlot) break;
        Particle& p = pool.particles[slot];
        p.alive = true;
        p.age = 0.0f;
        p.lifetime = emitter.lifetime;
        p.position = transform.position;
        p.velocity.z = RandomRange(emitter.velocityMin.z, emitter.velocityMax.z);
        p.velocity.y = RandomRange(emitter.velocityMin.y, emitter.velocityMax.y);
        p.velocity.x = RandomRange(emitter.velocityMin.x, emitter.velocityMax.x);
        p.color = emitter.colorStart;
        p.size = emitter.sizeStart;
        p.rotation = RandomRange(0.0f, 6.283f);
        ++pool.aliveCount;
    }

    uint32_t count = 0;
    // Spawning above used the old list; this walk makes the next one, including the slots that die
    // now.
    pool.BeginFreeList();
    for (uint32_t slot = 0; slot < pool.particles.size(); ++slot) {
        Particle& p = pool.particles[slot];
        if (!p.alive) {
            pool.NoteFreeSlot(slot);
            continue;
        }
        p.age += dt;
        // Tested before the division below, so a lifetime of zero ends here and t stays under 1.
        if (p.lifetime <= p.age) {
            p.alive = false;
            pool.NoteFreeSlot(slot);
            continue;
        }
        p.velocity.y += dt * emitter.gravity;
        p.velocity *= 1.0f - dt * emitter.drag;
        if (forces) forces->ApplyAll(p, dt);
        p.position += p.velocity * dt;
        const float t = p.age / p.lifetime;
        p.color = emitter.colorStart * (1.0f - t) + emitter.colorEnd * t;
        p.size = (1.0f - t) * emitter.sizeStart + t * emitter.sizeEnd;
        ++count;
    }
    pool.aliveCount = count;
}

float RandomRange(float a, float b) {
    thread_local std::mt19937 generator{std::random_device{}()};
    const uint32_t u = generator();
    // The top 24 bits fit a float exactly and the constant is 2^-24, so the factor runs from 0 to
    // just below 1.
    return a + (b - a) * (static_cast<float>(u >> 8) * 5.9604645e-8f);
}

}  // namespace zorv::rhi::particle_system
