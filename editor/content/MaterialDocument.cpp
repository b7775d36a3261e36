/*
 * Keeps one material graph, converts it to and from JSON and turns its edits into undo steps.
 * Loading and starting anew both end in Take, which swaps the graph, renews the snapshot and
 * empties the history. An edit captures the graph's state, changes the graph, then calls Record,
 * which captures it again and hands both states to the history. Edits are detected by comparing
 * compact JSON with the snapshot, not by a flag.
 */
#include "editor/content/MaterialDocument.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "editor/graphs/material/MaterialGraphEditCommand.h"
#include "rhi/assets/MaterialLibrary.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

void MaterialDocument::Take(std::unique_ptr<MaterialGraph> graph, bool fromFile) {
    m_graph = std::move(graph);
    // Compact reads m_graph, so the snapshot has to follow the move; taken earlier, it would
    // describe the old graph and the new one would look edited at once.
    m_savedSnapshot = Compact();
    // A material never written anywhere is unsaved work from the start.
    m_neverWritten = !fromFile;
    m_history.Clear();  // the old commands point into the graph just replaced
}

void MaterialDocument::New() {
    auto graph = std::make_unique<MaterialGraph>();
    graph->CreateDefault();
    Take(std::move(graph), false);
}

bool MaterialDocument::Read(const json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a material file";
        return false;
    }
    std::unique_ptr<MaterialGraph> graph;
    const json* member = core::JsonMember(document, "graph");
    if (member) {
        std::string problem;
        std::optional<MaterialGraph> read;
        if (!member->is_object()) problem = "is not an object";
        else read = MaterialGraph::FromJson(*member, &problem);
        // Both failures meet here: a "graph" holding the number 5 gives the cause "graph": is not
        // an object. Nothing has been handed to Take yet.
        if (!read) {
            why = "\"graph\": " + problem;
            return false;
        }
        graph = std::make_unique<MaterialGraph>(std::move(*read));
    } else {
        graph = std::make_unique<MaterialGraph>();
        graph->CreateDefault();
    }
    Take(std::move(graph), true);
    m_readWithoutGraph = member == nullptr;
    return true;
}

// Needs a graph, as m_graph is read without a check. Compile errors do not stop the text from
// being built; they are stored beside the graph, and the key is absent when there are none.
json MaterialDocument::Build() const {
    const MaterialCompileResult compiled = m_graph->CompileMaterial();
    rhi::MaterialRecord record;
    record.params = compiled.params;
    for (uint32_t s = 0; s < kMaterialSlotCount; ++s) record.texturePaths[s] = compiled.textures[s];
    json doc = {{"type", "material"}, {"version", 1}, {"graph", m_graph->ToJson()}, {"compiled", rhi::MaterialToJson(record)}};
    if (!compiled.errors.empty()) doc["errors"] = compiled.errors;
    return doc;
}

void MaterialDocument::MarkSaved() {
    m_savedSnapshot = Compact();
    m_neverWritten = false;
}

std::string MaterialDocument::Compact() const {
    // The replace handler puts a substitute character where a string holds invalid UTF-8; the
    // default one would throw.
    return m_graph ? m_graph->ToJson().dump(-1, ' ', false, json::error_handler_t::replace) : std::string();
}

bool MaterialDocument::HasEdits() const { return m_graph && Compact() != m_savedSnapshot; }

// Call it once the graph has changed, with the state from before: the other half of the step is
// captured here.
void MaterialDocument::Record(const std::string& label, MaterialGraphState before) {
    m_history.Execute(std::make_unique<MaterialGraphEditCommand>(*m_graph, label, std::move(before), m_graph->CaptureState()));
}

uint32_t MaterialDocument::AddNode(MaterialNodeKind kind, float x, float y) {
    if (!m_graph) return 0;
    MaterialGraphState before = m_graph->CaptureState();
    const uint32_t id = m_graph->AddNode(kind, x, y);
    Record(std::string("Add ") + MaterialNodeKindName(kind) + " Node", std::move(before));
    return id;
}

bool MaterialDocument::Connect(uint32_t fromNode, uint32_t fromPinIndex, uint32_t toNode, uint32_t toPinIndex) {
    if (!m_graph) return false;
    const GraphNode* from = m_graph->FindNode(fromNode);
    const GraphNode* to = m_graph->FindNode(toNode);
    if (!from || !to || fromPinIndex >= from->outputs.size() || toPinIndex >= to->inputs.size()) {
        core::Log<"Editor">(LogLevel::Warning, "Material Editor: cannot link node {} pin {} to node {} pin {}: no such pin",
                            fromNode, fromPinIndex, toNode, toPinIndex);
        return false;
    }
    MaterialGraphState before = m_graph->CaptureState();
    // Callers count pins by position, the graph links them by id. The id is copied because it is
    // still needed after Connect has changed the graph.
    const uint32_t toPin = to->inputs[toPinIndex].id;
    if (!m_graph->Connect(fromNode, from->outputs[fromPinIndex].id, toNode, toPin)) {
        core::Log<"Editor">(LogLevel::Warning,
                            "Material Editor: cannot link node {} pin {} to node {} pin {}: the link exists or closes a loop",
                            fromNode, fromPinIndex, toNode, toPinIndex);
        return false;
    }
    // Dropping the input's older link before Record puts both changes in one step, so a single
    // undo brings that link back.
    m_graph->KeepNewestLinkInto(toNode, toPin);
    Record("Connect Pins", std::move(before));
    return true;
}

bool MaterialDocument::SetNodeData(uint32_t node, const MaterialNodeData& data) {
    if (!m_graph || !m_graph->FindNode(node)) {
        core::Log<"Editor">(LogLevel::Warning, "Material Editor: cannot edit node {}: no such node", node);
        return false;
    }
    MaterialGraphState before = m_graph->CaptureState();
    m_graph->SetNodeData(node, data);
    Record("Edit Node", std::move(before));
    return true;
}

bool MaterialDocument::RemoveNode(uint32_t node, const std::string& label) {
    if (!m_graph || !m_graph->FindNode(node)) {
        core::Log<"Editor">(LogLevel::Warning, "Material Editor: cannot delete node {}: no such node", node);
        return false;
    }
    MaterialGraphState before = m_graph->CaptureState();
    m_graph->RemoveNode(node);
    Record(label, std::move(before));
    return true;
}

}  // namespace zorv::editor
