/*
 * Hands out particle slots without scanning a pool for every spawn. The dead slots are listed in
 * ascending order and a cursor walks that list, skipping entries that have come alive since. A
 * change in the slot vector's size makes the list stale, and the next search builds it again.
 */
#include "effects/ParticleManager.h"

#include <algorithm>

namespace zorv::rhi {

void ParticlePool::Resize(uint32_t n) {
    particles.resize(n);
    aliveCount = 0;
    maxSlots = n;
    RebuildFreeList();
}

void ParticlePool::Grow(uint32_t n) {
    n = std::min(n, maxSlots);
    if (n <= particles.size()) return;
    // Exactly n: what the caller charged for, not the vector's doubling.
    particles.reserve(n);
    particles.resize(n);
    // FindFreeSlot lists the new slots (the list no longer covers the vector).
}

void ParticlePool::Release() {
    // Swapping with an empty temporary gives the memory back, which clear() would not.
    std::vector<Particle>().swap(particles);
    std::vector<uint32_t>().swap(freeSlots);
    freeCursor = 0;
    listedSlots = 0;
    aliveCount = 0;
}

uint32_t ParticlePool::FindFreeSlot() const {
    if (listedSlots != particles.size()) ListDeadSlots();
    while (freeCursor < freeSlots.size()) {
        const uint32_t slot = freeSlots[freeCursor];
        // The cursor stays on the slot it returns, so the same slot comes back until the caller
        // sets its alive flag.
        if (slot < particles.size() && !particles[slot].alive) return slot;
        ++freeCursor;
    }
    return kNoParticleSlot;
}

void ParticlePool::BeginFreeList() { ClearFreeList(); }

void ParticlePool::RebuildFreeList() { ListDeadSlots(); }

void ParticlePool::ClearFreeList() const {
    // Reserved whole, so rebuilding the list never allocates during a step.
    if (freeSlots.capacity() < particles.size()) freeSlots.reserve(particles.size());
    freeSlots.clear();
    freeCursor = 0;
    // Recorded before the slots are listed, so FindFreeSlot accepts the list an update pass fills
    // in.
    listedSlots = particles.size();
}

void ParticlePool::ListDeadSlots() const {
    ClearFreeList();
    for (size_t i = 0; i < particles.size(); ++i)
        if (!particles[i].alive) freeSlots.push_back(static_cast<uint32_t>(i));
}

uint32_t ParticleManager::CreatePool(uint32_t maxParticles) {
    const uint32_t index = static_cast<uint32_t>(pools.size());
    pools.emplace_back();
    pools.back().Resize(maxParticles);
    return index;
}

uint32_t ParticleManager::CreateGrowingPool(uint32_t maxParticles) {
    const uint32_t index = static_cast<uint32_t>(pools.size());
    // With no slots yet, FindFreeSlot gives kNoParticleSlot until Grow is called.
    pools.emplace_back().maxSlots = maxParticles;
    return index;
}

}  // namespace zorv::rhi
