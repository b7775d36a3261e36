/*
 * Reads, writes and edits the node graph of a synth sound, and looks for loops in it. Each node
 * has two input slots, inA and inB, that name other nodes by id, so connecting nodes means
 * assigning an id to a slot. AddNode hands out the ids and picks the output, and RemoveNode clears
 * the slots that named the removed node. Inputs are not checked against the node list on loading;
 * an id without a node is left for the renderer, which reads it as 0.
 */
#include "audio/SynthSoundGraph.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "audio/private/GraphCycle.h"
#include "audio/private/GraphDocument.h"
#include "core/JsonRead.h"

namespace zorv::audio {
namespace {

using nlohmann::json;

// A present member of the wrong type refuses the whole document.
using core::ReadJsonInteger;
using core::ReadJsonNumber;

// Reading stops at the first member that fails, so a refused node may be partly filled.
bool ReadSynthNode(const json& object, SynthSoundNode& node) {
    return detail::ReadNodeHead(object, node) && ReadJsonNumber(object, "a", node.a) && ReadJsonNumber(object, "b", node.b) &&
           ReadJsonNumber(object, "susR", node.susR) && ReadJsonNumber(object, "relS", node.relS) &&
           ReadJsonInteger(object, "inA", node.inA) && ReadJsonInteger(object, "inB", node.inB);
}

}  // namespace

const char* SynthSoundNodeKindName(SynthSoundNodeKind kind) {
    switch (kind) {
        case SynthSoundNodeKind::Output: return "Output";
        case SynthSoundNodeKind::Sine: return "Sine";
        case SynthSoundNodeKind::Saw: return "Saw";
        case SynthSoundNodeKind::Square: return "Square";
        case SynthSoundNodeKind::Noise: return "Noise";
        case SynthSoundNodeKind::ADSR: return "ADSR";
        case SynthSoundNodeKind::LowPass: return "LowPass";
        case SynthSoundNodeKind::Multiply: return "Multiply";
        case SynthSoundNodeKind::Add: return "Add";
        case SynthSoundNodeKind::Constant: return "Constant";
    }
    return "?";
}

std::optional<SynthSoundGraph> SynthSoundGraph::FromJson(const json& document) {
    return detail::ReadGraphDocument<SynthSoundGraph>(document, ReadSynthNode);
}

// Writes the same members for every kind, used or not, so switching a node's kind does not lose
// its other settings on a save.
json SynthSoundGraph::ToJson() const {
    json document = json::object();
    document["type"] = "synthSounds";
    document["outputID"] = outputId;
    document["nextID"] = nextId;
    json list = json::array();
    for (const SynthSoundNode& node : nodes) {
        // A braced list whose elements are all pairs starting with a string becomes a JSON object,
        // not an array.
        list.push_back({{"id", node.id},
                        {"type", static_cast<uint32_t>(node.kind)},
                        {"x", node.x},
                        {"y", node.y},
                        {"a", node.a},
                        {"b", node.b},
                        {"susR", node.susR},
                        {"relS", node.relS},
                        {"inA", node.inA},
                        {"inB", node.inB}});
    }
    document["nodes"] = std::move(list);
    return document;
}

// Replaces the caller's id with the next free number. An Output becomes the graph's output while
// outputId is 0. Growing the vector can invalidate pointers from FindNode.
uint32_t SynthSoundGraph::AddNode(SynthSoundNode node) {
    node.id = nextId++;
    if (outputId == 0 && node.kind == SynthSoundNodeKind::Output) outputId = node.id;
    nodes.push_back(node);
    return node.id;
}

void SynthSoundGraph::RemoveNode(uint32_t id) {
    if (id == 0) return;
    if (outputId == id) outputId = 0;
    std::erase_if(nodes, [id](const SynthSoundNode& node) { return node.id == id; });
    for (SynthSoundNode& node : nodes) {
        // An input of 0 means unconnected, which for an oscillator brings its own setting back: a
        // Sine that loses inA plays at a again, whereas a stale id would read as frequency 0.
        if (node.inA == id) node.inA = 0;
        if (node.inB == id) node.inB = 0;
    }
}

SynthSoundNode* SynthSoundGraph::FindNode(uint32_t id) { return detail::FindGraphNode(nodes, id); }

const SynthSoundNode* SynthSoundGraph::FindNode(uint32_t id) const { return detail::FindGraphNode(nodes, id); }

SynthSoundGraph MakeDefaultSynthSound() {
    SynthSoundGraph graph;
    SynthSoundNode output;
    output.kind = SynthSoundNodeKind::Output;
    output.x = 360.0f;
    output.y = 80.0f;
    const uint32_t outputId = graph.AddNode(output);
    SynthSoundNode sine;
    sine.kind = SynthSoundNodeKind::Sine;
    sine.x = 80.0f;
    sine.y = 80.0f;
    sine.b = 0.5f;
    const uint32_t sineId = graph.AddNode(sine);
    graph.outputId = outputId;
    // Looked up after the last AddNode, since adding the sine may have moved the output node. The
    // id was just handed out, so the lookup finds it.
    graph.FindNode(outputId)->inA = sineId;
    return graph;
}

// Builds ids and links as parallel vectors. Both slots are passed on, unused ones as 0: the
// default sound gives ids {1, 2} and links {{2, 0}, {0, 0}}.
uint32_t FindSynthSoundCycle(const SynthSoundGraph& graph) {
    std::vector<uint32_t> ids;
    std::vector<std::vector<uint32_t>> links;
    ids.reserve(graph.nodes.size());
    links.reserve(graph.nodes.size());
    for (const SynthSoundNode& node : graph.nodes) {
        ids.push_back(node.id);
        links.push_back({node.inA, node.inB});
    }
    return detail::FindCycle(ids, links, graph.outputId);
}

}  // namespace zorv::audio
