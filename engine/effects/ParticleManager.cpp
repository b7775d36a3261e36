#include "effects/ParticleManager.h"

namespace zorv::rhi {

void ParticlePool::Resize(uint32_t n) {
    particles.resize(n);
    aliveCount = 0;
    RebuildFreeList();
}

uint32_t ParticlePool::FindFreeSlot() const {
    if (listedSlots != particles.size()) ListDeadSlots();
    while (freeCursor < freeSlots.size()) {
        const uint32_t slot = freeSlots[freeCursor];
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

}  // namespace zorv::rhi
