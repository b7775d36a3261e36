#pragma once
// The module list both VFX editors show under an emitter: its rows and their
// buttons, and removing a row while keeping the selection on the list. Main
// thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "effects/VFXAsset.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// True when `index` names one of `count` rows.
bool ValidVFXIndex(int32_t index, size_t count);

// Removes row `index`; the selection keeps its row, or the new last one.
// False, and nothing changed, when there is no such row.
template <class Row>
bool EraseVFXRow(std::vector<Row>& rows, int32_t index, int32_t& selected) {
    if (!ValidVFXIndex(index, rows.size())) return false;
    rows.erase(rows.begin() + index);
    const int32_t count = static_cast<int32_t>(rows.size());
    if (selected >= count) selected = count - 1;
    return true;
}

// A module of `type` at the end of the list, selected.
void AppendVFXModule(std::vector<rhi::VFXModule>& modules, uint8_t type, int32_t& selected);

enum class VFXModuleRowAction : uint8_t { Select, Up, Down, Delete };

// One selectable row per module ("<n>. <type>", its id ending "##<rowTag><n>"),
// with ^ and v when `reorder`, and X ("X##<deleteTag><n>"). `act` runs as a
// button is pressed; a Delete ends the list for this frame.
void DrawVFXModuleRows(ui::Gui& gui, const std::vector<rhi::VFXModule>& modules, const int32_t& selected, const char* rowTag,
                       const char* deleteTag, bool reorder, const std::function<void(VFXModuleRowAction, int32_t)>& act);

}  // namespace zorv::editor
