#pragma once
// One playing instance of a VFX system: spawns into one pool per emitter, runs
// the emitters' modules each step, turns deaths and collisions into children of
// other emitters and keeps recent positions for ribbons. All on the CPU.

#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {

struct Particle;
struct VFXEmitterDef;
struct VFXSystemAsset;
class ParticleManager;

struct VFXEmitterState {
    uint32_t poolIndex = 0;
    float spawnAccumulator = 0.0f;
    bool burstFired = false;
};

struct VFXSpawnRequest {
    uint32_t emitterIndex = 0;
    int32_t count = 0;
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 inherit{0.0f};
};

class VFXSystemRuntime {
public:
    // Either may be null: the runtime then stays empty. The asset must stay at
    // its address, with the same emitter list, while bound.
    void Bind(const VFXSystemAsset* system, ParticleManager* manager);
    void Update(float dt, const glm::vec3& origin);
    void Reset();
    uint32_t GetAliveCount() const;
    uint32_t GetEmitterAliveCount(uint32_t emitter) const;
    uint32_t GetEmitterPoolIndex(uint32_t emitter) const;
    const std::vector<glm::vec3>& GetTrail(uint32_t emitter, uint32_t slot) const;

    const VFXSystemAsset* asset = nullptr;
    ParticleManager* particleManager = nullptr;
    std::vector<VFXEmitterState> emitterStates;
    float elapsed = 0.0f;
    bool paused = false;
    std::mt19937 rng{12648430u};
    std::vector<std::vector<std::vector<glm::vec3>>> trails;
};

void SpawnVFXParticle(VFXSystemRuntime& runtime, const VFXEmitterDef& emitter, Particle& p, const glm::vec3& origin);
void UpdateVFXParticle(VFXSystemRuntime& runtime, const VFXEmitterDef& emitter, Particle& p, float dt);

}  // namespace zorv::rhi
