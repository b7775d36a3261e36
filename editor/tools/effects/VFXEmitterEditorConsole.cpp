// VFXEmitterEditorScreen: "editor.vfxemit", which opens, edits, saves and
// closes the emitter as the screen's widgets do.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/tools/effects/VFXEmitterEditorScreen.h"
#include "editor/tools/effects/VFXListWords.h"

namespace zorv::editor {

// Builds one command whose handlers capture `this`, so the screen must outlive it.
std::vector<EditorConsoleCommand> VFXEmitterEditorScreen::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Reads the document when called, so a reply built after an edit shows the new state: adding
    // to a fresh emitter gives " (NewEmitter, 1 modules, selected 0)".
    const std::function<std::string()> describe = [this] {
        return " (" + m_document->emitter.name + ", " + std::to_string(m_document->emitter.modules.size()) + " modules, selected " +
               std::to_string(m_selectedModule) + ")";
    };
    auto set = [this, describe](const Call& call) -> std::string {
        const std::string refused = m_document->SetField(call.args, 1);
        if (!refused.empty()) return "editor.vfxemit: " + refused;
        MarkDirty();
        // SetField refuses a line without a field name, so args[1] exists here.
        return "set " + call.args[1] + describe();
    };
    const VFXRowWords rows{[this] { AddModule(); }, [this](int32_t i) { SelectModule(i); }, [this](int32_t i) { return DeleteModule(i); }};
    // The forms are tried in turn: add, select and delete, then up and down, then type and set. An
    // empty reply from the first step means the line is not one of its own.
    auto module = [this, describe, rows](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        const std::string done = RunVFXRowWords(args, rows, describe);
        if (!done.empty()) return done;
        const std::string& what = args[1];
        int32_t index = -1;
        if ((what == "up" || what == "down") && VFXRowNumber(args, index)) {
            // Moving row 0 up answers "unchanged" and does not mark the document dirty.
            const bool moved = MoveModule(index, what == "up" ? -1 : 1);
            return (moved ? "moved" : "unchanged") + describe();
        }
        return RunVFXSelectedModuleWords(m_document->emitter.modules, m_selectedModule, args, "editor.vfxemit", call.usage.c_str(),
                                         [this] { MarkDirty(); });
    };
    // The module entries after the first carry no handler; the first one's function parses all the
    // module words.
    AssetEditorVerbTable table{"editor.vfxemit",
                               "Edit a particle emitter as the VFX Emitter editor does: editor.vfxemit open|set|module|show|save|close.",
                               "editor.vfxemit: the VFX emitter editor is not open",
                               {OpenVerb("(unsaved)", describe),
                                {"set", "<field> <value...>", set},
                                {"module", "add", module},
                                {"module", "select|up|down|delete <n>", {}},
                                {"module", "type <kind>", {}},
                                {"module", "set <field> <value...>", {}},
                                {"show", "", [this](const Call&) { return Serialize().dump(); }},
                                SaveVerb("editor.vfxemit: not saved"),
                                CloseVerb()}};
    // The set and module handlers use m_document without testing it, which relies on this
    // condition.
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && m_document; })};
}

}  // namespace zorv::editor
