#pragma once
// The CPU particle store: a list of pools addressed by index. Pools are never
// removed; creating one may move the list, so pool references last until then.

#include <cstdint>
#include <vector>

#include "effects/Particle.h"

namespace zorv::rhi {

class ParticleManager {
public:
    // Appends a pool of maxParticles never-used slots and returns its index.
    uint32_t CreatePool(uint32_t maxParticles);
    // Appends a pool with no slots yet that grows (ParticlePool::Grow) to at most maxParticles.
    uint32_t CreateGrowingPool(uint32_t maxParticles);
    // No bound check: callers compare the index with PoolCount first.
    ParticlePool& GetPool(uint32_t index) { return pools[index]; }
    const ParticlePool& GetPool(uint32_t index) const { return pools[index]; }
    uint32_t PoolCount() const { return static_cast<uint32_t>(pools.size()); }

    std::vector<ParticlePool> pools;
};

}  // namespace zorv::rhi
