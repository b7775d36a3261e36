/*
 * Turns effect documents into system slots, and system slots into running instances. A path goes
 * through LoadSystem to a parsed asset and a slot index; SpawnInstance binds a new runtime to that
 * slot, and Tick then drives the live runtimes on one shared work allowance. Freed slots stay in
 * both tables and are taken again, so an index stays in range but may later stand for something
 * else. Runtimes are bound by raw pointer to the system slot, the particles and the budget, which
 * fixes the order of teardown.
 */
#include "effects/VFXManager.h"

#include <nlohmann/json.hpp>

#include "asset/DocumentRead.h"
#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"

namespace zorv::rhi {

uint32_t VFXManager::LoadSystem(const std::string& path, bool sceneNamed) {
    // The cached index counts only while its slot is valid. An entry whose slot was unloaded by
    // index is dropped here and the document is read again.
    if (auto it = systemByPath.find(path); it != systemByPath.end()) {
        if (it->second < systems.size() && systems[it->second]->valid) return it->second;
        systemByPath.erase(it);
    }
    // A path that failed once is neither read nor logged again until InvalidatePath clears it,
    // which matters because an entity's path is looked up every step.
    if (failedPaths.count(path)) return kNoVFXSlot;
    if (sceneNamed && !asset::VirtualFileSystem::Get().AllowsScenePath("VFX", path)) {
        failedPaths.insert(path);
        return kNoVFXSlot;
    }
    // A system of a few dozen emitters and their curves.
    constexpr core::DocumentBounds kVFXDocumentBounds{.maxBytes = 4u << 20, .maxDepth = 32, .maxValues = 256u << 10};
    std::string reason;
    const std::optional<nlohmann::json> document = asset::ReadJsonDocument(path, kVFXDocumentBounds, &reason);
    if (core::IsJsonSyntaxError(reason)) reason = "not a particle system file (" + reason + ")";
    if (document) {
        // The document was read, so the text starts over: a root that is not an object logs just
        // this, and a parser refusal adds its own cause in brackets.
        reason = "not a particle system file";
        if (document->is_object()) {
            std::string error;
            if (std::optional<VFXSystemAsset> system = ParseVFXSystem(*document, &error)) {
                const uint32_t index = RegisterSystem(std::move(*system));
                systemByPath[path] = index;
                return index;
            }
            reason += " (" + error + ")";
        }
    }
    core::Log<"Rendering">(core::LogLevel::Warning, "VFX {}: {}", path, reason);
    failedPaths.insert(path);
    return kNoVFXSlot;
}

// Takes the lowest free slot before growing the table: with slots 0 and 2 valid and 1 unloaded,
// the new system gets index 1.
uint32_t VFXManager::RegisterSystem(VFXSystemAsset asset) {
    uint32_t index = 0;
    while (index < systems.size() && systems[index]->valid) ++index;
    if (index == systems.size()) systems.push_back(std::make_unique<SystemSlot>());
    SystemSlot& slot = *systems[index];
    slot.emitters = std::move(asset.emitters);
    slot.duration = asset.duration;
    slot.loop = asset.loop;
    slot.valid = true;
    return index;
}

void VFXManager::InvalidatePath(const std::string& path) {
    // Forgets the failure and both once-only warnings, so the next load reads the file afresh and
    // may warn again.
    failedPaths.erase(path);
    overStepSystems.erase(path);
    overMemorySystems.erase(path);
    if (auto it = systemByPath.find(path); it != systemByPath.end()) {
        UnloadSystem(it->second);
        systemByPath.erase(path);
    }
}

void VFXManager::UnloadSystem(uint32_t system) {
    if (system >= systems.size() || !systems[system]->valid) return;
    // The instances go first, while the emitters their runtimes are bound to still exist. The
    // emptied slot itself stays in the table, so other systems keep their indices.
    for (uint32_t i = 0; i < instances.size(); ++i)
        if (instances[i].alive && instances[i].system == system) DestroyInstance(i);
    SystemSlot& slot = *systems[system];
    slot.emitters.clear();
    slot.emitters.shrink_to_fit();
    slot.duration = 5.0f;
    slot.loop = true;
    slot.valid = false;
}

uint32_t VFXManager::SpawnInstance(uint32_t system, const glm::vec3& position) {
    if (system >= systems.size() || !systems[system]->valid) return kNoVFXSlot;
    // Checked before anything is made: a refused entity asks again every step.
    if (!memory.Fits(VFXSystemRuntime::BindBytes(*systems[system]))) {
        ReportMemory(system, "an instance of it is refused");
        return kNoVFXSlot;
    }
    uint32_t index = 0;
    while (index < instances.size() && instances[index].alive) ++index;
    if (index == instances.size()) instances.emplace_back();
    InstanceSlot& slot = instances[index];
    slot.system = system;
    slot.position = position;
    // Both objects live on the heap, so the addresses the runtime is bound to hold when the
    // instance table grows and moves its slots.
    slot.particles = std::make_unique<ParticleManager>();
    slot.runtime = std::make_unique<VFXSystemRuntime>();
    (void)slot.runtime->Bind(systems[system].get(), slot.particles.get(), &memory);
    slot.alive = true;
    // Raised on every spawn and left alone by DestroyInstance: a holder that kept generation 3
    // sees 4 once the slot is reused.
    ++slot.generation;
    return index;
}

void VFXManager::DestroyInstance(uint32_t instance) {
    if (!InstanceAlive(instance)) return;
    InstanceSlot& slot = instances[instance];
    // The runtime was bound to these particles by raw pointer, so it has to go before them.
    slot.runtime.reset();
    slot.particles.reset();
    slot.system = kNoVFXSlot;
    slot.position = glm::vec3(0.0f);
    slot.alive = false;
}

void VFXManager::SetInstancePosition(uint32_t instance, const glm::vec3& position) {
    if (InstanceAlive(instance)) instances[instance].position = position;
}

void VFXManager::Tick(float dt) {
    VFXStepWork work{kMaxVFXStepWork};
    const uint32_t count = static_cast<uint32_t>(instances.size());
    // Starts where the last step ran out and wraps round: with 5 slots and a start of 3 the order
    // is 3, 4, 0, 1, 2. Without this, instances in high slots could wait forever behind expensive
    // low ones.
    const uint32_t start = nextInstance < count ? nextInstance : 0;
    // Stays 0 when the pass completes; the two early returns below overwrite it.
    nextInstance = 0;
    uint32_t lastRun = kNoVFXSlot;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t i = (start + k) % count;
        InstanceSlot& slot = instances[i];
        if (!slot.alive || !slot.runtime) continue;
        // Instance i has not run yet, so it goes first next step, while the warning names the
        // instance that ran before it.
        if (work.left == 0) {
            nextInstance = i;
            ReportStepSpent(lastRun);
            return;
        }
        lastRun = i;
        const bool everyEmitter = slot.runtime->Update(dt, slot.position, work);
        if (slot.runtime->clippedEmitter != kNoVFXEmitter && !slot.runtime->clipReported) ReportClipped(i);
        // Here instance i itself was cut short, so it is both the one named and the one to resume
        // with.
        if (!everyEmitter) {
            nextInstance = i;
            ReportStepSpent(i);
            return;
        }
    }
}

