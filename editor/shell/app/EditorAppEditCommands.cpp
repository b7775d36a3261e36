// EditorApp: the selection's and the scene edits' console commands (select,
// move, the clipboard, entity edits, undo and redo).

#include "editor/shell/app/EditorApp.h"

#include <strings.h>

#include <algorithm>
#include <optional>

#include "core/NumberParse.h"
#include "editor/shell/console/EntityConsoleCommand.h"
#include "editor/shell/console/WorldConsoleCommand.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

namespace {
using Args = std::vector<std::string>;
}

// Builds the command list. The handlers capture this, so the commands must not outlive the
// EditorApp. Those wrapped by WorldConsoleCommand are handed a world; undo and redo take the plain
// form and test m_world themselves. The args hold only what follows the command name.
std::vector<EditorConsoleCommand> EditorApp::EditCommands() {
    std::vector<EditorConsoleCommand> commands;
    commands.push_back(WorldConsoleCommand(
        "editor.select", "Select entities by name: editor.select <name> [name...] (no args clears).", [this](core::World& w, const Args& args) {
            // Cleared before the names are looked at, so a call without names, or with unknown
            // ones, leaves nothing selected and replies "selected 0".
            m_editing.selection.Clear();
            size_t count = 0;
            for (const std::string& name : args) {
                w.Each<NameComponent>([&](EntityID e, NameComponent& n) {
                    if (name != n.name) return;
                    // Names need not be unique: two entities called "Lamp" both match and count as
                    // 2. The first match of the whole command starts the selection with Select,
                    // and later ones join it through Toggle.
                    if (count++ == 0) m_editing.selection.Select(e);
                    else m_editing.selection.Toggle(e);
                });
            }
            return "selected " + std::to_string(count);
        }));
    commands.push_back(WorldConsoleCommand(
        "editor.selecttype", "Edit > Select All by Type: editor.selecttype <Lights|Meshes|Cameras|Audio>.",
        [this](core::World& w, const Args& args) -> std::string {
            // The position in this table is the type index passed to SelectAllByType, so "Meshes"
            // is sent as 1. Reordering the names here without changing that method would select
            // another kind.
            static constexpr const char* kTypes[4] = {"Lights", "Meshes", "Cameras", "Audio"};
            // The argument count is tested inside the search, before args[0] is read. With no
            // argument or more than one, no entry matches and the usage text is returned. Case is
            // ignored, so "lights" finds "Lights", and the reply uses the table's spelling.
            const auto type = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const char* name) {
                return args.size() == 1 && ::strcasecmp(args[0].c_str(), name) == 0;
            });
            if (type == std::end(kTypes)) return "usage: editor.selecttype <Lights|Meshes|Cameras|Audio>";
            m_editing.SelectAllByType(w, static_cast<int>(type - std::begin(kTypes)));
            return "selected " + std::to_string(m_editing.selection.Selected().size()) + " " + *type;
        }));
    commands.push_back(WorldConsoleCommand(
        "editor.selection", "List the selected entities by name in selection order; the primary one is marked with '*'.",
        [this](core::World& w, const Args&) {
            std::string out;
            for (EntityID e : m_editing.selection.Selected()) {
                if (!out.empty()) out += ", ";
                // IsAlive comes first, so components are looked up only on a live entity. A dead
                // or unnamed one is listed by its index, as in "Lamp*, #12".
                out += w.IsAlive(e) && w.HasComponent<NameComponent>(e) ? std::string(w.GetComponent<NameComponent>(e).name)
                                                                         : "#" + std::to_string(e.index);
                if (e == m_editing.selection.Primary()) out += "*";
            }
            return out.empty() ? std::string("nothing selected") : out;
        }));
    commands.push_back({"editor.undo", "Undo the last scene edit (Ctrl+Z).", [this](EditorContext&, const Args&) -> std::string {
                            // An edit handed over earlier in this frame is the last one.
                            if (m_world) DrainEditRequests(*m_world);
                            // Returning here on an empty history also keeps front() below from
                            // being called on an empty list.
                            if (Edits().UndoCount() == 0) return "nothing to undo";
                            // The name is copied before the undo, because afterwards this entry no
                            // longer heads the undo list.
                            const std::string name = Edits().GetUndoNames().front();
                            // The scene's, whatever document is in front.
                            Edits().Undo();
                            // An undo can take away entities, such as those a create step had
                            // added, so dead ones are dropped from the selection.
                            if (m_world) (void)m_editing.selection.DropDead(*m_world);
                            return "undone " + name;
                        }});
    commands.push_back({"editor.redo", "Redo the last undone scene edit (Ctrl+Y).", [this](EditorContext&, const Args&) -> std::string {
                            // Waiting edits enter the history before the redo list is looked at,
                            // so the count and name below describe its state after them.
                            if (m_world) DrainEditRequests(*m_world);
                            if (Edits().RedoCount() == 0) return "nothing to redo";
                            const std::string name = Edits().GetRedoNames().front();
                            Edits().Redo();
                            // Redoing a delete removes its entities again, so the selection needs
                            // the same trimming as after an undo.
                            if (m_world) (void)m_editing.selection.DropDead(*m_world);
                            return "redone " + name;
                        }});
    commands.push_back(WorldConsoleCommand(
        "editor.translate", "Move the selection with the gizmo: editor.translate <dx> <dy> <dz>.", [this](core::World& w, const Args& args) {
            if (args.size() != 3) return std::string("usage: editor.translate <dx> <dy> <dz>");
            glm::vec3 delta(0.0f);
            // The three numbers are parsed before anything moves, so a bad third value returns its
            // error with the selection still in place.
            for (int i = 0; i < 3; ++i) {
                const std::optional<float> value = core::ParseWhole<float>(args[static_cast<size_t>(i)]);
                if (!value) return "not a number: " + args[static_cast<size_t>(i)];
                delta[i] = *value;
            }
            return std::string(MoveSelection(w, delta) ? "moved" : "nothing moved");
        }));
    // The Edit menu's clipboard operations; each replies with the status text it set.
    const auto clipboard = [&](const char* name, const char* help, void (EntityClipboard::*operation)(core::World&)) {
        // The outer lambda borrows the local commands list and is used only while this method
        // runs. The stored handler runs later, so it keeps its own copy of the member pointer
        // beside this.
        commands.push_back(WorldConsoleCommand(name, help, [this, operation](core::World& w, const Args&) {
            (m_editing.clipboard.*operation)(w);
            return m_toasts.StatusText();
        }));
    };
    clipboard("editor.copy", "Copy the selected entities (Ctrl+C).", &EntityClipboard::Copy);
    clipboard("editor.cut", "Cut the selected entities (Ctrl+X).", &EntityClipboard::Cut);
    clipboard("editor.paste", "Paste the copied entities (Ctrl+V).", &EntityClipboard::Paste);
    clipboard("editor.duplicate", "Duplicate the selected entities (Ctrl+D).", &EntityClipboard::Duplicate);
    clipboard("editor.delete", "Delete the selected entities with their children (Del).", &EntityClipboard::Delete);
    commands.push_back(WorldConsoleCommand(
        "editor.entity",
        "Entity edits as undoable steps: editor.entity create | set <Type>.<field> <value...> | get <Type>.<field> | "
        "describe | types (set, get and describe act on the selection).",
        [this](core::World& w, const Args& args) {
            // Edits handed over earlier in this frame come first in the history.
            DrainEditRequests(w);
            // The command is given the same history that editor.undo and editor.redo work on, so
            // its edits can be taken back there.
            return RunEntityConsoleCommand(w, Edits(), m_editing.selection, args);
        }));
    return commands;
}

}  // namespace zorv::editor
