#include "editor/tools/effects/VFXModuleList.h"

#include <cstdio>

#include "editor/shell/console/ConsoleWords.h"
#include "editor/tools/effects/VFXDocumentEdits.h"
#include "ui/Gui.h"

namespace zorv::editor {

bool ValidVFXIndex(int32_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

void AppendVFXModule(std::vector<rhi::VFXModule>& modules, uint8_t type, int32_t& selected) {
    rhi::VFXModule module;
    module.type = type;
    modules.push_back(module);
    selected = static_cast<int32_t>(modules.size()) - 1;
}

void DrawVFXModuleRows(ui::Gui& gui, const std::vector<rhi::VFXModule>& modules, const int32_t& selected, const char* rowTag,
                       const char* deleteTag, bool reorder, const std::function<void(VFXModuleRowAction, int32_t)>& act) {
    char label[96];
    for (int32_t i = 0; i < static_cast<int32_t>(modules.size()); ++i) {
        std::snprintf(label, sizeof(label), "%d. %s##%s%d", i, rhi::VFXModuleTypeName(modules[static_cast<size_t>(i)].type), rowTag, i);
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
            break;
        }
    }
}

std::string RunVFXSelectedModuleWords(std::vector<rhi::VFXModule>& modules, int32_t selected, const std::vector<std::string>& args,
                                      const std::string& command, const char* usage, const VFXChanged& changed) {
    if (!ValidVFXIndex(selected, modules.size())) return command + ": select a module first";
    rhi::VFXModule& module = modules[static_cast<size_t>(selected)];
    const std::string& what = args[1];
    float n = -1.0f;
    const bool numbered = args.size() == 3 && ParseConsoleFloat(args[2], n);
    if (what == "type" && numbered && n >= 0.0f && n <= 22.0f) {
        module.type = static_cast<uint8_t>(n);
        changed();
        return std::string("type ") + rhi::VFXModuleTypeName(module.type);
    }
    if (what == "set") {
        const std::string refused = SetVFXModuleField(module, args, 2);
        if (!refused.empty()) return command + ": " + refused;
        changed();
        return "set " + args[2];
    }
    return usage;
}

}  // namespace zorv::editor