void VFXManager::ReportStepSpent(uint32_t instance) {
    if (!InstanceAlive(instance)) return;
    const std::string name = SystemName(instances[instance].system);
    if (!overStepSystems.insert(name).second) return;
    core::Log<"Rendering">(core::LogLevel::Warning,
                           "VFX {}: the emitters of one step need more than {} particle updates; the rest wait for "
                           "the next step",
                           core::LoggedName(name), kMaxVFXStepWork);
}

void VFXManager::ReportClipped(uint32_t instance) {
    VFXSystemRuntime& runtime = *instances[instance].runtime;
    // Set before the early return below, so Tick asks for this report at most once per runtime.
    runtime.clipReported = true;
    const uint32_t e = runtime.clippedEmitter;
    if (!runtime.asset || e >= runtime.asset->emitters.size()) return;
    std::string emitter = "emitter " + std::to_string(e);
    if (!runtime.asset->emitters[e].name.empty()) emitter += " '" + runtime.asset->emitters[e].name + "'";
    const ParticlePool& pool = instances[instance].particles->GetPool(runtime.GetEmitterPoolIndex(e));
    ReportMemory(instances[instance].system, emitter + " stops at " + std::to_string(pool.particles.size()) + " particles");
}

void VFXManager::ReportMemory(uint32_t system, const std::string& what) {
    const std::string name = SystemName(system);
    // A refusal and a clipped emitter share this set, so whichever comes first is the one logged
    // for that name.
    if (!overMemorySystems.insert(name).second) return;
    // The limit is converted from bytes, so 1572864 prints as 1.5 MB.
    core::Log<"Rendering">(core::LogLevel::Warning, "VFX {}: the effects' memory limit of {:g} MB is reached; {}",
                           core::LoggedName(name), static_cast<double>(memory.Limit()) / (1 << 20), what);
}

std::string VFXManager::SystemName(uint32_t system) const {
    std::string name = GetSystemPath(system);
    return name.empty() ? "system " + std::to_string(system) : name;
}

uint32_t VFXManager::GetInstanceCount() const {
    uint32_t n = 0;
    for (const InstanceSlot& slot : instances) n += slot.alive ? 1u : 0u;
    return n;
}

uint32_t VFXManager::GetSystemCount() const {
    uint32_t n = 0;
    for (const auto& slot : systems) n += slot->valid ? 1u : 0u;
    return n;
}

glm::vec3 VFXManager::GetInstancePosition(uint32_t instance) const {
    return InstanceAlive(instance) ? instances[instance].position : glm::vec3(0.0f);
}

uint32_t VFXManager::GetInstanceSystem(uint32_t instance) const {
    return InstanceAlive(instance) ? instances[instance].system : kNoVFXSlot;
}

// Unlike the other getters this one also answers for a dead slot, with its last spawn count. A
// match alone does not prove the instance is alive; pair it with GetRuntime, as the component
// system does.
uint32_t VFXManager::GetInstanceGeneration(uint32_t instance) const {
    return instance < instances.size() ? instances[instance].generation : 0;
}

ParticleManager* VFXManager::GetParticleManager(uint32_t instance) const {
    return InstanceAlive(instance) ? instances[instance].particles.get() : nullptr;
}

VFXSystemRuntime* VFXManager::GetRuntime(uint32_t instance) {
    return InstanceAlive(instance) ? instances[instance].runtime.get() : nullptr;
}

const VFXSystemRuntime* VFXManager::GetRuntime(uint32_t instance) const {
    return InstanceAlive(instance) ? instances[instance].runtime.get() : nullptr;
}

// The pointer is to the slot itself, whose contents are cleared by UnloadSystem and replaced when
// the slot is reused, so fetch it again rather than keep it.
const VFXSystemAsset* VFXManager::GetSystem(uint32_t system) const {
    return system < systems.size() && systems[system]->valid ? systems[system].get() : nullptr;
}

// Walks the whole path cache, since the map runs from path to index; a system registered in code
// has no entry and gives an empty string.
std::string VFXManager::GetSystemPath(uint32_t system) const {
    for (const auto& [path, index] : systemByPath)
        if (index == system) return path;
    return {};
}

}  // namespace zorv::rhi
