#pragma once
// The console words the VFX emitter and system editors share over their
// lists: a row's number, adding, selecting and deleting rows, and the edits
// of the selected module. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/tools/effects/VFXPropertyPanels.h"
#include "effects/VFXAsset.h"

namespace zorv::editor {

// True when the line is "<command> <list> <word> <n>": `index` the number,
// held to -1 .. 1000000; false for any other line.
bool VFXRowNumber(const std::vector<std::string>& args, int32_t& index);

// What a list's "add", "select <n>" and "delete <n>" do; `remove` false when nothing changed.
struct VFXRowWords {
    std::function<void()> add;
    std::function<void(int32_t)> select;
    std::function<bool(int32_t)> remove;
};

// "<command> <list> add", "... select <n>" and "... delete <n>": "added",
// "selected", "deleted" or "unchanged", then `describe`'s text; empty for any
// other line. `args` holds the list's word at least.
std::string RunVFXRowWords(const std::vector<std::string>& args, const VFXRowWords& rows, const std::function<std::string()>& describe);

// "<command> module type <kind>" and "<command> module set <field> <value...>"
// on the selected module of `modules`: the reply, or `usage` for other words.
// `changed` runs after an edit.
std::string RunVFXSelectedModuleWords(std::vector<rhi::VFXModule>& modules, int32_t selected, const std::vector<std::string>& args,
                                      const std::string& command, const char* usage, const VFXChanged& changed);

}  // namespace zorv::editor
