#pragma once
// The behaviour-tree editor's graph: a node graph whose nodes carry a kind and
// a parameter record, read from and written to the ".zorvbt" document the AI
// runtime loads. Every node has at most one parent; the reader bounds counts
// and depth so a hostile file is refused rather than built.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "ai/BehaviorTreeFile.h"

#include "editor/graphs/nodegraph/NodeGraph.h"

namespace zorv::editor {

// The kinds are the runtime's own.
using BTNodeKind = ai::BTNodeType;

// The parameters of every kind; each kind reads its own. Defaults match the runtime's.
struct BTNodeParams {
    float waitDuration = 1.0f;
    int32_t repeatCount = 1;
    int32_t successThreshold = 1;
    int32_t failureThreshold = 1;
    std::string logMessage;
    std::string blackboardKey;
    std::string blackboardValue;
    std::string customTaskName;
    float speed = 3.0f;
    float acceptRadius = 0.5f;
    float radius = 5.0f;
};

// "Selector" ... "Random Point"; "?" for any other number.
const char* BTNodeKindName(uint8_t kind);

class BTGraph : public NodeGraph {
public:
    // Bounds of a document: more nodes or links, or a deeper tree, is refused.
    static constexpr size_t kMaxNodes = 4096;
    static constexpr size_t kMaxLinks = 8192;
    static constexpr uint32_t kMaxDepth = 256;  // the runtime's own limit
    // Longest text parameter kept; longer ones are cut when read.
    static constexpr size_t kMaxTextBytes = 4096;

    // A node of that kind at the position, with an input pin, and an output pin
    // for the kinds that take children; its parameters at their defaults.
    uint32_t AddBTNode(uint8_t kind, std::array<float, 2> position);
    // The kind, 9 (Custom Task) when none is recorded.
    uint8_t GetKind(uint32_t nodeId) const;
    // Null when the node has no record.
    BTNodeParams* FindParams(uint32_t nodeId);
    const BTNodeParams* FindParams(uint32_t nodeId) const;
    // The node and every link touching it, with its kind and parameters.
    void RemoveBTNode(uint32_t nodeId);
    // Links the parent's first output to the child's first input when both
    // exist and differ, the child has no parent yet and no cycle closes.
    bool ConnectChild(uint32_t parent, uint32_t child);
    // 0 when the node has no parent.
    uint32_t ParentOf(uint32_t nodeId) const;

    nlohmann::json ToJson() const;
    // Reads everything first; null with `why` when the document is refused.
    static std::unique_ptr<BTGraph> FromJson(const nlohmann::json& document, std::string& why);

    std::unordered_map<uint32_t, uint8_t> kinds;
    std::unordered_map<uint32_t, BTNodeParams> params;
};

// Whether nodes of that kind take children.
bool BTKindHasChildren(uint8_t kind);

}  // namespace zorv::editor
