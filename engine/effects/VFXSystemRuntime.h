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

// What is left of one fixed step's effects work, shared by every instance the
// step updates. An emitter's update costs each pool slot it walks, plus one
// for each particle it spawns or moves and one more per module of the emitter.
struct VFXStepWork {
    uint64_t left = 0;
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
    // Runs emitters, from the one the last bounded update did not reach, until
    // the step's work is spent; the first always runs. True when every emitter
    // had its turn; otherwise the next bounded update starts with the rest.
    bool Update(float dt, const glm::vec3& origin, VFXStepWork& work);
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
    uint32_t nextEmitter = 0;

private:
    bool Advance(float dt, const glm::vec3& origin, VFXStepWork* work);
    // One emitter's spawns and particle updates; returns their work.
    uint64_t UpdateEmitter(size_t index, float dt, const glm::vec3& origin, std::vector<VFXSpawnRequest>& requests,
                           std::vector<uint64_t>& requested);
};

void SpawnVFXParticle(VFXSystemRuntime& runtime, const VFXEmitterDef& emitter, Particle& p, const glm::vec3& origin);
void UpdateVFXParticle(VFXSystemRuntime& runtime, const VFXEmitterDef& emitter, Particle& p, float dt);

}  // namespace zorv::rhi
