/*
 * Builds material nodes from a table of kinds and folds what reaches the Output node into constant
 * parameters. Kinds and node data sit in maps keyed by node id beside the generic graph's nodes
 * and links, so the lookups here supply defaults for ids without an entry. Folding recurses from
 * an input pin to its link, to the source node and on to that node's inputs, with a memo that
 * lasts one evaluation. Snapshots copy the nodes, links, both maps and the id counters together,
 * because each refers to the others by id.
 */
#include "editor/graphs/material/MaterialGraph.h"

#include <algorithm>
#include <string_view>

namespace zorv::editor {

namespace {

using Vec4 = std::array<float, 4>;

// The name is more than a label: open-pin defaults and the Output node's parameters are both
// chosen by comparing it.
struct PinDef {
    const char* name;
    PinType type;
};
struct KindDef {
    const char* name;
    std::vector<PinDef> inputs;
    std::vector<PinDef> outputs;
};

// Pin order is part of the document format: links name pins by index.
const std::vector<KindDef>& KindTable() {
    // Entries are indexed by the numeric value of MaterialNodeKind, so their order must follow the
    // enum and their number must equal kMaterialNodeKindCount.
    static const std::vector<KindDef> table = {
        {"Output",
         {{"BaseColor", PinType::Color},   {"Metallic", PinType::Float},  {"Roughness", PinType::Float},
          {"Emissive", PinType::Color},    {"AO", PinType::Float},        {"Transmission", PinType::Float},
          {"IOR", PinType::Float},         {"Clearcoat", PinType::Float}, {"Thin-Film", PinType::Float},
          {"Anisotropy", PinType::Float},  {"Subsurface", PinType::Float}, {"Hair", PinType::Float},
          {"Cloth", PinType::Float},       {"Eye", PinType::Float},       {"Dispersion", PinType::Float},
          {"Normal", PinType::Color},      {"ORM", PinType::Color}},
         {}},
        {"Constant", {}, {{"Value", PinType::Color}}},
        {"Texture", {{"UV", PinType::Vec3}}, {{"Color", PinType::Color}, {"Alpha", PinType::Float}}},
        {"Add", {{"A", PinType::Any}, {"B", PinType::Any}}, {{"Result", PinType::Any}}},
        {"Multiply", {{"A", PinType::Any}, {"B", PinType::Any}}, {{"Result", PinType::Any}}},
        {"Lerp", {{"A", PinType::Any}, {"B", PinType::Any}, {"Alpha", PinType::Float}}, {{"Result", PinType::Any}}},
        {"WorldNormal", {}, {{"Normal", PinType::Vec3}}},
        {"TexCoord", {}, {{"UV", PinType::Vec3}}},
        {"Time", {}, {{"Time", PinType::Float}, {"Sine", PinType::Float}, {"Cosine", PinType::Float}}},
        {"Fresnel", {{"Power", PinType::Float}}, {{"Result", PinType::Float}}},
        {"FunctionInput", {}, {}},
        {"FunctionOutput", {}, {}},
        {"FunctionCall", {}, {}},
    };
    return table;
}

// Node names differ from kind names for the function kinds, which start unnamed.
const char* NodeNameOf(MaterialNodeKind kind) {
    const auto v = static_cast<uint8_t>(kind);
    if (v >= static_cast<uint8_t>(MaterialNodeKind::FunctionInput)) return "";
    return KindTable()[v].name;
}

// Filling all four components lets a scalar be read through component 0 or used in per-channel
// arithmetic alike.
Vec4 Splat(float f) { return {f, f, f, f}; }

// Value of an input with no link, chosen by pin name alone whatever the node. "Alpha" is Lerp's
// third input, so an open one mixes A and B half and half; names not listed, such as "Metallic" or
// "A", give 0.
Vec4 UnlinkedDefault(std::string_view pin) {
    if (pin == "BaseColor" || pin == "AO") return Splat(1.0f);
    if (pin == "Roughness" || pin == "Alpha") return Splat(0.5f);
    if (pin == "IOR") return Splat(1.5f);
    return Splat(0.0f);
}

// Folded value of a node, by id, for one evaluation: a shared source is folded once.
using FoldMemo = std::unordered_map<uint32_t, Vec4>;

}  // namespace

const char* MaterialNodeKindName(MaterialNodeKind kind) {
    const auto v = static_cast<uint8_t>(kind);
    return v < kMaterialNodeKindCount ? KindTable()[v].name : "Constant";
}

// On a failed match `kind` is left untouched, so the caller's earlier value survives.
bool ParseMaterialNodeKind(const std::string& name, MaterialNodeKind& kind) {
    for (uint32_t v = 0; v < kMaterialNodeKindCount; ++v) {
        if (name == KindTable()[v].name) {
            kind = static_cast<MaterialNodeKind>(v);
            return true;
        }
    }
    return false;
}

// Widens the generic rule so that a vector can drive a number. Folding then reads component 0: a
// colour (0.2, 0.5, 0.9, 1) into Metallic gives 0.2.
bool MaterialGraph::CanConnect(uint8_t outputType, uint8_t inputType) const {
    if (DefaultPinTypesConnect(outputType, inputType)) return true;
    return (outputType == PinCode(PinType::Vec3) || outputType == PinCode(PinType::Color)) &&
           inputType == PinCode(PinType::Float);
}

uint32_t MaterialGraph::AddNode(MaterialNodeKind kind, float x, float y) {
    GraphNode node;
    node.position = {x, y};
    const auto v = static_cast<uint8_t>(kind);
    // A kind beyond the table gets a node without name or pins, yet is still recorded in m_kinds
    // below.
    if (v < kMaterialNodeKindCount) {
        node.name = NodeNameOf(kind);
        const KindDef& def = KindTable()[v];
        for (const PinDef& p : def.inputs) node.inputs.push_back({0, p.name, 0, PinCode(p.type)});
        for (const PinDef& p : def.outputs) node.outputs.push_back({0, p.name, 1, PinCode(p.type)});
    }
    // The kind can be stored only afterwards, because the base class hands out the id that keys
    // it.
    const uint32_t id = NodeGraph::AddNode(std::move(node));
    m_kinds[id] = kind;
    return id;
}

MaterialNodeKind MaterialGraph::GetNodeKind(uint32_t nodeId) const {
    const auto it = m_kinds.find(nodeId);
    return it == m_kinds.end() ? MaterialNodeKind::Constant : it->second;
}

// Reading never inserts an entry. A Constant fresh from AddNode has none and so reads as white (1,
// 1, 1, 1), which CreateDefault relies on.
const MaterialNodeData& MaterialGraph::GetNodeData(uint32_t nodeId) const {
    static const MaterialNodeData kDefault;
    const auto it = m_data.find(nodeId);
    return it == m_data.end() ? kDefault : it->second;
}

// A linear scan. The pointer refers into `links` and must not be kept across a change to them.
const GraphLink* MaterialGraph::FindLinkInto(uint32_t nodeId, uint32_t inputPinId) const {
    for (const GraphLink& link : links)
        if (link.toNode == nodeId && link.toPin == inputPinId) return &link;
    return nullptr;
}

// FindLinkInto returns the first match, so with several links the oldest would win; leaving a
// single one makes the newest count. Links [p, old, q, new] become [p, q, new], and with no match
// nothing changes.
void MaterialGraph::KeepNewestLinkInto(uint32_t nodeId, uint32_t inputPinId) {
    const auto into = [&](const GraphLink& link) { return link.toNode == nodeId && link.toPin == inputPinId; };
    const auto newest = std::find_if(links.rbegin(), links.rend(), into);
    if (newest == links.rend()) return;
    // Copied before erase_if, which removes the element that `newest` points at along with the
    // rest.
    const GraphLink kept = *newest;
    std::erase_if(links, into);
    links.push_back(kept);
}

// Walks the nodes rather than m_kinds, so an entry whose node is gone is not returned and the
// choice follows node order.
const GraphNode* MaterialGraph::FindOutputNode() const {
    for (const GraphNode& node : nodes) {
        const auto it = m_kinds.find(node.id);
        if (it != m_kinds.end() && it->second == MaterialNodeKind::Output) return &node;
    }
    return nullptr;
}

void MaterialGraph::CreateDefault() {
    const uint32_t output = AddNode(MaterialNodeKind::Output, 400.0f, 200.0f);
    const uint32_t constant = AddNode(MaterialNodeKind::Constant, 100.0f, 200.0f);
    // Looked up only after both nodes are added, since adding to the vector can move its elements
    // and leave earlier pointers dangling.
    const GraphNode* out = FindNode(output);
    const GraphNode* c = FindNode(constant);
    (void)Connect(constant, c->outputs[0].id, output, out->inputs[0].id);
}

namespace {

// Declared ahead because FoldNode and FoldPin call each other.
Vec4 FoldPin(const MaterialGraph& graph, uint32_t nodeId, uint32_t pinId, FoldMemo& memo);

// Folds one node to a single value, whichever of its outputs is used, so the memo needs only the
// node id. Kinds without a case, such as TexCoord and Time, give 0, as do Add, Multiply and Lerp
// nodes with too few pins.
Vec4 FoldNode(const MaterialGraph& graph, const GraphNode& source, FoldMemo& memo) {
    if (const auto hit = memo.find(source.id); hit != memo.end()) return hit->second;
    const auto fold = [&](size_t i) { return FoldPin(graph, source.id, source.inputs[i].id, memo); };
    Vec4 r = Splat(0.0f);
    switch (graph.GetNodeKind(source.id)) {
        case MaterialNodeKind::Constant: r = graph.GetNodeData(source.id).value; break;
        case MaterialNodeKind::Texture: r = {0.5f, 0.5f, 0.5f, 1.0f}; break;  // a mid-grey stand-in for the image
        case MaterialNodeKind::Add:
            if (source.inputs.size() >= 2) {
                const Vec4 a = fold(0), b = fold(1);
                for (size_t k = 0; k < 4; ++k) r[k] = a[k] + b[k];
            }
            break;
        case MaterialNodeKind::Multiply:
            if (source.inputs.size() >= 2) {
                // An open factor leaves the other one as it is.
                const auto factor = [&](size_t i) {
                    // fold(i) on an open "A" or "B" would give 0 and wipe out the other factor.
                    return graph.FindLinkInto(source.id, source.inputs[i].id) ? fold(i) : Splat(1.0f);
                };
                const Vec4 a = factor(0), b = factor(1);
                for (size_t k = 0; k < 4; ++k) r[k] = a[k] * b[k];
            }
            break;
        case MaterialNodeKind::Lerp:
            if (source.inputs.size() >= 3) {
                const Vec4 a = fold(0), b = fold(1);
                // Only component 0 steers the mix, and it is not clamped: from a = 0 to b = 1, t =
                // 0.25 gives 0.25 and t = 2 gives 2.
                const float t = fold(2)[0];
                for (size_t k = 0; k < 4; ++k) r[k] = a[k] * (1.0f - t) + b[k] * t;
            }
            break;
        case MaterialNodeKind::WorldNormal: r = {0.0f, 1.0f, 0.0f, 0.0f}; break;
        case MaterialNodeKind::Fresnel: r = Splat(0.5f); break;
        default: break;
    }
    memo[source.id] = r;
    return r;
}

// Finds the value arriving at one input pin. An unknown node or pin and a link from a missing
// source all give 0; an existing pin without a link gives its named default.
Vec4 FoldPin(const MaterialGraph& graph, uint32_t nodeId, uint32_t pinId, FoldMemo& memo) {
    const GraphNode* node = graph.FindNode(nodeId);
    if (!node) return Splat(0.0f);
    const int index = FindPinIndex(node->inputs, pinId);
    if (index < 0) return Splat(0.0f);
    const GraphLink* link = graph.FindLinkInto(nodeId, pinId);
    if (!link) return UnlinkedDefault(node->inputs[static_cast<size_t>(index)].name);
    const GraphNode* source = graph.FindNode(link->fromNode);
    // GetNodeKind would report a source without a kind entry as Constant and yield its default
    // white, so it is caught here and gives 0.
    if (!source || !graph.Kinds().count(source->id)) return Splat(0.0f);
    return FoldNode(graph, *source, memo);
}

}  // namespace

// Each call starts with an empty memo, so results always reflect the current graph.
std::array<float, 4> MaterialGraph::EvaluatePinConstant(uint32_t nodeId, uint32_t inputPinId) const {
    FoldMemo memo;
    return FoldPin(*this, nodeId, inputPinId, memo);
}

MaterialParamsComponent MaterialGraph::EvaluateConstants() const {
    MaterialParamsComponent p{};
    const GraphNode* output = FindOutputNode();
    // Without an Output node the component's own defaults are returned; with one, open pins take
    // UnlinkedDefault's values instead.
    if (!output) return p;
    FoldMemo memo;
    // One memo spans all pins, so a branch feeding several of them is folded once. Normal and ORM
    // match no name below and their values are dropped.
    for (const GraphPin& pin : output->inputs) {
        const Vec4 v = FoldPin(*this, output->id, pin.id, memo);
        const std::string_view n = pin.name;
        if (n == "BaseColor") p.baseColor = {v[0], v[1], v[2], v[3]};
        else if (n == "Metallic") p.metallic = v[0];
        else if (n == "Roughness") p.roughness = v[0];
        else if (n == "Emissive") p.emissive = {v[0], v[1], v[2]};
        else if (n == "AO") p.ao = v[0];
        else if (n == "Transmission") p.transmission = v[0];
        else if (n == "IOR") p.ior = v[0];
        else if (n == "Clearcoat") p.clearcoat = v[0];
        else if (n == "Thin-Film") p.thinFilmThickness = v[0];
        else if (n == "Anisotropy") p.anisotropy = v[0];
        else if (n == "Subsurface") p.subsurface = v[0];
        else if (n == "Hair") p.hair = v[0];
        else if (n == "Cloth") p.cloth = v[0];
        else if (n == "Eye") p.eye = v[0];
        else if (n == "Dispersion") p.dispersion = v[0];
    }
    return p;
}

MaterialGraphState MaterialGraph::CaptureState() const {
    // The values are positional and must stay in the member order of MaterialGraphState.
    return {nodes, links, m_kinds, m_data, nextNodeID, nextPinID};
}

// Replaces the contents wholesale, so pointers to nodes or links taken earlier are no longer
// valid.
void MaterialGraph::RestoreState(const MaterialGraphState& state) {
    nodes = state.nodes;
    links = state.links;
    m_kinds = state.kinds;
    m_data = state.data;
    // With the counters put back as well, ids continue from the point of the snapshot.
    nextNodeID = state.nextNodeID;
    nextPinID = state.nextPinID;
}

}  // namespace zorv::editor
