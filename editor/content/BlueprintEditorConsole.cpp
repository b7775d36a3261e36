// BlueprintEditor: "editor.blueprint", which does what the window's controls
// do (palette, pin drags, the Details fields, F9, the header's buttons) on
// the open document, and reports the editor's state.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "editor/content/BlueprintEditor.h"
#include "visualscript/VisualScriptRuntime.h"
#include "editor/shell/registry/ConsoleWords.h"

namespace zorv::editor {

namespace {

using K = VScriptNodeKind;

bool ParseFloat(const std::string& text, float& out) { return ParseConsoleFloat(text, out); }

std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%g", static_cast<double>(v));
    return buf;
}

// A pin by its position in the list or by its name.
bool ResolvePin(const std::vector<NodeGraph::Pin>& pins, const std::string& text, size_t& index) {
    // Text that parses as a number is tried only as a position counted from 0. When it is past the
    // last pin the call fails without a look at the names, so a pin whose name is a number can be
    // reached by position alone.
    uint32_t n = 0;
    if (ParseConsoleId(text, n, 9)) {
        index = n;
        return index < pins.size();
    }
    // Names must match exactly, letter case included, and the first of two pins with the same name
    // wins.
    for (size_t i = 0; i < pins.size(); ++i) {
        if (pins[i].name == text) {
            index = i;
            return true;
        }
    }
    return false;
}

}  // namespace

// Builds one line of text, for example "Blueprint Editor - door.zorvbp *: 3 nodes, 2 links,
// selected 2, view 0 0, breakpoints #1, problems: none". The selection is a node id, while the
// numbers after # are positions in the node list, so the two need not agree for the same node.
std::string BlueprintEditor::Status() const {
    if (!IsOpen()) return "closed";
    std::string out = Title();
    if (!Graph()) return out;
    const size_t selected = m_canvas.selectedNode;
    out += ": " + std::to_string(Graph()->nodes.size()) + " nodes, " + std::to_string(Graph()->links.size()) +
           " links, selected " + (selected ? std::to_string(selected) : std::string("none")) + ", view " +
           Number(m_canvas.pan[0]) + " " + Number(m_canvas.pan[1]);
    // Breakpoints are looked up by file path and node position, so a document without a path has
    // none to report and this part is left out.
    if (Runtime() && !Path().empty()) {
        std::string marks;
        for (size_t i = 0; i < Graph()->nodes.size(); ++i)
            if (Runtime()->HasBreakpoint(Path(), static_cast<int>(i))) marks += " #" + std::to_string(i);
        out += ", breakpoints" + (marks.empty() ? std::string(" none") : marks);
        if (PausedHere()) out += ", paused at #" + std::to_string(Runtime()->GetDebugState().nodeIndex);
    }
    // Checks the graph as it stands now instead of reading m_problems, which can also hold the
    // save-first message put there by F9.
    const std::vector<std::string> problems = CheckGraph(*Graph());
    out += ", problems: ";
    if (problems.empty()) out += "none";
    for (size_t i = 0; i < problems.size(); ++i) out += (i ? " | " : "") + problems[i];
    return out;
}

