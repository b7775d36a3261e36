#include "effects/ParticleManager.h"

namespace zorv::rhi {

void ParticlePool::Resize(uint32_t n) {
    particles.resize(n);
    aliveCount = 0;
}

uint32_t ParticlePool::FindFreeSlot() const {
    for (size_t i = 0; i < particles.size(); ++i)
        if (!particles[i].alive) return static_cast<uint32_t>(i);
    return kNoParticleSlot;
}

uint32_t ParticleManager::CreatePool(uint32_t maxParticles) {
    const uint32_t index = static_cast<uint32_t>(pools.size());
    pools.emplace_back();
    pools.back().Resize(maxParticles);
    return index;
}

}  // namespace zorv::rhi
