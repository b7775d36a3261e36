// VFXModuleEditorScreen: "editor.vfxmod", which opens, edits, saves and closes
// the module as the screen's widgets do.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/tools/effects/VFXModuleEditorScreen.h"

namespace zorv::editor {

// Each verb's words arrive in call.args with the verb itself at index 0, so the value or field
// name is read from index 1. An edit marks the document dirty only after it has been accepted; a
// refused one returns its message and leaves the mark alone.
std::vector<EditorConsoleCommand> VFXModuleEditorScreen::ConsoleCommands() {
    auto type = [this](const AssetEditorVerbCall& call) -> std::string {
        // The count is tested first, so args[1] is read only when it exists. A wrong count and a
        // refused kind both answer with the usage text.
        if (call.args.size() != 2 || !m_document->SetType(call.args[1])) return call.usage;
        MarkDirty();
        return std::string("type ") + rhi::VFXModuleTypeName(m_document->module.type);
    };
    auto set = [this](const AssetEditorVerbCall& call) -> std::string {
        // An empty string from SetField means success; other text is the reason for the refusal.
        const std::string refused = m_document->SetField(call.args, 1);
        if (!refused.empty()) return "editor.vfxmod: " + refused;
        MarkDirty();
        return "set " + call.args[1];
    };
    AssetEditorVerbTable table{"editor.vfxmod",
                               "Edit a particle module as the VFX Module editor does: editor.vfxmod open|type|set|show|save|close.",
                               "editor.vfxmod: the VFX module editor is not open",
                               {OpenVerb("(unsaved)",
                                         [this] { return std::string(" (") + rhi::VFXModuleTypeName(m_document->module.type) + ")"; }),
                                {"type", "<kind>", type}, {"set", "<field> <value...>", set},
                                {"show", "", [this](const AssetEditorVerbCall&) { return Serialize().dump(); }},
                                SaveVerb("editor.vfxmod: not saved"), CloseVerb()}};
    // The type and set verbs use m_document without a null test, so this condition asks for a
    // document as well as an open screen.
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && m_document; })};
}

}  // namespace zorv::editor
