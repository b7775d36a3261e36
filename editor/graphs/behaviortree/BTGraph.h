#pragma once
// The behaviour-tree editor's graph: a node graph whose nodes carry a kind and
// a parameter record, read from and written to the ".zorvbt" document the AI
// runtime loads. Every node has at most one parent; the reader bounds counts
// and depth so a hostile file is refused rather than built.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "ai/BehaviorTreeFile.h"

#include "nodegraph/NodeGraph.h"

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
// True exactly for the leaf tasks (Wait ... Random Point).
bool BTNodeKindIsLeaf(uint8_t kind);

class BTGraph : public NodeGraph {
public:
    // Bounds of a document: more nodes or links, or a deeper tree, is refused.
    static constexpr size_t kMaxNodes = 4096;
    static constexpr size_t kMaxLinks = 8192;
    static constexpr uint32_t kMaxDepth = 256;  // the runtime's own limit
    // Longest text parameter kept; longer ones are cut when read.
    static constexpr size_t kMaxTextBytes = 4096;
    static constexpr size_t kMaxPinsPerNode = 16;

    // Any output may feed any input; the other rules of Connect still hold.
    bool CanConnect(uint8_t outputType, uint8_t inputType) const override;

    // The starter tree of a new document: a Selector over two Waits (1 s and 2 s).
    static BTGraph CreateDefault();

    using NodeGraph::AddNode;
    // A node of that kind at (x, y), with an "in" pin, and an "out" pin for the
    // kinds that take children; its parameters at their defaults.
    uint32_t AddNode(uint8_t kind, float x, float y);
    // The kind, 9 (Custom Task) when none is recorded.
    uint8_t GetNodeKind(uint32_t nodeId) const;
    // Null when the node has no record.
    BTNodeParams* GetNodeParams(uint32_t nodeId);
    const BTNodeParams* GetNodeParams(uint32_t nodeId) const;
    // The node and every link touching it, with its kind and parameters.
    void RemoveBTNode(uint32_t nodeId);
    // Links the parent's first output to the child's first input when both
    // exist and differ, the child has no parent yet and no cycle closes.
    bool ConnectChild(uint32_t parent, uint32_t child);
    // 0 when the node has no parent.
    uint32_t ParentOf(uint32_t nodeId) const;
    // The one node without a parent; 0 when there is none or more than one.
    uint32_t FindRoot() const;

    // The document: pins, parameters and a link's pins only where the reader would not make them so
    // (a document written by hand without them opens and saves as it was).
    nlohmann::json ToJson() const;
    // True when every node's pins are those the reader gives a document that stores none.
    bool PinsAsReadWithoutThem() const;
    // Reads everything first; null with `why` when the document is refused.
    // Links the tree cannot hold (missing ends, a second parent, a cycle) are
    // dropped with a log line each.
    static std::unique_ptr<BTGraph> FromJson(const nlohmann::json& document, std::string& why);

    std::unordered_map<uint32_t, uint8_t> kinds;
    std::unordered_map<uint32_t, BTNodeParams> params;
};

// Makes the task a custom-task node names; may return null.
using BTCustomTaskFactory = std::function<std::unique_ptr<ai::BehaviorTreeNode>(const std::string& taskName)>;

// The bridge to the AI runtime: the tree the graph builds, and custom tasks.
class BTRuntimeLoader {
public:
    // Never null; without a root when the graph does not make one tree.
    static std::unique_ptr<ai::BehaviorTree> BuildFromGraph(const BTGraph& graph, std::string* error = nullptr);
    // Replaces an earlier task of that name, here and in the runtime.
    static void RegisterCustomTask(const std::string& taskName, BTCustomTaskFactory factory);
    static void ClearCustomTasks();
    static std::unordered_map<std::string, BTCustomTaskFactory>& CustomTasks();
};

}  // namespace zorv::editor
