/*
 * Runs one playing effect: it makes a particle pool for each emitter, spawns into the pools, moves
 * and ages the particles, and records ribbon trails. Bind must succeed with an asset and a manager
 * before updates do anything. Both Update overloads lead to Advance, which steps emitters one by
 * one through UpdateEmitter and only then spawns the children that collisions and deaths asked
 * for. The asset's emitters, emitterStates and trails share one index, and trails are further
 * indexed by pool slot. Slots are charged to the memory budget before they are allocated, and
 * rebinding or destruction returns the charge.
 */
#include "effects/VFXSystemRuntime.h"

#include <algorithm>
#include <cmath>

#include "effects/ParticleManager.h"
#include "effects/VFXAsset.h"
#include "effects/VFXMath.h"

namespace zorv::rhi {

namespace {

float RandomBetween(std::mt19937& rng, float lo, float hi) {
    // An empty or inverted range gives lo without a draw, so module settings change how far the
    // generator advances.
    if (lo >= hi) return lo;
    return lo + Rand01(rng) * (hi - lo);
}

glm::vec3 RandomInBox(std::mt19937& rng, const glm::vec3& a, const glm::vec3& b) {
    const float x = RandomBetween(rng, a.x, b.x);
    const float y = RandomBetween(rng, a.y, b.y);
    const float z = RandomBetween(rng, a.z, b.z);
    return {x, y, z};
}

const std::vector<glm::vec3>& EmptyTrail() {
    static const std::vector<glm::vec3> empty;
    return empty;
}

}  // namespace

VFXSystemRuntime::~VFXSystemRuntime() { GiveBack(); }

// Zeroing the charge makes a second call return nothing. The destructor uses `memory` too, so a
// budget passed to Bind has to outlive this runtime.
void VFXSystemRuntime::GiveBack() {
    memory->Give(chargedBytes);
    chargedBytes = 0;
}

// A ribbon slot pays for its full trail at once, although the trail fills point by point;
// UpdateEmitter later reserves that same length. A length of 0 counts as 1.
uint64_t VFXSystemRuntime::SlotBytes(const VFXEmitterDef& e) {
    uint64_t bytes = sizeof(Particle) + sizeof(uint32_t);
    if (e.renderer == VFXRendererType::Ribbon)
        bytes += sizeof(std::vector<glm::vec3>) +
                 std::clamp<uint32_t>(e.ribbonTrailLength, 1u, kMaxVFXTrailPoints) * sizeof(glm::vec3);
    return bytes;
}

namespace {

// Assets built in code never passed the reader's ceiling.
uint32_t Capacity(const VFXEmitterDef& e) { return std::min(e.maxParticles, kMaxVFXEmitterParticles); }

uint32_t FirstSlots(const VFXEmitterDef& e) { return std::min(Capacity(e), kFirstVFXPoolSlots); }

}  // namespace

// Has to match what Bind allocates: both take the slot count from FirstSlots, and a new allocation
// there needs its bytes added here.
uint64_t VFXSystemRuntime::BindBytes(const VFXSystemAsset& system) {
    uint64_t bytes = sizeof(VFXSystemRuntime) + sizeof(ParticleManager);
    for (const VFXEmitterDef& e : system.emitters)
        bytes += sizeof(ParticlePool) + sizeof(VFXEmitterState) + sizeof(std::vector<std::vector<glm::vec3>>) +
                 FirstSlots(e) * SlotBytes(e);
    return bytes;
}

bool VFXSystemRuntime::Bind(const VFXSystemAsset* system, ParticleManager* manager, VFXMemoryBudget* budget) {
    // The earlier bind's pools: emptied when they stay in the manager bound now,
    // left to their owner otherwise; either way their charge goes back.
    if (particleManager && particleManager == manager) {
        for (const VFXEmitterState& s : emitterStates)
            if (s.poolIndex < manager->PoolCount()) manager->GetPool(s.poolIndex).Release();
    }
    // Runs before `memory` is switched, so the charge returns to the budget it came from, and
    // before Take, so a rebind can reuse those bytes.
    GiveBack();
    memory = budget ? budget : &ownMemory;
    asset = system;
    particleManager = manager;
    emitterStates.clear();
    trails.clear();
    elapsed = 0.0f;
    nextEmitter = 0;
    clippedEmitter = kNoVFXEmitter;
    clipReported = false;
    if (!asset || !particleManager) return true;
    const uint64_t bytes = BindBytes(*asset);
    if (!memory->Take(bytes)) {
        // With no asset, Advance returns early, so a refused effect stays idle instead of running
        // without pools.
        asset = nullptr;
        return false;
    }
    chargedBytes = bytes;
    trails.resize(asset->emitters.size());
    for (size_t i = 0; i < asset->emitters.size(); ++i) {
        const VFXEmitterDef& e = asset->emitters[i];
        const uint32_t pool = particleManager->CreateGrowingPool(Capacity(e));
        particleManager->GetPool(pool).Grow(FirstSlots(e));
        if (e.renderer == VFXRendererType::Ribbon) trails[i].resize(FirstSlots(e));
        emitterStates.push_back({pool, 0.0f, false});
    }
    return true;
}

bool VFXSystemRuntime::GrowPool(size_t i) {
    const VFXEmitterDef& E = asset->emitters[i];
    ParticlePool& P = particleManager->GetPool(emitterStates[i].poolIndex);
    const uint32_t have = static_cast<uint32_t>(P.particles.size());
    if (have >= P.maxSlots) return false;
    // Doubling: a slot is moved a few times at most, however far the pool grows.
    const uint32_t want = std::min(P.maxSlots, std::max(2 * have, kFirstVFXPoolSlots)) - have;
    const uint64_t unit = SlotBytes(E);
    // The budget may grant fewer slots than wanted; the pool then grows by just those. Only a
    // grant of zero marks an emitter as clipped.
    const uint32_t got = static_cast<uint32_t>(memory->TakeUnits(want, unit));
    if (got == 0) {
        if (clippedEmitter == kNoVFXEmitter) clippedEmitter = static_cast<uint32_t>(i);
        return false;
    }
    chargedBytes += got * unit;
    P.Grow(have + got);
    if (E.renderer == VFXRendererType::Ribbon) {
        // Calling reserve before resize asks for this exact count; resize alone may allocate extra
        // capacity that was never charged.
        trails[i].reserve(have + got);
        trails[i].resize(have + got);
    }
    return true;
}

// Growth is tried only when no slot is free. Growing can move the particles, so take Particle
// references after this call, not before.
uint32_t VFXSystemRuntime::TakeSlot(size_t i) {
    ParticlePool& P = particleManager->GetPool(emitterStates[i].poolIndex);
    const uint32_t slot = P.FindFreeSlot();
    if (slot != kNoParticleSlot || !GrowPool(i)) return slot;
    return P.FindFreeSlot();
}

void VFXSystemRuntime::Update(float dt, const glm::vec3& origin) { (void)Advance(dt, origin, nullptr); }

bool VFXSystemRuntime::Update(float dt, const glm::vec3& origin, VFXStepWork& work) {
    return Advance(dt, origin, &work);
}

bool VFXSystemRuntime::Advance(float dt, const glm::vec3& origin, VFXStepWork* work) {
    if (!asset || !particleManager || paused) return true;
    elapsed += dt;
    std::vector<VFXSpawnRequest> requests;
    // Children asked of each emitter this step: past its capacity a request
    // could spawn nothing, so it is not kept (deaths x spawn modules is unbounded).
    std::vector<uint64_t> requested(emitterStates.size(), 0);
    const size_t emitterCount = std::min(asset->emitters.size(), emitterStates.size());
    const size_t start = work && nextEmitter < emitterCount ? nextEmitter : 0;
    nextEmitter = 0;
    bool everyEmitter = true;
    for (size_t k = 0; k < emitterCount; ++k) {
        const size_t i = (start + k) % emitterCount;
        // The k > 0 test lets one emitter run even with no work left, so the effect cannot stall.
        // With 3 emitters and start 2 the order is 2, 0, 1; if work runs out after 2, the next
        // limited call begins at 0.
        if (work && k > 0 && work->left == 0) {
            nextEmitter = static_cast<uint32_t>(i);
            everyEmitter = false;
            break;
        }
        const uint64_t cost = UpdateEmitter(i, dt, origin, requests, requested);
        if (work) work->left -= std::min(work->left, cost);
    }

    uint64_t cost = 0;
    // Children wait until the emitters are done, so they are not moved or aged before the next
    // step, whichever emitter comes first.
    for (const VFXSpawnRequest& r : requests) {
        if (r.emitterIndex >= emitterStates.size()) continue;
        const VFXEmitterDef& E = asset->emitters[r.emitterIndex];
        ParticlePool& P = particleManager->GetPool(emitterStates[r.emitterIndex].poolIndex);
        // inherit.x is the share of the parent's colour: 0.25 mixes a quarter of it with three
        // quarters of the child's own. inherit.y scales the parent's velocity and is not clamped.
        const float k = std::clamp(r.inherit.x, 0.0f, 1.0f);
        const float v = r.inherit.y;
        for (int32_t c = 0; c < r.count; ++c) {
            const uint32_t slot = TakeSlot(r.emitterIndex);
            if (slot == kNoParticleSlot) break;
            Particle& p = P.particles[slot];
            SpawnVFXParticle(*this, E, p, r.position);
            // Blended after SpawnVFXParticle, whose defaults and modules would overwrite anything
            // inherited earlier.
            if (k > 0.0f) p.color = (1.0f - k) * p.color + k * r.color;
            if (v != 0.0f) p.velocity += v * r.velocity;
            if (E.renderer == VFXRendererType::Ribbon && slot < trails[r.emitterIndex].size())
                trails[r.emitterIndex][slot].clear();
            ++P.aliveCount;
            cost += 1 + E.modules.size();
        }
    }
    if (work) work->left -= std::min(work->left, cost);
    return everyEmitter;
}

// Spawns first and walks the pool afterwards, so new particles are already moved and aged in this
// step. The return value is the work done: 100 slots with 10 updates, no spawns and 4 modules cost
// 100 + 10 * 5 = 150.
uint64_t VFXSystemRuntime::UpdateEmitter(size_t i, float dt, const glm::vec3& origin,
                                         std::vector<VFXSpawnRequest>& requests, std::vector<uint64_t>& requested) {
    const VFXEmitterDef& E = asset->emitters[i];
    VFXEmitterState& S = emitterStates[i];
    ParticlePool& P = particleManager->GetPool(S.poolIndex);
    const uint32_t L = std::clamp<uint32_t>(E.ribbonTrailLength, 1u, kMaxVFXTrailPoints);
    const bool ribbon = E.renderer == VFXRendererType::Ribbon;
    uint64_t particles = 0;

    auto spawnOne = [&]() {
        const uint32_t slot = TakeSlot(i);
        if (slot == kNoParticleSlot) return false;
        SpawnVFXParticle(*this, E, P.particles[slot], origin);
        // A reused slot still holds the dead particle's trail; left there, the ribbon would join
        // the old path to the new particle.
        if (ribbon && slot < trails[i].size()) trails[i][slot].clear();
        ++P.aliveCount;
        ++particles;
        return true;
    };

    if (!S.burstFired && E.spawnBurst > 0.0f) {
        const double n = std::min<double>(E.spawnBurst, 1e9);
        for (int64_t k = 0; k < static_cast<int64_t>(n); ++k)
            if (!spawnOne()) break;
        // Set even when the pool filled up early, so the rest of a cut burst is dropped.
        S.burstFired = true;
    }
    // Carries fractions between steps: from 0, a rate of 50 with dt 0.05 adds 2.5, spawning two
    // and keeping 0.5.
    S.spawnAccumulator += dt * E.spawnRate;
    while (S.spawnAccumulator >= 1.0f) {
        S.spawnAccumulator -= 1.0f;
        if (!spawnOne()) break;
    }

    auto request = [&](const VFXModule& m, const Particle& p) {
        const int32_t target = m.intA;
        if (target < 0 || static_cast<size_t>(target) >= asset->emitters.size() || static_cast<size_t>(target) == i)
            return;
        // Bounded before the cast: a huge count from a file must not overflow.
        double count = std::trunc(std::clamp<double>(m.scalarA, -1e6, 1e6));
        if (m.scalarB > 0.0f) count += std::trunc(Rand01(rng) * std::min<double>(m.scalarB, 1e6));
        // Written as a negated test so that NaN is refused too, before the integer casts.
        if (!(count > 0.0)) return;
        const size_t b = static_cast<size_t>(target);
        // The total is compared before this request is added: with 100 slots and 99 asked for, 50
        // more are still accepted and the next request is refused. The spawn loop in Advance stops
        // at a full pool.
        if (b >= emitterStates.size() || requests.size() >= kMaxVFXStepSpawnRequests ||
            requested[b] >= particleManager->GetPool(emitterStates[b].poolIndex).maxSlots)
            return;
        requested[b] += static_cast<uint64_t>(count);
        requests.push_back({static_cast<uint32_t>(target), static_cast<int32_t>(count), p.position, p.color,
                            p.velocity, m.vecA});
    };

    // Spawns may have grown the pool (and its trails) above: look them up anew.
    std::vector<std::vector<glm::vec3>>& emitterTrails = trails[i];
    // The free list is rebuilt by this walk: a slot is noted once, whether it was already dead or
    // dies now.
    P.BeginFreeList();
    for (size_t s = 0; s < P.particles.size(); ++s) {
        Particle& p = P.particles[s];
        if (!p.alive) {
            P.NoteFreeSlot(static_cast<uint32_t>(s));
            continue;
        }
        UpdateVFXParticle(*this, E, p, dt);
        ++particles;
        // Checked before death, so a particle killed by its impact triggers SpawnOnCollision and
        // SpawnOnDeath modules alike.
        if (p.collidedThisFrame)
            for (const VFXModule& m : E.modules)
                if (m.type == VFXModuleType::SpawnOnCollision) request(m, p);
        if (!p.alive) {
            for (const VFXModule& m : E.modules)
                if (m.type == VFXModuleType::SpawnOnDeath) request(m, p);
            if (P.aliveCount > 0) --P.aliveCount;
            P.NoteFreeSlot(static_cast<uint32_t>(s));
        } else if (ribbon && s < emitterTrails.size()) {
            std::vector<glm::vec3>& trail = emitterTrails[s];
            // Drops the oldest points to leave L - 1, making room for the new one: with L = 4, a
            // 4-point trail loses 1 and is back at 4 after the push.
            if (trail.size() >= L) trail.erase(trail.begin(), trail.begin() + (trail.size() - L + 1));
            if (trail.capacity() < L) trail.reserve(L);  // exactly what the slot was charged for
            trail.push_back(p.position);
        }
    }
    return P.particles.size() + particles * (1 + E.modules.size());
}

// Restarts playback but keeps the grown pools and their charge. The generator is not reseeded, so
// a replay goes on with new draws.
void VFXSystemRuntime::Reset() {
    if (!particleManager) return;
    elapsed = 0.0f;
    for (VFXEmitterState& s : emitterStates) {
        s.spawnAccumulator = 0.0f;
        s.burstFired = false;
        ParticlePool& pool = particleManager->GetPool(s.poolIndex);
        for (Particle& p : pool.particles) p.alive = false;
        pool.aliveCount = 0;
        pool.RebuildFreeList();
    }
    for (auto& emitterTrails : trails)
        for (auto& trail : emitterTrails) trail.clear();
}

uint32_t VFXSystemRuntime::GetAliveCount() const {
    if (!particleManager) return 0;
    uint32_t total = 0;
    for (const VFXEmitterState& s : emitterStates) total += particleManager->GetPool(s.poolIndex).aliveCount;
    return total;
}

uint32_t VFXSystemRuntime::GetEmitterAliveCount(uint32_t emitter) const {
    if (!particleManager || emitter >= emitterStates.size()) return 0;
    return particleManager->GetPool(emitterStates[emitter].poolIndex).aliveCount;
}

uint32_t VFXSystemRuntime::GetEmitterPoolIndex(uint32_t emitter) const {
    return emitter < emitterStates.size() ? emitterStates[emitter].poolIndex : 0;
}

const std::vector<glm::vec3>& VFXSystemRuntime::GetTrail(uint32_t emitter, uint32_t slot) const {
    if (emitter >= trails.size() || slot >= trails[emitter].size()) return EmptyTrail();
    return trails[emitter][slot];
}

// Sets defaults, then applies modules in list order. Position modules each start from o, so with
// several the last one wins. The caller raises aliveCount.
void SpawnVFXParticle(VFXSystemRuntime& runtime, const VFXEmitterDef& E, Particle& p, const glm::vec3& o) {
    p.position = o;
    p.velocity = glm::vec3(0.0f);
    p.color = glm::vec4(1.0f);
    p.size = 0.25f;
    p.rotation = 0.0f;
    p.age = 0.0f;
    p.lifetime = E.defaultLifetime;
    p.alive = true;
    std::mt19937& rng = runtime.rng;
    for (const VFXModule& m : E.modules) {
        switch (m.type) {
        case VFXModuleType::InitialPosition: p.position = o + RandomInBox(rng, m.vecA, m.vecB); break;
        case VFXModuleType::InitialVelocity: p.velocity = RandomInBox(rng, m.vecA, m.vecB); break;
        case VFXModuleType::InitialColor: p.color = m.colorA; break;
        case VFXModuleType::InitialSize: p.size = m.scalarA; break;
        case VFXModuleType::InitialLifetime: p.lifetime = m.scalarA > 0.001f ? m.scalarA : 0.001f; break;
        case VFXModuleType::SpawnInSphere: p.position = o + VfxRandomPointInShell(rng, m.scalarA, m.scalarB); break;
        case VFXModuleType::SpawnInDisc: p.position = o + VfxRandomPointInDisc(rng, m.scalarA); break;
        default: break;
        }
    }
}

// Velocity changes come first, then the move with the new velocity, then collisions, then ageing.
// Modules run in list order, so Drag placed after Gravity also damps the gravity just added.
void UpdateVFXParticle(VFXSystemRuntime&, const VFXEmitterDef& E, Particle& p, float dt) {
    p.collidedThisFrame = false;
    // Uses the age before this step, so a new particle's curves start at t = 0.
    const float t = p.lifetime > 0.0001f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    for (const VFXModule& m : E.modules) {
        switch (m.type) {
        case VFXModuleType::AddVelocity: p.velocity += m.vecA * dt; break;
        case VFXModuleType::Gravity: p.velocity.y += m.scalarA * dt; break;
        // scalarA 2 with dt 0.1 keeps 0.8 of the velocity; the clamp stops strong drag from
        // reversing it and negative drag from adding speed.
        case VFXModuleType::Drag: p.velocity *= std::clamp(1.0f - m.scalarA * dt, 0.0f, 1.0f); break;
        case VFXModuleType::ColorOverLife: p.color = m.colorA + (m.colorB - m.colorA) * t; break;
        case VFXModuleType::SizeOverLife: p.size = m.scalarA + (m.scalarB - m.scalarA) * t; break;
        case VFXModuleType::RotationOverLife: p.rotation += m.scalarA * dt; break;
        case VFXModuleType::CurlNoise:
            p.velocity += VfxCurlNoise(p.position + m.vecA, m.scalarB > 0.0f ? m.scalarB : 1.0f, 12648430u) *
                          (m.scalarA * dt);
            break;
        case VFXModuleType::PointAttractor:
            p.velocity += VfxAttractForce(p.position, m.vecA, m.scalarA, m.scalarB) * dt;
            break;
        case VFXModuleType::Vortex:
            p.velocity += VfxVortexForce(p.position, m.vecA, m.vecB, m.scalarA, m.scalarB) * dt;
            break;
        case VFXModuleType::AlignToVelocity:
            // Near-vertical motion has no usable heading, so the last rotation stays.
            if (std::sqrt(p.velocity.x * p.velocity.x + p.velocity.z * p.velocity.z) > 0.001f)
                p.rotation = std::atan2(p.velocity.x, p.velocity.z);
            break;
        case VFXModuleType::ColorByGradient: p.color = VfxSampleColorGradient(m.keyTimes, m.keyValues, t); break;
        case VFXModuleType::SizeByCurve: p.size = VfxSampleScalarGradient(m.keyTimes, m.keyValues, t); break;
        default: break;
        }
    }
    p.position += p.velocity * dt;
    for (const VFXModule& m : E.modules) {
        if (m.type == VFXModuleType::CollideWithPlane) {
            // Only a falling particle collides; one below the plane but rising is left to climb
            // out.
            if (p.position.y < m.scalarA && p.velocity.y < 0.0f) {
                p.collidedThisFrame = true;
                if (m.scalarB <= 0.0f) {
                    p.alive = false;
                    break;
                }
                p.position.y = m.scalarA;
                p.velocity.y = -p.velocity.y * m.scalarB;
            }
        } else if (m.type == VFXModuleType::CollideWithSphere) {
            const float r = m.scalarA;
            if (!(r > 0.0f)) continue;
            const glm::vec3 d = p.position - m.vecA;
            const float q = glm::dot(d, d);
            if (q < r * r && q > 1e-12f) {
                const glm::vec3 n = d / std::sqrt(q);
                const float vn = glm::dot(p.velocity, n);
                if (vn < 0.0f) {
                    p.collidedThisFrame = true;
                    if (m.scalarB <= 0.0f) {
                        p.alive = false;
                        break;
                    }
                    p.position = m.vecA + n * r;
                    // Reverses just the part along the normal: vn = -4 with scalarB 0.5 adds 6 and
                    // leaves +2; motion along the surface is unchanged.
                    p.velocity -= (1.0f + m.scalarB) * vn * n;
                }
            }
        }
    }
    p.age += dt;
    // Clears only the flag; UpdateEmitter lowers aliveCount and notes the free slot.
    if (p.age >= p.lifetime) p.alive = false;
}

}  // namespace zorv::rhi
