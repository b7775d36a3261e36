#pragma once
// The node-graph model of the editors: nodes with ordered pins, links from an
// output pin to an input pin, comment boxes. Every link made through Connect
// passes the graph kind's pin-type rule and never closes a cycle.

#include <array>
#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "nodegraph/PinType.h"

namespace zorv::editor {

class NodeGraph {
public:
    struct Pin {
        uint32_t id = 0;
        std::string name;
        uint8_t direction = 0;  // 0 input, 1 output; the list a pin sits in decides
        uint8_t type = 0;       // a PinType code
    };
    struct Node {
        uint32_t id = 0;
        std::string name;
        std::array<float, 2> position{0.0f, 0.0f};
        std::vector<Pin> inputs;
        std::vector<Pin> outputs;
        std::string subGraphAssetPath;

        // Box height on the canvas: header and padding, then one 20-pixel row
        // per pin of the longer side.
        float Height() const;
    };
    struct Link {
        uint32_t fromNode = 0;
        uint32_t fromPin = 0;
        uint32_t toNode = 0;
        uint32_t toPin = 0;
        friend bool operator==(const Link&, const Link&) = default;
    };
    struct Comment {
        uint32_t id = 0;
        std::string title;
        std::array<float, 2> position{0.0f, 0.0f};
        std::array<float, 2> size{0.0f, 0.0f};
        std::array<float, 4> color{0.0f, 0.0f, 0.0f, 0.0f};
    };
    // The pin under a canvas point; all zero when none.
    struct PinHit {
        uint32_t node = 0;
        uint32_t pin = 0;
        uint8_t isOutput = 0;
        float x = 0.0f;  // centre of the pin square
        float y = 0.0f;
    };

    // Box layout on the canvas, in pixels from the node's corner.
    static constexpr float kNodeWidth = 180.0f;
    static constexpr float kHeaderHeight = 24.0f;
    static constexpr float kFirstRowTop = 28.0f;
    static constexpr float kRowStep = 20.0f;

    // Copies, never references, so it outlives any change to the source graph.
    struct Clipboard {
        std::vector<Node> nodes;
        std::vector<Link> links;
        std::vector<Comment> comments;
    };

    NodeGraph() = default;
    NodeGraph(const NodeGraph&) = default;
    NodeGraph& operator=(const NodeGraph&) = default;
    NodeGraph(NodeGraph&&) = default;
    NodeGraph& operator=(NodeGraph&&) = default;
    virtual ~NodeGraph() = default;

    // The pin-type rule of this graph kind (output type, input type).
    virtual bool CanConnect(uint8_t outputType, uint8_t inputType) const;

    uint32_t AddNode(Node node);
    // Draws a pin id for builders that make their pins before the node.
    uint32_t NextPinId() { return nextPinID++; }
    uint32_t AddComment(Comment comment);
    Node* FindNode(uint32_t id);
    const Node* FindNode(uint32_t id) const;
    Comment* FindComment(uint32_t id);
    const Comment* FindComment(uint32_t id) const;

    bool Connect(uint32_t fromNode, uint32_t fromPin, uint32_t toNode, uint32_t toPin);
    void Disconnect(uint32_t fromNode, uint32_t fromPin, uint32_t toNode, uint32_t toPin);
    void RemoveNode(uint32_t id);
    void RemoveComment(uint32_t id);
    bool WouldCreateCycle(uint32_t fromNode, uint32_t toNode) const;
    // The node feeding input pin `inputIndex` of `id` through the first link
    // into that pin; 0 when the node, the pin or the link is missing.
    uint32_t UpstreamNode(uint32_t id, size_t inputIndex) const;
    // Canvas hit tests; `origin` is the screen point of graph (0, 0). Bounds
    // count as inside. The topmost (last) box wins; pins go first to last,
    // inputs before outputs.
    uint32_t NodeAt(std::array<float, 2> point, std::array<float, 2> origin) const;
    PinHit PinAt(std::array<float, 2> point, std::array<float, 2> origin) const;

    // Acyclic, and every link names existing pins of compatible types.
    bool Validate() const;

    Clipboard CopySelection(const std::vector<uint32_t>& nodeIds, const std::vector<uint32_t>& commentIds) const;
    // Copies with fresh ids, the group's top-left corner at `position`; the new node ids.
    std::vector<uint32_t> Paste(const Clipboard& clipboard, std::array<float, 2> position);

    std::vector<Node> nodes;
    std::vector<Link> links;
    std::vector<Comment> comments;
    uint32_t nextNodeID = 1;
    uint32_t nextPinID = 1;
    uint32_t nextCommentID = 1;
};

// The default rule: Any or equal types, and a Float output into Vec3 or Color,
// Vec3 and Color into each other.
bool DefaultPinTypesConnect(uint8_t outputType, uint8_t inputType);

// 0-based index of the first pin with that id, or -1.
int FindPinIndex(const std::vector<NodeGraph::Pin>& pins, uint32_t pinId);

}  // namespace zorv::editor
