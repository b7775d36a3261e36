/*
 * Keeps each node's kind, value and variable name in maps keyed by node id, beside the node list
 * of the base graph. AddNode creates the pins and records the kind; values and names arrive later
 * through the setters. Validate reads all of it back to list problems.
 */
#include "visualscript/VScriptGraph.h"

namespace zorv::editor {

// Pins take consecutive ids, inputs first: with nextPinID at 10, two inputs and one output get 10,
// 11 and 12. A kind without a catalogue row still becomes a node, but has no pins. The kind is
// stored last because its key is the id the base call returns.
uint32_t VScriptGraph::AddNode(VScriptNodeKind kind, std::array<float, 2> position) {
    Node node;
    node.name = GetNodeKindName(kind);
    node.position = position;
    if (const VisualScriptNodeCatalog* row = VisualScriptNodeCatalog::Find(kind)) {
        for (const VScriptPinSpec& p : row->inputs) node.inputs.push_back(Pin{nextPinID++, p.name, 0, PinCode(p.type)});
        for (const VScriptPinSpec& p : row->outputs) node.outputs.push_back(Pin{nextPinID++, p.name, 1, PinCode(p.type)});
    }
    const uint32_t id = NodeGraph::AddNode(std::move(node));
    m_kinds[id] = kind;
    return id;
}

// An id with no recorded kind reads as Float, so callers cannot tell the two apart.
VScriptNodeKind VScriptGraph::GetKind(uint32_t nodeId) const {
    auto it = m_kinds.find(nodeId);
    return it == m_kinds.end() ? VScriptNodeKind::Float : it->second;
}

std::optional<VScriptValue> VScriptGraph::GetValue(uint32_t nodeId) const {
    const VScriptValue* v = FindValue(nodeId);
    return v ? std::optional<VScriptValue>(*v) : std::nullopt;
}

// Returns null when no value is set, and otherwise points at the stored value itself, where
// GetValue hands out a copy.
const VScriptValue* VScriptGraph::FindValue(uint32_t nodeId) const {
    auto it = m_values.find(nodeId);
    return it == m_values.end() ? nullptr : &it->second;
}

void VScriptGraph::SetValue(uint32_t nodeId, VScriptValue value) { m_values[nodeId] = std::move(value); }

// The shared empty string gives a missing name something lasting to refer to.
const std::string& VScriptGraph::GetVariableName(uint32_t nodeId) const {
    static const std::string kNone;
    auto it = m_variables.find(nodeId);
    return it == m_variables.end() ? kNone : it->second;
}

void VScriptGraph::SetVariableName(uint32_t nodeId, std::string name) { m_variables[nodeId] = std::move(name); }

std::vector<std::string> VScriptGraph::Validate() const {
    std::vector<std::string> messages;
    bool hasEvent = false;
    for (const Node& n : nodes) {
        const VScriptNodeKind kind = GetKind(n.id);
        if (IsEventKind(kind)) hasEvent = true;
        if (!IsNodeKindRunnable(kind)) messages.push_back(std::string(GetNodeKindName(kind)) + " nodes cannot run (remove it)");
        if (kind == VScriptNodeKind::OnInput) {
            const VScriptValue* v = FindValue(n.id);
            // A value of another type, such as a float, counts as no action name.
            const std::string* action = v ? std::get_if<std::string>(v) : nullptr;
            if (!action || action->empty()) messages.push_back("On Input has no action name");
        } else if ((kind == VScriptNodeKind::SetVariable || kind == VScriptNodeKind::GetVariable) &&
                   GetVariableName(n.id).empty()) {
            messages.push_back(std::string(GetNodeKindName(kind)) + " has no variable name");
        }
    }
    // An empty graph is not reported.
    if (!nodes.empty() && !hasEvent) messages.push_back("No event node: nothing will ever run");
    return messages;
}

}  // namespace zorv::editor
