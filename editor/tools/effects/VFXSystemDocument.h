#pragma once
// A VFX system editor's document: one ".zorvvfx" particle system, read
// through the runtime's reader and written whole, and the edits of its
// emitter list and their module stacks. The selections the edits move are
// the view's, passed in. Main thread only.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "effects/VFXAsset.h"

namespace zorv::editor {

class VFXSystemDocument {
public:
    // False with the system unchanged and `why` the cause unless the runtime reads it.
    bool Read(const nlohmann::json& document, std::string& why);
    nlohmann::json ToJson() const;
    // The runtime's default system.
    void Reset();
    // Null for no such emitter.
    rhi::VFXEmitterDef* Emitter(int32_t index);

    // "Emitter<n>" at the end of the list (256 particles, 20 a second, each
    // living 1 s); its index.
    int32_t AddEmitter();
    // False, and nothing changed, for no such emitter; the selection keeps its row.
    bool DeleteEmitter(int32_t index, int32_t& selected);
    // An add-velocity module at the end of `emitter`'s stack, selected; false for no such emitter.
    bool AddModule(int32_t emitter, int32_t& selected);
    // False, and nothing changed, for no such emitter or module; the selection keeps its row.
    bool DeleteModule(int32_t emitter, int32_t index, int32_t& selected);

    rhi::VFXSystemAsset system;
};

}  // namespace zorv::editor
