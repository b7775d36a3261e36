#pragma once
// Edits of VFX emitters and modules by their JSON key, as typed at the console:
// the value goes through the same reader the runtime loads files with, so a
// console edit can hold nothing a file could not. Also the editors' clamp of
// an emitter's particle count and the typed module kind.

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::rhi {
struct VFXModule;
struct VFXEmitterDef;
}  // namespace zorv::rhi

namespace zorv::editor {

// At least one particle and no more than a pool may hold.
uint32_t ClampVFXMaxParticles(int64_t wanted);

// The module kind a typed number names (0 to 22) into `type`; false, and
// `type` unchanged, for any other word.
bool ParseVFXModuleType(const std::string& word, uint8_t& type);

// `words[from]` is the key, the rest its value (one number, several numbers
// for a vector, or text). Empty on success, else the reason; a refused edit
// leaves the record as it was.
std::string SetVFXModuleField(rhi::VFXModule& module, const std::vector<std::string>& words, size_t from);
std::string SetVFXEmitterField(rhi::VFXEmitterDef& emitter, const std::vector<std::string>& words, size_t from);

}  // namespace zorv::editor
