/*
 * Keeps one particle module and passes its reading, writing and edits to the runtime's JSON
 * functions and the shared console edit helpers; a refused read or edit leaves the module as it
 * was.
 */
#include "editor/tools/effects/VFXModuleDocument.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/tools/effects/VFXDocumentEdits.h"

namespace zorv::editor {

bool VFXModuleDocument::Read(const nlohmann::json& document, std::string& why) {
    std::optional<rhi::VFXModule> read = rhi::ParseVFXModule(document, &why);
    if (!read) return false;
    module = std::move(*read);
    return true;
}

nlohmann::json VFXModuleDocument::ToJson() const { return rhi::VFXModuleToJson(module); }

void VFXModuleDocument::Reset() {
    // Clears the previous module's parameters before the starting values below are set.
    module = rhi::VFXModule{};
    module.type = rhi::VFXModuleType::InitialVelocity;
    module.vecA = {-1.0f, 1.0f, -1.0f};
    module.vecB = {1.0f, 3.0f, 1.0f};
}

bool VFXModuleDocument::SetType(const std::string& word) { return ParseVFXModuleType(word, module.type); }

std::string VFXModuleDocument::SetField(const std::vector<std::string>& words, std::size_t from) {
    return SetVFXModuleField(module, words, from);
}

}  // namespace zorv::editor