// Each verb is a lambda that gets its words in call.args, with the verb itself at index 0, and
// returns the reply to print. The lambdas hold `this`, so the commands must not outlive the
// editor. They use Graph() without a null test and rely on the condition passed along with the
// table at the end.
std::vector<EditorConsoleCommand> BlueprintEditor::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // The verbs edit the graph without touching the dirty flag, so it is brought up to date before
    // the close request looks at it.
    auto close = [this](const Call&) {
        SyncDirty();
        return RequestCloseReply();
    };
    auto add = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        // The last two words are the position when both are numbers.
        float x = kNewNodePosition[0], y = kNewNodePosition[1];
        size_t nameEnd = args.size();
        // Four words are the least that can hold a position: the verb, one name word and two
        // numbers. In "add Set Variable 10 20" there are five, nameEnd drops from 5 to 3 and the
        // name is words 1 and 2. If only the first number parses, x has already been overwritten,
        // which is why the else branch restores both defaults.
        if (args.size() >= 4 && ParseFloat(args[args.size() - 2], x) && ParseFloat(args.back(), y)) nameEnd -= 2;
        else x = kNewNodePosition[0], y = kNewNodePosition[1];
        std::vector<std::string> nameWords(args.begin() + 1, args.begin() + static_cast<std::ptrdiff_t>(nameEnd));
        const std::string name = JoinConsoleWords(nameWords);
        const std::optional<VScriptNodeKind> kind = VisualScriptNodeCatalog::FromDisplayName(name);
        if (!kind) return "unknown node kind: " + name;
        // The same test that PaletteKinds applies, so the console cannot add a kind the palette
        // would not list.
        if (!IsNodeKindRunnable(*kind)) return name + " is not in the palette (it cannot run)";
        const uint32_t id = AddNodeFromPalette(*kind);
        // A full graph makes AddNodeFromPalette return 0, which is no node's id, so the lookup
        // fails and the limit is reported. Otherwise the node sits at kNewNodePosition until the
        // position is set below.
        NodeGraph::Node* node = Graph()->FindNode(id);
        if (!node) return "not added: a blueprint holds at most " + std::to_string(VScriptGraph::kMaxDocumentNodes) + " nodes";
        node->position = {x, y};
        return "added " + name + " node " + std::to_string(id);
    };
    // Nodes are given by id, pins by position or name: "connect 3 0 5 Value" joins the first
    // output of node 3 to the input called Value of node 5. The pins are then turned into their
    // own ids, which is what Connect takes.
    auto connect = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 5) return call.usage;
        uint32_t from = 0, to = 0;
        size_t fromPin = 0, toPin = 0;
        if (!ParseConsoleId(args[1], from, 9) || !ParseConsoleId(args[3], to, 9)) return call.usage;
        const NodeGraph::Node* a = Graph()->FindNode(from);
        const NodeGraph::Node* b = Graph()->FindNode(to);
        if (!a || !b) return "no such node";
        if (!ResolvePin(a->outputs, args[2], fromPin)) return "node " + args[1] + " has no output " + args[2];
        if (!ResolvePin(b->inputs, args[4], toPin)) return "node " + args[3] + " has no input " + args[4];
        // What releasing a pin drag does: the graph's rules decide.
        return Graph()->Connect(from, a->outputs[fromPin].id, to, b->inputs[toPin].id)
                   ? std::string("connected")
                   : "not connected: the pin types do not match, the link exists or it closes a loop";
    };
    auto select = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 2) return call.usage;
        if (args[1] == "none") {
            m_canvas.selectedNode = 0;
            return "selected none";
        }
        uint32_t id = 0;
        // An unknown id is refused before anything is assigned, so the earlier selection stays.
        if (!ParseConsoleId(args[1], id, 9) || !Graph()->FindNode(id)) return "no such node: " + args[1];
        m_canvas.selectedNode = id;
        return "selected " + args[1];
    };
    auto move = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 4) return call.usage;
        uint32_t id = 0;
        float x = 0.0f, y = 0.0f;
        if (!ParseConsoleId(args[1], id, 9) || !ParseFloat(args[2], x) || !ParseFloat(args[3], y)) return call.usage;
        NodeGraph::Node* node = Graph()->FindNode(id);
        if (!node) return "no such node: " + args[1];
        // No dirty mark is set here, since SyncDirty works from the graph's text.
        node->position = {x, y};
        return "moved " + args[1];
    };
    auto remove = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 2) return call.usage;
        uint32_t id = 0;
        if (!ParseConsoleId(args[1], id, 9) || !Graph()->FindNode(id)) return "no such node: " + args[1];
        Graph()->RemoveNode(id);
        // Otherwise the selection would keep the id of a node that is gone, and Status would go on
        // reporting it.
        if (m_canvas.selectedNode == id) m_canvas.selectedNode = 0;
        return "deleted " + args[1];
    };
    auto set = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 3) return call.usage;
        uint32_t id = 0;
        if (!ParseConsoleId(args[1], id, 9) || !Graph()->FindNode(id)) return "no such node: " + args[1];
        const VScriptNodeKind kind = Graph()->GetKind(id);
        // Everything from the fourth word on becomes one text, so a string or a variable name may
        // contain spaces.
        const std::string text = JoinConsoleWords(args, 3);
        const std::string name = GetNodeKindName(kind);
        if (args[2] == "variable") {
            // The two kinds for which the Details panel also offers a variable name.
            if (kind != K::SetVariable && kind != K::GetVariable) return name + " nodes have no variable name";
            Graph()->SetVariableName(id, text);
            return "node " + args[1] + " variable " + text;
        }
        if (args[2] != "value") return call.usage;
        // The node's kind decides which type is stored. Every case checks its words before calling
        // SetValue, so a refused value leaves the old one in place; for Vec3 this means all three
        // numbers must parse first.
        switch (kind) {
            case K::Float: {
                float v = 0.0f;
                if (args.size() != 4 || !ParseFloat(args[3], v)) return "a Float node takes one number";
                Graph()->SetValue(id, v);
                break;
            }
            case K::Bool:
                if (args.size() != 4 || (args[3] != "true" && args[3] != "false")) return "a Bool node takes true or false";
                Graph()->SetValue(id, args[3] == "true");
                break;
            case K::Vec3: {
                float v[3] = {};
                if (args.size() != 6) return "a Vec3 node takes three numbers";
                for (size_t i = 0; i < 3; ++i)
                    if (!ParseFloat(args[3 + i], v[i])) return "a Vec3 node takes three numbers";
                Graph()->SetValue(id, glm::vec3(v[0], v[1], v[2]));
                break;
            }
            // Both kinds store a string: the text itself, or for OnInput the name of the input
            // action.
            case K::String:
            case K::OnInput: Graph()->SetValue(id, text); break;
            default: return name + " nodes have no value";
        }
        return "node " + args[1] + " value set";
    };
    auto breakpoint = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        switch (ToggleBreakpointOnSelection()) {
            case BreakpointToggle::NoRuntime: return "no blueprint runtime";
            case BreakpointToggle::NoSelection: return "no node selected";
            case BreakpointToggle::NeedsSave: return kSaveFirstMessage;
            case BreakpointToggle::Added: return "breakpoint on";
            case BreakpointToggle::Removed: return "breakpoint off";
        }
        return call.usage;
    };
    // Takes a position in the node list, counted from 0, as shown after # by status, and not a
    // node id as the other verbs do.
    auto focus = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        uint32_t n = 0;
        if (!ParseConsoleId(call.args[1], n, 9) || n >= Graph()->nodes.size()) return "no node #" + call.args[1];
        FocusNodeAt(n);
        return "focused node #" + call.args[1];
    };
    AssetEditorVerb status = StatusVerb([this] { return Status(); });
    // Lets status be asked while nothing is open, when it answers "closed".
    status.withoutDocument = true;
    // The second "set" row has an empty handler because the lambda in the first row deals with
    // both the value and the variable form. A new verb needs its row here and its word in the
    // summary text.
    AssetEditorVerbTable table{"editor.blueprint",
                               "Edit a blueprint as the Blueprint Editor does: editor.blueprint "
                               "open|add|connect|select|move|set|delete|breakpoint|focus|save|close|status.",
                               "the blueprint editor is not open: editor.blueprint open [path]",
                               {OpenVerb("(unsaved)"),
                                {"add", "<kind name> [x y]", add},
                                {"connect", "<node> <output> <node> <input>", connect},
                                {"select", "<node>|none", select},
                                {"move", "<node> <x> <y>", move},
                                {"set", "<node> value <value...>", set},
                                {"set", "<node> variable <name>", {}},
                                {"delete", "<node>", remove},
                                {"breakpoint", "", breakpoint},
                                {"focus", "<node #>", focus},
                                SaveVerb("not saved", [this](EditorContext&, const std::string& path) { return Save(path); }),
                                {"close", "", close},
                                std::move(status)}};
    // Being open is not enough: a graph must be held too, because the verbs dereference it.
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && Graph(); })};
}

}  // namespace zorv::editor
