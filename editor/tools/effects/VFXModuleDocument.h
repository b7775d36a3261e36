#pragma once
// A VFX module editor's document: one particle module kept as its own
// ".zorvmod" file, read through the runtime's reader and written whole, and
// the edits of its kind and parameters. Main thread only.

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "effects/VFXAsset.h"

namespace zorv::editor {

class VFXModuleDocument {
public:
    // False with the module unchanged and `why` the cause unless the runtime reads it.
    bool Read(const nlohmann::json& document, std::string& why);
    nlohmann::json ToJson() const;
    // A new module: an initial velocity between (-1, 1, -1) and (1, 3, 1).
    void Reset();
    // The kind a typed number names; false, and the kind unchanged, for none.
    bool SetType(const std::string& word);
    // `words[from]` the field, the rest its value: empty on success, else the reason.
    std::string SetField(const std::vector<std::string>& words, std::size_t from);

    rhi::VFXModule module;
};

}  // namespace zorv::editor
