// BehaviorTreeEditor: "editor.bt", which opens, shows, edits, checks and
// saves the document as the window does.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/panels/ai/BTNodePropertiesPanel.h"
#include "editor/panels/ai/BehaviorTreeEditor.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"

namespace zorv::editor {

namespace {

std::string NodeLabel(const BTGraph& graph, uint32_t id) {
    return std::to_string(id) + " " + BTNodeKindName(graph.GetNodeKind(id));
}

// A decimal id or coordinate word; false for anything else.
bool ParseFloat(const std::string& word, float& out) {
    // The number must use up the whole word, so "12px" fails at the "p". The empty word needs its
    // own test because there the end pointer matches too. The range is written as a negated
    // "inside" so that NaN, which fails both comparisons, is refused along with infinity; 1e6
    // itself is out. On failure `out` keeps its value.
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size() || !(value > -1e6f && value < 1e6f)) return false;
    out = value;
    return true;
}

}  // namespace

// The verbs are lambdas over `this`, so the command must not outlive the editor. Most of them use
// Graph() without a check and rely on the condition handed over at the end. Edits go through the
// same methods as the window's, which brings the dirty mark and the log lines along.
EditorConsoleCommand BehaviorTreeEditor::ConsoleCommand() {
    using Call = AssetEditorVerbCall;
    auto fresh = [this](const Call& call) {
        m_unreadPath.clear();
        (void)Open(call.context, {}, false);
        return "new tree; " + std::to_string(Graph() ? Graph()->nodes.size() : 0) + " nodes";
    };
    auto open = [this](const Call& call) -> std::string {
        if (call.args.size() < 2) return "usage: editor.bt open <file.zorvbt>";
        const std::string path = call.Rest();
        // Open may succeed in showing a window yet hold a new tree in place of the file; a filled
        // m_unreadPath gives that away.
        const bool loaded = Open(call.context, path, false) && m_unreadPath.empty();
        // The `||` binds before the `?`: the path is named when the load worked or no reason is
        // known, otherwise the reason.
        const std::string what = loaded || NotOpenedReason().empty() ? path : NotOpenedReason();
        return (loaded ? "opened " : "not opened: ") + what + "; " + std::to_string(Graph()->nodes.size()) + " nodes";
    };
    auto nodes = [this](const Call&) {
        std::string list = std::to_string(Graph()->nodes.size()) + " nodes, " + std::to_string(Graph()->links.size()) + " links:";
        size_t shown = 0;
        for (const NodeGraph::Node& node : Graph()->nodes) {
            // Counted before the test, so 32 nodes are listed in full and a 33rd turns into "
            // ...".
            if (++shown > 32) {
                list += " ...";
                break;
            }
            list += " " + NodeLabel(*Graph(), node.id);
            // A parent of 0 means there is none, and the note is left out.
            if (const uint32_t parent = Graph()->ParentOf(node.id)) list += " (under " + std::to_string(parent) + ")";
            list += ";";
        }
        return list;
    };
    auto select = [this](const Call& call) -> std::string {
        uint32_t id = 0;
        if (call.args.size() != 2 || !ParseConsoleId(call.args[1], id, 9)) return "usage: editor.bt select <id>";
        // An unknown id also clears the current selection, as Select does for its other callers.
        return Select(id) ? "selected " + NodeLabel(*Graph(), id) : "no node " + call.args[1];
    };
    auto set = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        // Splits at the first word that is just "=". In "set Duration (s) = 1.5" the field is
        // "Duration (s)" and the value "1.5"; a later "=" belongs to the value. A missing field
        // name gets the usage line, but an empty value is passed on.
        const auto eq = std::find(args.begin() + 1, args.end(), "=");
        if (eq == args.end() || eq == args.begin() + 1) return "usage: editor.bt set <field> = <value>";
        const std::string field = JoinConsoleWords({args.begin() + 1, eq});
        const std::string value = JoinConsoleWords({eq + 1, args.end()});
        return BTNodePropertiesPanel::SetField(*this, field, value);
    };
    auto add = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        uint32_t kind = 0;
        std::array<float, 2> at{0.0f, 0.0f};
        // Kinds above 255 are refused because the cast below would wrap them: 256 would become 0
        // and add a Selector.
        if (args.size() != 4 || !ParseConsoleId(args[1], kind, 9) || kind > 255 || !ParseFloat(args[2], at[0]) || !ParseFloat(args[3], at[1]))
            return "usage: editor.bt add <kind#> <x> <y>";
        const uint32_t id = AddNode(static_cast<uint8_t>(kind), at);
        if (id == 0) return "not added: the tree is full";
        // Selected so that a following "set" or "delete" acts on the new node.
        Select(id);
        return "added " + NodeLabel(*Graph(), id);
    };
    auto link = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        uint32_t parent = 0, child = 0;
        if (args.size() != 3 || !ParseConsoleId(args[1], parent, 9) || !ParseConsoleId(args[2], child, 9))
            return "usage: editor.bt link <parent> <child>";
        return LinkNodes(parent, child) ? "linked " + args[1] + " -> " + args[2] : "not linked";
    };
    auto remove = [this](const Call&) {
        // Read before the delete, which resets the selection to 0.
        const uint32_t id = m_canvas.selectedNode;
        return DeleteSelected() ? "deleted " + std::to_string(id) : std::string("nothing selected");
    };
    auto saveAs = [this](const Call& call) -> std::string {
        if (call.args.size() < 2) return "usage: editor.bt saveas <file.zorvbt>";
        const std::string path = call.Rest();
        // Never over a file that did not load.
        if (path == m_unreadPath || !SaveToFile(path)) return "not saved";
        m_unreadPath.clear();
        return "saved " + Path();
    };
    // With unsaved edits it asks first, as the header's Close does.
    auto close = [this](const Call& call) {
        const std::string reply = RequestCloseReply();
        // The editor may still be open after the request, and then the mode has to stay; only a
        // real close goes back to the level view.
        if (!IsOpen()) call.context.AssetEditors().uiMode = static_cast<uint8_t>(EditorUiMode::Level);
        return reply;
    };
    // Wraps a function without arguments as a verb that ignores its call, for the verbs that just
    // report a text.
    auto reply = [](std::function<std::string()> text) { return [text = std::move(text)](const Call&) { return text(); }; };
    AssetEditorVerbTable table{"editor.bt",
                               "The behaviour-tree editor: editor.bt new | open <file.zorvbt> | nodes | select <id> | props | "
                               "set <field> = <value> | add <kind#> <x> <y> | link <parent> <child> | delete | validate | build | "
                               "save | saveas <file> | close.",
                               "no behavior tree open",
                               {{"new", "", fresh, true},
                                {"open", "<file>", open, true},
                                {"nodes", "", nodes},
                                {"select", "<id>", select},
                                {"props", "", reply([this] { return BTNodePropertiesPanel::Describe(*this); })},
                                {"set", "<field> = <value>", set},
                                {"add", "<kind#> <x> <y>", add},
                                {"link", "<parent> <child>", link},
                                {"delete", "", remove},
                                {"validate", "", reply([this] { return std::string(Validate() ? "valid" : "not valid"); })},
                                {"build", "", reply([this] { return std::string(BuildRuntime() ? "built" : "not built"); })},
                                {"save", "", reply([this] { return Save() ? "saved " + Path() : std::string("not saved"); })},
                                {"saveas", "<file>", saveAs},
                                {"close", "", close}},
                               {"open", "saveas"}};
    // Both are tested: a closed editor can still hold a graph, and the verbs above dereference it.
    return AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && Graph(); });
}

}  // namespace zorv::editor
