/*
 * Supplies the index check, append and row drawing used for lists of modules. Row drawing changes
 * nothing itself: it reports each press with its row index through the callback, and the caller
 * alters the list.
 */
#include "editor/tools/effects/VFXModuleList.h"

#include <cstdio>

#include "ui/Gui.h"

namespace zorv::editor {

// The sign is tested before the cast, because -1 as a size_t would become a huge number.
bool ValidVFXIndex(int32_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

void AppendVFXModule(std::vector<rhi::VFXModule>& modules, uint8_t type, int32_t& selected) {
    rhi::VFXModule module;
    module.type = type;
    modules.push_back(module);
    // Taken after the push: a list that held 3 modules now holds 4, and selected becomes 3.
    selected = static_cast<int32_t>(modules.size()) - 1;
}

void DrawVFXModuleRows(ui::Gui& gui, const std::vector<rhi::VFXModule>& modules, const int32_t& selected, const char* rowTag,
                       const char* deleteTag, bool reorder, const std::function<void(VFXModuleRowAction, int32_t)>& act) {
    char label[96];
    for (int32_t i = 0; i < static_cast<int32_t>(modules.size()); ++i) {
        std::snprintf(label, sizeof(label), "%d. %s##%s%d", i, rhi::VFXModuleTypeName(modules[static_cast<size_t>(i)].type), rowTag, i);
        // The selection is a reference, so if act changes it, the rows drawn after this one
        // already show the new choice.
        if (gui.Selectable(label, i == selected)) act(VFXModuleRowAction::Select, i);
        if (reorder) {
            gui.SameLine();
            std::snprintf(label, sizeof(label), "^##u%d", i);
            if (gui.Button(label)) act(VFXModuleRowAction::Up, i);
            gui.SameLine();
            std::snprintf(label, sizeof(label), "v##d%d", i);
            if (gui.Button(label)) act(VFXModuleRowAction::Down, i);
        }
        gui.SameLine();
        std::snprintf(label, sizeof(label), "X##%s%d", deleteTag, i);
        if (gui.Button(label)) {
            act(VFXModuleRowAction::Delete, i);
            // The callback may have shortened the list, which would shift the rows after i, so
            // they wait for the next frame.
            break;
        }
    }
}

}  // namespace zorv::editor
