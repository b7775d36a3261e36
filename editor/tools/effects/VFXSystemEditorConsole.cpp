// VFXSystemEditorScreen: "editor.vfx", which opens, edits, previews, saves
// and closes the particle system as the screen does.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/tools/effects/VFXDocumentEdits.h"
#include "editor/tools/effects/VFXListWords.h"
#include "editor/tools/effects/VFXSystemEditorScreen.h"

namespace zorv::editor {

// The handlers capture `this`, so the returned commands must not outlive the screen. They call the
// same action methods as the buttons, so selection fixes, rebinding and dirty marking happen in
// one place.
std::vector<EditorConsoleCommand> VFXSystemEditorScreen::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Reads m_document unchecked and leans on the open-with-a-document condition given with the
    // table at the end.
    auto describe = [this] {
        return " (" + std::to_string(m_document->system.emitters.size()) + " emitters, selected " + std::to_string(m_selectedEmitter) +
               ", module " + std::to_string(m_selectedModule) + ")";
    };
    const VFXRowWords emitters{[this] { AddEmitter(); }, [this](int32_t i) { SelectEmitter(i); },
                               [this](int32_t i) { return DeleteEmitter(i); }};
    auto emitter = [this, describe, emitters](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        // An empty reply means the word was not one of the shared row words, so the handler goes
        // on to its own.
        const std::string done = RunVFXRowWords(args, emitters, describe);
        if (!done.empty()) return done;
        if (args[1] == "set") {
            // Looked up on every call: the pointer goes into the emitter vector, which adding or
            // deleting an emitter can move.
            rhi::VFXEmitterDef* e = Selected();
            if (!e) return "editor.vfx: select an emitter first";
            // The 2 is where the field name stands in args, with its values after it. A refusal
            // returns here, before args[2] is read below or the document is marked dirty.
            const std::string refused = SetVFXEmitterField(*e, args, 2);
            if (!refused.empty()) return "editor.vfx: " + refused;
            // As the field's edit: the preview restarts on its new pools.
            if (args[2] == "maxParticles") Rebind();
            MarkDirty();
            return "set " + args[2];
        }
        return call.usage;
    };
    const VFXRowWords modules{[this] { AddModule(); }, [this](int32_t i) { SelectModule(i); },
                              [this](int32_t i) { return DeleteModule(i); }};
    auto module = [this, describe, modules](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        // Asked before the row words, so "module add" with no emitter gets this answer rather than
        // the silent return of AddModule. It also keeps the Selected() dereference below from
        // meeting null: the module actions leave the emitter list alone.
        if (!Selected()) return "editor.vfx: select an emitter first";
        const std::string done = RunVFXRowWords(args, modules, describe);
        if (!done.empty()) return done;
        return RunVFXSelectedModuleWords(Selected()->modules, m_selectedModule, args, "editor.vfx", call.usage.c_str(),
                                         [this] { MarkDirty(); });
    };
    // Builds the handler for either verb. It toggles only when the state differs, so "pause" given
    // twice stays paused, and the reply is the same when there was nothing to change.
    auto pause = [this](bool paused) {
        return [this, paused](const Call&) {
            if (m_instance && m_instance->paused != paused) TogglePause();
            return std::string(paused ? "paused" : "resumed");
        };
    };
    auto reset = [this](const Call&) {
        ResetPreview();
        return std::string("preview reset");
    };
    auto resetView = [this](const Call&) {
        ResetView();
        return std::string("view reset");
    };
    // The alive count and time come from the runtime now, while "drawn" is what the last drawn
    // frame stored, so the two counts can differ between frames.
    auto preview = [this](const Call&) {
        char text[200];
        std::snprintf(text, sizeof(text), "alive %u, drawn %u, time %.2f, %s, yaw %.2f pitch %.2f dist %.2f",
                      m_instance ? m_instance->GetAliveCount() : 0u, m_previewDrawn,
                      m_instance ? static_cast<double>(m_instance->elapsed) : 0.0, m_instance && m_instance->paused ? "paused" : "running",
                      static_cast<double>(m_camera.yaw), static_cast<double>(m_camera.pitch), static_cast<double>(m_camera.distance));
        return std::string(text);
    };
    // In the emitter and module groups only the first row carries a handler. That handler picks
    // the action from args[1] itself, so the rows with {} just list its further forms.
    AssetEditorVerbTable table{
        "editor.vfx",
        "Edit a particle system as the VFX System editor does: editor.vfx open|emitter|module|pause|resume|reset|preview|save|close.",
        "editor.vfx: the VFX system editor is not open",
        {OpenVerb("(unsaved)", describe),
         {"emitter", "add", emitter},
         {"emitter", "select|delete <n>", {}},
         {"emitter", "set <field> <value...>", {}},
         {"module", "add", module},
         {"module", "select|delete <n>", {}},
         {"module", "type <kind>", {}},
         {"module", "set <field> <value...>", {}},
         {"pause", "", pause(true)},
         {"resume", "", pause(false)},
         {"reset", "", reset},
         {"resetview", "", resetView},
         {"preview", "", preview},
         {"show", "", [this](const Call&) { return Serialize().dump(); }},
         SaveVerb("editor.vfx: not saved"),
         CloseVerb()}};
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && m_document; })};
}

}  // namespace zorv::editor
