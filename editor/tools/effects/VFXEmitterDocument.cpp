/*
 * Holds one emitter and changes it in place. Parsing, field edits, appending and erasing go to
 * shared helpers, and only the swap of two neighbouring rows is done here. The methods do not
 * track unsaved changes; the screen marks itself dirty after they return.
 */
#include "editor/tools/effects/VFXEmitterDocument.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/tools/effects/VFXDocumentEdits.h"
#include "editor/tools/effects/VFXModuleList.h"

namespace zorv::editor {

bool VFXEmitterDocument::Read(const nlohmann::json& document, std::string& why) {
    std::optional<rhi::VFXEmitterDef> read = rhi::ParseVFXEmitter(document, &why);
    if (!read) return false;
    emitter = std::move(*read);
    return true;
}

nlohmann::json VFXEmitterDocument::ToJson() const { return rhi::VFXEmitterToJson(emitter); }

void VFXEmitterDocument::Reset() {
    // Starting from a default emitter drops the modules and settings of the previous one.
    emitter = rhi::VFXEmitterDef{};
    emitter.name = "NewEmitter";
    emitter.maxParticles = 256;
    emitter.spawnRate = 30.0f;
    emitter.defaultLifetime = 1.5f;
}

std::string VFXEmitterDocument::SetField(const std::vector<std::string>& words, std::size_t from) {
    return SetVFXEmitterField(emitter, words, from);
}

void VFXEmitterDocument::AddModule(int32_t& selected) {
    AppendVFXModule(emitter.modules, rhi::VFXModuleType::InitialVelocity, selected);
}

bool VFXEmitterDocument::MoveModule(int32_t index, int32_t by) {
    if (!ValidVFXIndex(index, emitter.modules.size())) return false;
    // Only the sign of `by` counts, so -3 still moves one row up; row 0 moved up gives -1 and is
    // refused.
    const int32_t other = index + (by < 0 ? -1 : 1);
    if (!ValidVFXIndex(other, emitter.modules.size())) return false;
    std::swap(emitter.modules[static_cast<size_t>(index)], emitter.modules[static_cast<size_t>(other)]);
    return true;
}

bool VFXEmitterDocument::DeleteModule(int32_t index, int32_t& selected) { return EraseVFXRow(emitter.modules, index, selected); }

}  // namespace zorv::editor
