/*
 * Interprets the console words for a list of rows and for its selected module. RunVFXRowWords
 * returns an empty string for a line it does not handle, which lets the caller try other words
 * next; RunVFXSelectedModuleWords always answers, if only with the usage text. Both read args[1]
 * without a size test, so the caller must make sure it exists.
 */
#include "editor/tools/effects/VFXListWords.h"

#include <algorithm>

#include "editor/shell/registry/ConsoleWords.h"
#include "editor/tools/effects/VFXDocumentEdits.h"
#include "editor/tools/effects/VFXModuleList.h"

namespace zorv::editor {

bool VFXRowNumber(const std::vector<std::string>& args, int32_t& index) {
    float n = -1.0f;
    const bool numbered = args.size() == 3 && ParseConsoleFloat(args[2], n);
    // Clamped before the cast, since converting an out-of-range float to an integer is undefined:
    // 1e9 gives 1000000 and -7 gives -1.
    index = static_cast<int32_t>(std::clamp(n, -1.0f, 1.0e6f));
    return numbered;
}

std::string RunVFXRowWords(const std::vector<std::string>& args, const VFXRowWords& rows, const std::function<std::string()>& describe) {
    const std::string& what = args[1];
    if (what == "add") {
        rows.add();
        return "added" + describe();
    }
    int32_t index = -1;
    if (!VFXRowNumber(args, index)) return {};
    if (what == "select") {
        rows.select(index);
        return "selected" + describe();
    }
    if (what == "delete") {
        // Removed before the text describes the list.
        const bool deleted = rows.remove(index);
        return (deleted ? "deleted" : "unchanged") + describe();
    }
    return {};
}

std::string RunVFXSelectedModuleWords(std::vector<rhi::VFXModule>& modules, int32_t selected, const std::vector<std::string>& args,
                                      const std::string& command, const char* usage, const VFXChanged& changed) {
    if (!ValidVFXIndex(selected, modules.size())) return command + ": select a module first";
    rhi::VFXModule& module = modules[static_cast<size_t>(selected)];
    const std::string& what = args[1];
    // Only a successful parse writes the type, so kind 99 leaves the module alone and falls
    // through to the usage text.
    if (what == "type" && args.size() == 3 && ParseVFXModuleType(args[2], module.type)) {
        changed();
        return std::string("type ") + rhi::VFXModuleTypeName(module.type);
    }
    if (what == "set") {
        const std::string refused = SetVFXModuleField(module, args, 2);
        if (!refused.empty()) return command + ": " + refused;
        changed();
        // A line without a field is refused above, so args[2] exists.
        return "set " + args[2];
    }
    return usage;
}

}  // namespace zorv::editor
