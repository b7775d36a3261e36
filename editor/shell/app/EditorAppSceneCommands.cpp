// EditorApp: the scene file's console commands (new, open, save, export) and the Build menu's navigation.

#include "editor/shell/app/EditorApp.h"

#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/console/WorldConsoleCommand.h"

namespace zorv::editor {

namespace {
using Args = std::vector<std::string>;
// Puts a path with spaces together again from the words of the line: "My" and "Level.json" give
// "My Level.json". No words give an empty string.
std::string JoinWords(const Args& args) {
    std::string joined;
    for (const std::string& word : args) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}
}  // namespace

std::vector<EditorConsoleCommand> EditorApp::SceneCommands() {
    std::vector<EditorConsoleCommand> commands;
    commands.push_back(WorldConsoleCommand("editor.new", "Start a new scene (File > New Scene).", [this](core::World& w, const Args&) {
        m_documents.NewScene(w);
        // A new scene that is still pending after the call waits for an answer about unsaved
        // changes, so the reply must not claim it was made.
        return std::string(m_documents.Pending() == PendingSceneAction::NewScene ? "unsaved changes" : "new scene");
    }));
    commands.push_back(WorldConsoleCommand(
        "editor.open", "Open a file in its editor (scene, script, asset): editor.open <path>.", [this](core::World&, const Args& args) {
            if (args.empty()) return std::string("usage: editor.open <path>");
            std::string path = JoinWords(args);
            // An empty result means the path is accepted; otherwise the text is the reply, and
            // nothing has been opened yet.
            if (std::string refused = RefuseConsolePath("editor.open", path); !refused.empty()) return refused;
            std::string why;
            // Success can also mean that a question was put to the user first, in which case
            // "opened" would be untrue and the dialog's own reply is given.
            if (OpenPath(path, &why)) return IsAskingToOpen() ? ConfirmDialog::AskingReply() : "opened " + path;
            return "not opened: " + (why.empty() ? path : why);
        }));
    commands.push_back(WorldConsoleCommand(
        "editor.save", "Save the open scene (File > Save), or to a path as Save As does: editor.save [path].",
        [this](core::World& w, const Args& args) -> std::string {
            // Without a path this saves as the menu does. That may open the path prompt, which is
            // neither saved nor failed, so it has a reply of its own.
            if (args.empty()) {
                if (m_documents.SaveScene(w)) return "saved";
                return m_pathPrompt.IsAsking() ? kTypingPathReply : "not saved";
            }
            std::string path = JoinWords(args);
            if (std::string refused = RefuseConsolePath("editor.save", path); !refused.empty()) return refused;
            // The ending is compared exactly, so "level.JSON" is refused. This and the play check
            // come before the save, so a refused line writes no file.
            if (!path.ends_with(".json")) return "not saved: " + path + " (a scene is a .json file)";
            // During play the world holds what the game has changed since the snapshot, which is
            // not to end up in a scene file.
            if (m_play.session.playing) return "not saved: " + path + " (stop play mode first)";
            if (m_documents.SaveSceneTo(w, path)) return "saved " + path;
            return "not saved: " + path + " (" + StatusText() + ")";
        }));
    commands.push_back(WorldConsoleCommand(
        "editor.export", "Export the selected entity as a scene file: editor.export <path>.", [this](core::World& w, const Args& args) {
            // Takes exactly one word and joins none, unlike open and save: a path that arrives as
            // two words gets the usage line.
            if (args.size() != 1) return std::string("usage: editor.export <path>");
            std::string path = args[0];
            if (std::string refused = RefuseConsolePath("editor.export", path); !refused.empty()) return refused;
            return (m_documents.ExportSelection(w, m_editing.selection.Primary(), path) ? "exported " : "not exported: ") + path;
        }));
    commands.push_back(WorldConsoleCommand("editor.build.navigation",
                                           "Build the navigation mesh from the level's static colliders (Build > Build Navigation Mesh).",
                                           [this](core::World& w, const Args&) { return BuildNavigation(w); }));
    // The Build menu's navigation, as the tools' shared command's "nav" word.
    commands.push_back({"editor.tool", "editor.tool nav builds the navigation mesh (Build > Build Navigation Mesh).",
                        [this](EditorContext&, const Args&) -> std::string {
                            // This handler is given the editor context and no world, so it uses
                            // m_world and has to check it for null itself.
                            if (!m_world) return "no editor";
                            (void)BuildNavigation(*m_world);
                            // The build just run has set m_navCells, which is 0 when it found
                            // nothing to walk on.
                            return "navmesh: " + std::to_string(m_navCells) + " cells";
                        },
                        "nav"});
    return commands;
}

}  // namespace zorv::editor
