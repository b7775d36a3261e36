// AudioGraphEditorScreen: the console words both audio graph screens take.

#include <cmath>
#include <string>
#include <utility>

#include "editor/graphs/audio/SoundCueEditor.h"
#include "editor/graphs/audio/SynthSoundsEditor.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/tools/audio/AudioGraphEditorScreen.h"

namespace zorv::editor {

// Null both without a document and when the selected id is not in the graph, so callers need a
// single check.
template <class Model>
typename AudioGraphEditorScreen<Model>::Node* AudioGraphEditorScreen<Model>::SelectedGraphNode() {
    Graph* graph = m_model.Document();
    return graph ? graph->FindNode(m_model.SelectedNode()) : nullptr;
}

// The selection is tested before the form of the call, so even a badly formed "select" is answered
// with "no node selected" while nothing is selected.
template <class Model>
std::string AudioGraphEditorScreen<Model>::UnfitReply(const AssetEditorVerbCall& call) {
    return SelectedGraphNode() ? call.usage : std::string("no node selected");
}

template <class Model>
typename AudioGraphEditorScreen<Model>::GraphVerbs AudioGraphEditorScreen<Model>::SharedGraphVerbs() {
    using Call = AssetEditorVerbCall;
    // Counts when called, not when the table is built, so the reply reflects the graph as it is
    // after opening.
    auto nodes = [this] {
        const Graph* graph = m_model.Document();
        return " (" + std::to_string(graph ? graph->nodes.size() : 0) + " nodes)";
    };
    // args[0] is the word itself, so "select 7" has two entries. This handler and "move"
    // dereference the document unchecked and rely on the open test given in GraphVerbCommand.
    auto select = [this](const Call& call) -> std::string {
        uint32_t id = 0;
        if (call.args.size() != 2 || !ParseConsoleId(call.args[1], id, kConsoleIdAnyLength)) return UnfitReply(call);
        // An id that is not in the graph clears the selection instead of keeping the old one, and
        // the reply is then "no node <id>".
        m_model.SelectNode(m_model.Document()->FindNode(id) ? id : 0);
        return m_model.SelectedNode() ? "selected " + call.args[1] : "no node " + call.args[1];
    };
    // Works on the selection, not on an id: "select 7" followed by "output" makes node 7 the
    // graph's output and answers "output 7".
    auto output = [this](const Call& call) -> std::string {
        const Node* node = SelectedGraphNode();
        if (!node || call.args.size() != 1) return UnfitReply(call);
        m_model.Document()->outputId = node->id;
        MarkDirty();
        return "output " + std::to_string(node->id);
    };
    // Sets an absolute position, unlike the mouse drag, which adds deltas; "move 3 120 40" puts
    // node 3 at (120, 40) and leaves the selection alone.
    auto move = [this](const Call& call) -> std::string {
        uint32_t id = 0;
        if (call.args.size() != 4 || !ParseConsoleId(call.args[1], id, kConsoleIdAnyLength)) return UnfitReply(call);
        Node* moved = m_model.Document()->FindNode(id);
        float x = 0.0f, y = 0.0f;
        // Both numbers are checked before either is stored, so a bad y cannot leave a node half
        // moved. NaN and infinity are refused because they would give the box no usable place on
        // the canvas.
        if (!moved || !ParseConsoleFloat(call.args[2], x) || !ParseConsoleFloat(call.args[3], y) || !std::isfinite(x) ||
            !std::isfinite(y))
            return call.usage;
        moved->x = x;
        moved->y = y;
        MarkDirty();
        return "moved " + call.args[1];
    };
    auto close = [this](const Call& call) { return call.args.size() == 1 ? RequestCloseReply() : UnfitReply(call); };
    // Filled by position, so the order must match the members of GraphVerbs: open, select, output,
    // move, show, save, close. The handlers capture this, so the screen must outlive the command
    // built from them.
    return {OpenVerb("(new)", nodes),
            {"select", "<id>", select},
            {"output", "", output},
            {"move", "<id> <x> <y>", move},
            {"show", "", [this](const Call&) { return Describe(); }},
            SaveVerb(),
            {"close", "", close}};
}

template <class Model>
EditorConsoleCommand AudioGraphEditorScreen<Model>::GraphVerbCommand(AssetEditorVerbTable table) {
    // Overwrites these two fields of the caller's table, so setting them in a screen has no
    // effect; its other fields pass through unchanged.
    table.notOpen = m_names.notOpen;
    table.unknownReply = [this](const AssetEditorVerbCall& call) { return UnfitReply(call); };
    return AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && m_model.Document(); });
}

// The template's other members are made with the view's, in AudioGraphEditorScreen.cpp.
template AudioGraphEditorScreen<SoundCueEditor>::Node* AudioGraphEditorScreen<SoundCueEditor>::SelectedGraphNode();
// These bodies are visible in this source file alone, so each member needs a line per model;
// leaving one out shows up as a link error where it is used.
template std::string AudioGraphEditorScreen<SoundCueEditor>::UnfitReply(const AssetEditorVerbCall&);
template AudioGraphEditorScreen<SoundCueEditor>::GraphVerbs AudioGraphEditorScreen<SoundCueEditor>::SharedGraphVerbs();
template EditorConsoleCommand AudioGraphEditorScreen<SoundCueEditor>::GraphVerbCommand(AssetEditorVerbTable);
template AudioGraphEditorScreen<SynthSoundsEditor>::Node* AudioGraphEditorScreen<SynthSoundsEditor>::SelectedGraphNode();
template std::string AudioGraphEditorScreen<SynthSoundsEditor>::UnfitReply(const AssetEditorVerbCall&);
template AudioGraphEditorScreen<SynthSoundsEditor>::GraphVerbs AudioGraphEditorScreen<SynthSoundsEditor>::SharedGraphVerbs();
template EditorConsoleCommand AudioGraphEditorScreen<SynthSoundsEditor>::GraphVerbCommand(AssetEditorVerbTable);

}  // namespace zorv::editor
