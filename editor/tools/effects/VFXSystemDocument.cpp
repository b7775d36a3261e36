/*
 * Holds one particle system asset and the edits the editor makes to its emitters and their
 * modules. Callers pass list indices, which are checked before use, and the selection is passed by
 * reference so that it moves with the list.
 */
#include "editor/tools/effects/VFXSystemDocument.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/tools/effects/VFXModuleList.h"

namespace zorv::editor {

bool VFXSystemDocument::Read(const nlohmann::json& document, std::string& why) {
    // Parsed into a separate value first, so a failed parse leaves the current system untouched.
    std::optional<rhi::VFXSystemAsset> read = rhi::ParseVFXSystem(document, &why);
    if (!read) return false;
    system = std::move(*read);
    return true;
}

nlohmann::json VFXSystemDocument::ToJson() const { return rhi::VFXSystemToJson(system); }

void VFXSystemDocument::Reset() { system = rhi::MakeDefaultVFXSystem(); }

// The pointer leads into the emitter vector, so adding or deleting an emitter can invalidate it;
// fetch it again after such an edit.
rhi::VFXEmitterDef* VFXSystemDocument::Emitter(int32_t index) {
    return ValidVFXIndex(index, system.emitters.size()) ? &system.emitters[static_cast<size_t>(index)] : nullptr;
}

int32_t VFXSystemDocument::AddEmitter() {
    rhi::VFXEmitterDef e;
    // Numbered from the count before the push: with two emitters present the new one is "Emitter3"
    // and the returned index is 2.
    e.name = "Emitter" + std::to_string(system.emitters.size() + 1);
    e.maxParticles = 256;
    e.spawnRate = 20.0f;
    e.defaultLifetime = 1.0f;
    system.emitters.push_back(std::move(e));
    return static_cast<int32_t>(system.emitters.size()) - 1;
}

bool VFXSystemDocument::DeleteEmitter(int32_t index, int32_t& selected) { return EraseVFXRow(system.emitters, index, selected); }

bool VFXSystemDocument::AddModule(int32_t emitter, int32_t& selected) {
    rhi::VFXEmitterDef* e = Emitter(emitter);
    if (!e) return false;
    // A new module starts as AddVelocity and becomes the selected one; its kind can be changed
    // afterwards.
    AppendVFXModule(e->modules, rhi::VFXModuleType::AddVelocity, selected);
    return true;
}

bool VFXSystemDocument::DeleteModule(int32_t emitter, int32_t index, int32_t& selected) {
    rhi::VFXEmitterDef* e = Emitter(emitter);
    // The null test comes first, so a bad emitter index returns false and leaves the selection
    // alone.
    return e && EraseVFXRow(e->modules, index, selected);
}

}  // namespace zorv::editor
