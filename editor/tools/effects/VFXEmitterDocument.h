#pragma once
// A VFX emitter editor's document: one particle emitter kept as its own
// ".zorvemit" file, read through the runtime's reader and written whole, and
// the edits of its settings and module stack. The selection the edits move is
// the view's, passed in. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "effects/VFXAsset.h"

namespace zorv::editor {

class VFXEmitterDocument {
public:
    // False with the emitter unchanged and `why` the cause unless the runtime reads it.
    bool Read(const nlohmann::json& document, std::string& why);
    nlohmann::json ToJson() const;
    // "NewEmitter": 256 particles, 30 a second, each living 1.5 s, no modules.
    void Reset();
    // `words[from]` the field, the rest its value: empty on success, else the reason.
    std::string SetField(const std::vector<std::string>& words, std::size_t from);

    // An initial-velocity module at the end, selected.
    void AddModule(int32_t& selected);
    // `by` -1 swaps the module with the one above, +1 with the one below; false
    // when either row is missing.
    bool MoveModule(int32_t index, int32_t by);
    // False, and nothing changed, for no such module; the selection keeps its row.
    bool DeleteModule(int32_t index, int32_t& selected);

    rhi::VFXEmitterDef emitter;
};

}  // namespace zorv::editor
