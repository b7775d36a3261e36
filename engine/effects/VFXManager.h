#pragma once
// Owner of every playing VFX system: loaded systems in numbered slots (cached by
// path, failures remembered), instances in numbered slots with their own
// particle pools and runtime, all advanced once per fixed step by Tick. The
// instances share one memory budget: past it a new instance is refused and a
// pool grows no further, and the system is named once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "effects/ParticleManager.h"
#include "effects/VFXAsset.h"
#include "effects/VFXMemoryBudget.h"
#include "effects/VFXSystemRuntime.h"

namespace zorv::rhi {

inline constexpr uint32_t kNoVFXSlot = 0xFFFFFFFFu;

// Work one step may spend on all instances together (see VFXStepWork). Each
// emitter is bounded on its own, but a system of many emitters, or many
// systems, are not: past this the emitters left wait, and the next step starts
// with them. An emitter finishes the update it started, so a step spends at
// most this plus one emitter.
inline constexpr uint64_t kMaxVFXStepWork = 1ull << 21;

class VFXManager {
public:
    struct SystemSlot : VFXSystemAsset {
        bool valid = false;
    };
    struct InstanceSlot {
        uint32_t system = kNoVFXSlot;
        glm::vec3 position{0.0f};
        std::unique_ptr<ParticleManager> particles;
        std::unique_ptr<VFXSystemRuntime> runtime;
        bool alive = false;
        // Counts the spawns into this slot, so a kept index can tell a reused slot from its own.
        uint32_t generation = 0;
    };

    // Every instance's records, particles and trails are charged to one budget of memoryLimit bytes.
    explicit VFXManager(uint64_t memoryLimit = kMaxVFXMemoryBytes) : memory(memoryLimit) {}

    // `sceneNamed`: the path comes from a scene, so it must stay inside the open project.
    uint32_t LoadSystem(const std::string& path, bool sceneNamed = false);
    uint32_t RegisterSystem(VFXSystemAsset asset);
    void InvalidatePath(const std::string& path);
    void UnloadSystem(uint32_t system);
    // kNoVFXSlot also when the instance's records do not fit the memory left.
    uint32_t SpawnInstance(uint32_t system, const glm::vec3& position);
    void DestroyInstance(uint32_t instance);
    void SetInstancePosition(uint32_t instance, const glm::vec3& position);
    // One step of every instance within kMaxVFXStepWork.
    void Tick(float dt);

    uint32_t GetInstanceCount() const;
    uint32_t GetSystemCount() const;
    glm::vec3 GetInstancePosition(uint32_t instance) const;
    uint32_t GetInstanceSystem(uint32_t instance) const;
    // The slot's spawn count; 0 for an index out of range.
    uint32_t GetInstanceGeneration(uint32_t instance) const;
    ParticleManager* GetParticleManager(uint32_t instance) const;
    VFXSystemRuntime* GetRuntime(uint32_t instance);
    const VFXSystemRuntime* GetRuntime(uint32_t instance) const;
    const VFXSystemAsset* GetSystem(uint32_t system) const;
    std::string GetSystemPath(uint32_t system) const;

    const VFXMemoryBudget& Memory() const { return memory; }

    // Read by the render extraction.
    const std::vector<InstanceSlot>& Instances() const { return instances; }

    // Whether play-in-editor runs, as the engine answers it; false until the
    // engine hands its answer over and in programs without an editor.
    void SetPlayStatePredicate(std::function<bool()> predicate) { playState = std::move(predicate); }
    bool IsPlayInEditorRunning() const { return playState && playState(); }

private:
    bool InstanceAlive(uint32_t instance) const { return instance < instances.size() && instances[instance].alive; }
    // Names the system of the instance whose emitters spent the step's work, once per document.
    void ReportStepSpent(uint32_t instance);
    // Names the system whose instance was refused or whose emitter stopped
    // growing at the memory limit, once per document for either.
    void ReportMemory(uint32_t system, const std::string& what);
    void ReportClipped(uint32_t instance);
    // The path of a system, or "system <index>" for one registered in code.
    std::string SystemName(uint32_t system) const;

    std::function<bool()> playState;
    // Before the instances, so it outlives the runtimes that give their charges back.
    VFXMemoryBudget memory;
    std::unordered_map<std::string, uint32_t> systemByPath;
    std::unordered_set<std::string> failedPaths;
    // Held by pointer so a bound runtime's asset never moves when a slot is added.
    std::vector<std::unique_ptr<SystemSlot>> systems;
    std::vector<InstanceSlot> instances;
    // Where the next step starts: the instance whose emitters last waited, else 0.
    uint32_t nextInstance = 0;
    std::unordered_set<std::string> overStepSystems;
    std::unordered_set<std::string> overMemorySystems;
};

}  // namespace zorv::rhi
