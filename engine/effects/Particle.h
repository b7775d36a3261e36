#pragma once
// One particle slot and a pool of them: a pool is made whole, or grows as its
// spawns need slots up to its most; a dead slot is a slot whose alive flag is false.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace zorv {
struct PointLightComponent;
}

namespace zorv::rhi {

struct VFXLineSegment;
struct VFXMeshInstance;
struct VFXEmitterDef;

inline constexpr uint32_t kNoParticleSlot = 0xFFFFFFFFu;

struct Particle {
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f, 0.0f, 0.0f};
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float size = 1.0f;
    float rotation = 0.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
    bool alive = false;
    bool collidedThisFrame = false;
};

struct ParticlePool {
    std::vector<Particle> particles;
    float spawnAccumulator = 0.0f;
    uint32_t aliveCount = 0;
    // The most slots `particles` may grow to: all of them from the start for a
    // pool made whole (Resize), or added as spawns need them (Grow).
    uint32_t maxSlots = 0;

    // n slots, all never used, and at most n from now on.
    void Resize(uint32_t n);
    // Adds never-used slots until the pool holds n (never more than maxSlots).
    // Particles keep their slots and their alive count, but the slot vector
    // may move: references into it end here.
    void Grow(uint32_t n);
    // Frees every slot, keeping maxSlots, so the pool can grow again from nothing.
    void Release();
    // Lowest dead slot of the free list, or kNoParticleSlot when it holds none;
    // amortised constant time, so one step's spawns cost no pool scans. The
    // list is rebuilt by Resize, RebuildFreeList and each update pass, so a
    // slot killed by writing `alive` directly is found after the next of these.
    uint32_t FindFreeSlot() const;
    // Lists the dead slots in ascending order.
    void RebuildFreeList();
    // For update passes, which visit every slot in ascending order anyway:
    // BeginFreeList, then NoteFreeSlot for each slot dead after the pass.
    void BeginFreeList();
    void NoteFreeSlot(uint32_t slot) { freeSlots.push_back(slot); }

    // Render records of the alive particles, appended in slot order while `out`
    // holds fewer than `limit` (a ribbon's trail whole or not at all); false
    // when some were left out.
    bool AppendBeamSegments(const glm::vec3& origin, std::vector<VFXLineSegment>& out,
                            size_t limit = SIZE_MAX) const;
    bool AppendMeshInstances(std::vector<VFXMeshInstance>& out, size_t limit = SIZE_MAX) const;
    bool AppendRibbonSegments(const std::vector<std::vector<glm::vec3>>& trails, std::vector<VFXLineSegment>& out,
                              size_t limit = SIZE_MAX) const;
    bool AppendVFXLights(const VFXEmitterDef& emitter, std::vector<PointLightComponent>& out,
                         size_t limit = SIZE_MAX) const;

private:
    // Dead slots in ascending order; entries before the cursor were taken (or
    // found alive), so finding skips each entry at most once per rebuild.
    // A pool whose slot vector was resized by hand lists its slots anew.
    mutable std::vector<uint32_t> freeSlots;
    mutable size_t freeCursor = 0;
    mutable size_t listedSlots = 0;
    void ClearFreeList() const;
    void ListDeadSlots() const;
};

}  // namespace zorv::rhi
