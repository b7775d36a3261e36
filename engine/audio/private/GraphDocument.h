#pragma once
// What the sound cue's and the synth sound's documents share: the graph's ids,
// its node list read by the kind's own node reader, each node's head, and a
// node found by its id.

#include <cstdint>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::audio::detail {

// A present member of the wrong type refuses the whole document; absent keys keep their defaults.
template <typename Graph, typename ReadNode>
std::optional<Graph> ReadGraphDocument(const nlohmann::json& document, ReadNode readNode) {
    if (!document.is_object()) return std::nullopt;
    Graph graph;
    if (!core::ReadJsonInteger(document, "outputID", graph.outputId) || !core::ReadJsonInteger(document, "nextID", graph.nextId))
        return std::nullopt;
    auto nodes = document.find("nodes");
    if (nodes == document.end() || !nodes->is_array()) return graph;
    for (const nlohmann::json& entry : *nodes) {
        typename decltype(graph.nodes)::value_type node;
        if (!entry.is_object() || !readNode(entry, node)) return std::nullopt;
        graph.nodes.push_back(std::move(node));
    }
    return graph;
}

// A node's id, kind (one byte) and place on the canvas.
template <typename Node>
bool ReadNodeHead(const nlohmann::json& object, Node& node) {
    uint32_t kind = 0;
    if (!core::ReadJsonInteger(object, "id", node.id) || !core::ReadJsonInteger(object, "type", kind) || kind > 0xFF ||
        !core::ReadJsonNumber(object, "x", node.x) || !core::ReadJsonNumber(object, "y", node.y))
        return false;
    node.kind = static_cast<decltype(node.kind)>(kind);
    return true;
}

// The first node that carries the id (a const or mutable list); null when none does.
template <typename Nodes>
auto FindGraphNode(Nodes& nodes, uint32_t id) -> decltype(&*nodes.begin()) {
    for (auto& node : nodes)
        if (node.id == id) return &node;
    return nullptr;
}

}  // namespace zorv::audio::detail
