#pragma once
// One playing instance of a VFX system: spawns into one pool per emitter, runs
// the emitters' modules each step, turns deaths and collisions into children of
// other emitters and keeps recent positions for ribbons. All on the CPU. Pools
// and trails grow as spawns need slots, within a memory budget.

#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "effects/VFXMemoryBudget.h"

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

// Child requests one update keeps over all its emitters. Each asks for at
// least one particle, so this many fill a whole emitter; past them the step's
// deaths and collisions ask for no more. 63 targets of 65,536 would otherwise
// keep 250 MB of requests for one step; this keeps 4 MB.
inline constexpr size_t kMaxVFXStepSpawnRequests = 65536;

inline constexpr uint32_t kNoVFXEmitter = 0xFFFFFFFFu;
// The slots a pool starts with: an emitter of up to this many is whole from
// the start, so its particles never move; a larger one doubles from here.
inline constexpr uint32_t kFirstVFXPoolSlots = 64;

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
    VFXSystemRuntime() = default;
    // The charges it holds go back to its budget.
    ~VFXSystemRuntime();
    VFXSystemRuntime(const VFXSystemRuntime&) = delete;
    VFXSystemRuntime& operator=(const VFXSystemRuntime&) = delete;

    // Either may be null: the runtime then stays empty. The asset must stay at
    // its address, with the same emitter list, while bound. Each pool starts
    // with its first kFirstVFXPoolSlots slots and doubles as spawns need more,
    // up to the emitter's maxParticles, everything charged to `memory` (null: a
    // budget of the runtime's own, of the same limit). False, and the runtime
    // empty, when BindBytes do not fit. Pools of an earlier bind on the same
    // manager are emptied.
    bool Bind(const VFXSystemAsset* system, ParticleManager* manager, VFXMemoryBudget* memory = nullptr);
    // What Bind charges: the runtime, its manager, a pool, a state and a trail
    // list per emitter, and each pool's first slots.
    static uint64_t BindBytes(const VFXSystemAsset& system);
    // What one slot of the emitter's pool holds: the particle, its free-list
    // entry and, for ribbons, its trail of up to ribbonTrailLength points.
    static uint64_t SlotBytes(const VFXEmitterDef& emitter);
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
    // The first emitter that wanted a slot the budget could not give, since
    // Bind; kNoVFXEmitter while none has. Its owner names the system once.
    uint32_t clippedEmitter = kNoVFXEmitter;
    bool clipReported = false;

    // Bytes charged to the budget: BindBytes and the slots the pools grew by since.
    uint64_t ChargedBytes() const { return chargedBytes; }

private:
    // A free slot of emitter i's pool, grown within the budget when it has none.
    uint32_t TakeSlot(size_t i);
    bool GrowPool(size_t i);
    void GiveBack();

    bool Advance(float dt, const glm::vec3& origin, VFXStepWork* work);
    // One emitter's spawns and particle updates; returns their work.
    uint64_t UpdateEmitter(size_t index, float dt, const glm::vec3& origin, std::vector<VFXSpawnRequest>& requests,
                           std::vector<uint64_t>& requested);

    VFXMemoryBudget ownMemory;
    VFXMemoryBudget* memory = &ownMemory;
    uint64_t chargedBytes = 0;
};

void SpawnVFXParticle(VFXSystemRuntime& runtime, const VFXEmitterDef& emitter, Particle& p, const glm::vec3& origin);
void UpdateVFXParticle(VFXSystemRuntime& runtime, const VFXEmitterDef& emitter, Particle& p, float dt);

}  // namespace zorv::rhi
