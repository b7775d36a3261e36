/*
 * Reads, writes and edits the node graph of a sound cue, and looks for loops in it. Nodes live in
 * one vector and refer to their children by id, with 0 standing for no node, so a link stays valid
 * when the vector moves its elements. Loading fills nodes through ReadCueNode; editing goes
 * through AddNode, Connect, Disconnect and RemoveNode, which keep outputId and the child links in
 * step with the vector. Connect accepts links that close a longer loop, and FindSoundCueCycle is
 * the call that reports them.
 */
#include "audio/SoundCueGraph.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "audio/private/GraphCycle.h"
#include "audio/private/GraphDocument.h"
#include "core/JsonRead.h"

namespace zorv::audio {
namespace {

using nlohmann::json;

// A present member of the wrong type refuses the whole document.
using core::ReadJsonBool;
using core::ReadJsonInteger;
using core::ReadJsonNumber;
using core::ReadJsonString;

// Returning false here refuses the node. The head has to be read first because node.kind decides
// which further members are looked at; members that belong to another kind are ignored, whatever
// their type.
bool ReadCueNode(const json& object, SoundCueNode& node) {
    if (!detail::ReadNodeHead(object, node)) return false;
    bool ok = true;
    switch (node.kind) {
        case SoundCueNodeKind::WavPlayer:
            ok = ReadJsonString(object, "clip", node.clip) && ReadJsonNumber(object, "volume", node.volume) &&
                 ReadJsonNumber(object, "pitch", node.pitch) && ReadJsonBool(object, "spatial", node.spatial) &&
                 ReadJsonBool(object, "loop", node.loop);
            break;
        case SoundCueNodeKind::Switch:
        case SoundCueNodeKind::DistanceCrossfade: ok = ReadJsonString(object, "param", node.param); break;
        case SoundCueNodeKind::Attenuation: ok = ReadJsonNumber(object, "att", node.att); break;
        default: break;
    }
    if (!ok) return false;
    auto children = object.find("children");
    // A node without a children array is a valid leaf, so this succeeds. Inside an array the rules
    // are stricter: one entry that is not an object refuses the node. An entry without "w" keeps
    // the weight 1.
    if (children == object.end() || !children->is_array()) return true;
    for (const json& entry : *children) {
        if (!entry.is_object()) return false;
        SoundCueChild child;
        if (!ReadJsonInteger(entry, "id", child.id) || !ReadJsonNumber(entry, "w", child.weight)) return false;
        node.children.push_back(child);
    }
    return true;
}

}  // namespace

// The switch has no default, so a value outside the enum, which a cast from a number can produce,
// falls through to the "?" at the end.
const char* SoundCueNodeKindName(SoundCueNodeKind kind) {
    switch (kind) {
        case SoundCueNodeKind::Output: return "Output";
        case SoundCueNodeKind::WavPlayer: return "WavPlayer";
        case SoundCueNodeKind::Random: return "Random";
        case SoundCueNodeKind::Mixer: return "Mixer";
        case SoundCueNodeKind::Switch: return "Switch";
        case SoundCueNodeKind::Attenuation: return "Attenuation";
        case SoundCueNodeKind::DistanceCrossfade: return "DistanceCrossfade";
    }
    return "?";
}

std::optional<SoundCueGraph> SoundCueGraph::FromJson(const json& document) {
    return detail::ReadGraphDocument<SoundCueGraph>(document, ReadCueNode);
}

// Writes the clip, param and att members just for the kinds that read them back in ReadCueNode. A
// value left in a field the kind does not use is therefore lost on a save and load. A new field
// needs a line in both functions.
json SoundCueGraph::ToJson() const {
    json document = json::object();
    document["type"] = "soundCue";
    document["outputID"] = outputId;
    document["nextID"] = nextId;
    json list = json::array();
    for (const SoundCueNode& node : nodes) {
        json entry = json::object();
        entry["id"] = node.id;
        // The kind is stored as its number, so renumbering SoundCueNodeKind would change the
        // meaning of saved documents.
        entry["type"] = static_cast<uint32_t>(node.kind);
        entry["x"] = node.x;
        entry["y"] = node.y;
        switch (node.kind) {
            case SoundCueNodeKind::WavPlayer:
                entry["clip"] = node.clip;
                entry["volume"] = node.volume;
                entry["pitch"] = node.pitch;
                entry["spatial"] = node.spatial;
                entry["loop"] = node.loop;
                break;
            case SoundCueNodeKind::Switch:
            case SoundCueNodeKind::DistanceCrossfade: entry["param"] = node.param; break;
            case SoundCueNodeKind::Attenuation: entry["att"] = node.att; break;
            default: break;
        }
        json children = json::array();
        for (const SoundCueChild& child : node.children) children.push_back({{"id", child.id}, {"w", child.weight}});
        entry["children"] = std::move(children);
        list.push_back(std::move(entry));
    }
    document["nodes"] = std::move(list);
    return document;
}

// Overwrites any id the caller set. The first Output added while outputId is 0 becomes the cue's
// output; later ones leave it alone. The push may reallocate nodes, so pointers obtained from
// FindNode must not be kept across this call.
uint32_t SoundCueGraph::AddNode(SoundCueNode node) {
    // RemoveNode does not lower nextId: with nodes 1 and 2, removing 2 and adding another gives 3,
    // not 2 again.
    node.id = nextId++;
    if (outputId == 0 && node.kind == SoundCueNodeKind::Output) outputId = node.id;
    nodes.push_back(std::move(node));
    return nodes.back().id;
}

// Both ends must exist and differ, a WavPlayer takes no children, and a pair is linked at most
// once. A refused duplicate leaves the weight of the existing link as it was.
bool SoundCueGraph::Connect(uint32_t parent, uint32_t child, float weight) {
    SoundCueNode* from = FindNode(parent);
    if (from == nullptr || FindNode(child) == nullptr || parent == child) return false;
    if (from->kind == SoundCueNodeKind::WavPlayer) return false;
    for (const SoundCueChild& link : from->children)
        if (link.id == child) return false;
    from->children.push_back({child, weight});
    return true;
}

void SoundCueGraph::Disconnect(uint32_t parent, uint32_t child) {
    if (SoundCueNode* from = FindNode(parent)) {
        std::erase_if(from->children, [child](const SoundCueChild& link) { return link.id == child; });
    }
}

// Removes the node and then the links to it in the remaining nodes, so no child id is left
// dangling. Removing the output leaves outputId at 0 until it is assigned or AddNode receives
// another Output.
void SoundCueGraph::RemoveNode(uint32_t id) {
    if (id == 0) return;
    if (outputId == id) outputId = 0;
    std::erase_if(nodes, [id](const SoundCueNode& node) { return node.id == id; });
    for (SoundCueNode& node : nodes)
        std::erase_if(node.children, [id](const SoundCueChild& link) { return link.id == id; });
}

SoundCueNode* SoundCueGraph::FindNode(uint32_t id) { return detail::FindGraphNode(nodes, id); }

const SoundCueNode* SoundCueGraph::FindNode(uint32_t id) const { return detail::FindGraphNode(nodes, id); }

SoundCueGraph MakeDefaultSoundCue() {
    SoundCueGraph graph;
    SoundCueNode output;
    output.kind = SoundCueNodeKind::Output;
    output.x = 360.0f;
    output.y = 80.0f;
    const uint32_t outputId = graph.AddNode(std::move(output));
    SoundCueNode player;
    player.kind = SoundCueNodeKind::WavPlayer;
    player.x = 80.0f;
    player.y = 80.0f;
    player.clip = "Assets/Audio/Placeholder.wav";
    const uint32_t playerId = graph.AddNode(std::move(player));
    graph.outputId = outputId;
    graph.Connect(outputId, playerId, 1.0f);
    return graph;
}

// Flattens the graph into two parallel vectors, where links[i] holds the children of ids[i]. The
// default cue gives ids {1, 2} and links {{2}, {}}.
uint32_t FindSoundCueCycle(const SoundCueGraph& graph) {
    std::vector<uint32_t> ids;
    std::vector<std::vector<uint32_t>> links;
    ids.reserve(graph.nodes.size());
    links.reserve(graph.nodes.size());
    for (const SoundCueNode& node : graph.nodes) {
        ids.push_back(node.id);
        // Added for leaves too; skipping a node without children would shift the later entries
        // against ids.
        std::vector<uint32_t>& to = links.emplace_back();
        for (const SoundCueChild& child : node.children) to.push_back(child.id);
    }
    return detail::FindCycle(ids, links, graph.outputId);
}

}  // namespace zorv::audio
