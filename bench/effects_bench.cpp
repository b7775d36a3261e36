// Effects benchmark: 100,000 CPU particles simulated in one fixed step, through
// the VFX emitter runtime (the "Sparks" step modules: gravity, drag, colour and
// size over life) and through "ParticleUpdate"'s emitter step, each against the
// same integration written as a plain loop, and as a share of the 16.7 ms step.

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "effects/ParticleManager.h"
#include "effects/ParticleSystem.h"
#include "effects/VFXAsset.h"
#include "effects/VFXSystemRuntime.h"
#include "world/Components.h"
#include "world/Transform.h"

using namespace zorv;

namespace {

// Times two particle update paths against StepPlain over separate, equally sized particle sets.
// Each benchmark fills its particles before the loop, then times one engine step and one plain
// step back to back in every iteration, so both see the same machine conditions. The summed
// seconds go to Report, which turns them into per-step figures. Lifetimes are set far beyond the
// simulated time, which keeps the workload constant from the first iteration to the last.
constexpr uint32_t kParticles = 100000;
// Two emitters hold 50,000 particles each, which fits under that ceiling.
constexpr uint32_t kEmitters = 2;  // one emitter's pool stops at the 65,536 ceiling
constexpr float kStep = 1.0f / 60.0f;
constexpr double kBudgetSeconds = 1.0 / 60.0;

// The Sparks modules by hand over a plain array: the baseline.
void StepPlain(std::vector<rhi::Particle>& particles, float dt) {
    for (rhi::Particle& p : particles) {
        if (!p.alive) continue;
        // A lifetime at or near zero counts as fully aged, which avoids dividing by zero. Age is
        // advanced at the end of the step, so t reflects the age before this step.
        const float t = p.lifetime > 0.0001f ? std::min(std::max(p.age / p.lifetime, 0.0f), 1.0f) : 1.0f;
        p.velocity.y += -6.0f * dt;
        // The drag factor is clamped to 0..1 so a large dt cannot reverse the velocity; at 1/60 s
        // it is about 0.9917. Velocity is finished before the position uses it.
        p.velocity *= std::min(std::max(1.0f - 0.5f * dt, 0.0f), 1.0f);
        p.color = glm::vec4(1.0f, 0.85f, 0.25f, 1.0f) + (glm::vec4(1.0f, 0.2f, 0.1f, 0.0f) - glm::vec4(1.0f, 0.85f, 0.25f, 1.0f)) * t;
        p.size = 0.25f + (0.0f - 0.25f) * t;
        p.position += p.velocity * dt;
        p.age += dt;
        if (p.age >= p.lifetime) p.alive = false;
    }
}

std::vector<rhi::Particle> PlainParticles() {
    std::vector<rhi::Particle> particles(kParticles);
    for (uint32_t i = 0; i < kParticles; ++i) {
        particles[i].alive = true;
        // 300 steps add about 5 s of age, so no particle reaches this lifetime and the alive test
        // never shortens the loop.
        particles[i].lifetime = 1e9f;
        // Spreads x over -3..3 and z over -2..2; particle 9 gets x = -1 and z = 2.
        particles[i].velocity = {static_cast<float>(i % 7) - 3.0f, 3.0f, static_cast<float>(i % 5) - 2.0f};
    }
    return particles;
}

// Takes total seconds over all iterations. With 300 iterations and 0.5 s in total, ours_ms is
// about 1.67 and budget_share is 0.1.
void Report(benchmark::State& state, double oursSeconds, double plainSeconds) {
    const double n = static_cast<double>(state.iterations());
    state.counters["particles"] = kParticles;
    state.counters["ours_ms"] = oursSeconds / n * 1e3;
    state.counters["plain_cpp_ms"] = plainSeconds / n * 1e3;
    state.counters["ours_over_plain"] = plainSeconds > 0.0 ? oursSeconds / plainSeconds : 0.0;
    state.counters["budget_share"] = oursSeconds / n / kBudgetSeconds;
}

void BM_VFXParticlesPerFixedStep(benchmark::State& state) {
    rhi::VFXSystemAsset system = rhi::MakeDefaultVFXSystem();
    rhi::VFXEmitterDef sparks = system.emitters[0];
    sparks.maxParticles = kParticles / kEmitters;
    // The burst equals the pool size and the spawn rate is zero, so the count is meant to stay
    // fixed after the first update.
    sparks.spawnBurst = static_cast<float>(kParticles / kEmitters);
    sparks.spawnRate = 0.0f;
    sparks.defaultLifetime = 1e9f;
    system.emitters.assign(kEmitters, sparks);
    rhi::ParticleManager manager;
    rhi::VFXSystemRuntime runtime;
    runtime.Bind(&system, &manager);
    // Runs before the loop so that spawning stays out of the timed steps.
    runtime.Update(kStep, {0, 0, 0});  // fires the bursts
    std::vector<rhi::Particle> plain = PlainParticles();

    double ours = 0.0, base = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        runtime.Update(kStep, {0, 0, 0});
        // One timestamp ends the engine's span and starts the baseline's.
        auto t1 = std::chrono::steady_clock::now();
        StepPlain(plain, kStep);
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        base += std::chrono::duration<double>(t2 - t1).count();
    }
    // A lower count would mean the engine moved fewer particles than the plain loop, making the
    // ratio meaningless.
    if (runtime.GetAliveCount() != kParticles) state.SkipWithError("the pools did not hold every particle");
    Report(state, ours, base);
}
BENCHMARK(BM_VFXParticlesPerFixedStep)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_ParticleUpdatePerFixedStep(benchmark::State& state) {
    rhi::ParticleManager manager;
    manager.CreatePool(kParticles);
    rhi::ParticlePool& pool = manager.GetPool(0);
    for (rhi::Particle& p : pool.particles) {
        p.alive = true;
        p.lifetime = 1e9f;
    }
    // The loop above marks particles alive directly, so the pool's count has to be set by hand to
    // agree.
    pool.aliveCount = kParticles;
    ParticleEmitterComponent emitter;
    emitter.spawnRate = 0.0f;
    // Same downward acceleration as StepPlain applies.
    emitter.gravity = -6.0f;
    const Transform transform;
    std::vector<rhi::Particle> plain = PlainParticles();

    double ours = 0.0, base = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        rhi::particle_system::UpdateEmitter(manager, kStep, nullptr, {}, transform, emitter);
        auto t1 = std::chrono::steady_clock::now();
        StepPlain(plain, kStep);
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        base += std::chrono::duration<double>(t2 - t1).count();
    }
    Report(state, ours, base);
}
BENCHMARK(BM_ParticleUpdatePerFixedStep)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
