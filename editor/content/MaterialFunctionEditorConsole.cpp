// MaterialFunctionEditor: "editor.matfn", which opens, adds interface nodes,
// lists them, saves and closes as the screen does.

#include <cstdio>
#include <string>
#include <vector>

#include "editor/content/MaterialFunctionEditor.h"

namespace zorv::editor {

namespace {

// Listed by "editor.matfn nodes" before the list is cut.
constexpr size_t kListedNodes = 32;

}  // namespace

// The counts at the head of the text are the graph's totals, even when the list after them is cut.
std::string MaterialFunctionEditor::DescribeNodes() const {
    const MaterialGraph* graph = m_document.Graph();
    if (!graph) return "no document";
    std::string text = std::to_string(graph->nodes.size()) + " nodes, " + std::to_string(graph->links.size()) + " links:";
    size_t listed = 0;
    for (const GraphNode& node : graph->nodes) {
        // The counter rises before the test, so with 33 nodes 32 are listed and the 33rd adds only
        // " ...".
        if (++listed > kListedNodes) {
            text += " ...";
            break;
        }
        // The bounded line holds only the id, title and position. The sub-graph path is appended
        // to the string separately, so its length is not limited by these 96 bytes.
        char line[96];
        std::snprintf(line, sizeof(line), " %u %s (%g, %g)", node.id, MaterialFunctionNodeTitle(graph->GetNodeKind(node.id)),
                      static_cast<double>(node.position[0]), static_cast<double>(node.position[1]));
        text += line;
        if (!node.subGraphAssetPath.empty()) text += " -> " + node.subGraphAssetPath;
        text += ";";
    }
    return text;
}

std::vector<EditorConsoleCommand> MaterialFunctionEditor::ConsoleCommands() {
    // args[0] is the verb itself, so a valid call has exactly two entries. Anything but the two
    // exact words answers with the usage and adds nothing.
    auto add = [this](const AssetEditorVerbCall& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 2 || (args[1] != "input" && args[1] != "output")) return call.usage;
        const uint32_t id = args[1] == "input" ? AddInput() : AddOutput();
        // Id 0 stands for no node, so it must be caught before the id is used to look up a kind.
        if (id == 0) return "not added: the function is full";
        return "added " + std::string(MaterialFunctionNodeTitle(m_document.Graph()->GetNodeKind(id))) + " node " + std::to_string(id);
    };
    auto saveAs = [this](const AssetEditorVerbCall&) { return SaveAs() ? "saved " + Path() : std::string("not saved"); };
    // The verbs capture this editor by pointer, so the returned commands must not be run after it
    // is gone.
    return {VerbCommand({"editor.matfn",
                         "Edit the material function as its editor does: editor.matfn open|add|nodes|save|saveas|close.",
                         "the material function editor is not open",
                         {OpenVerb("(unsaved)", [this] { return "; " + DescribeNodes(); }), {"add", "input|output", add},
                          {"nodes", "", [this](const AssetEditorVerbCall&) { return DescribeNodes(); }}, SaveVerb(), {"saveas", "", saveAs}, CloseVerb()}})};
}

}  // namespace zorv::editor
