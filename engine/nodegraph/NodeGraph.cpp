/*
 * Edits, checks and hit-tests a graph kept as flat vectors, in which links name nodes and pins by
 * id and lookups are linear scans. Ids come from counters that start at 1, which leaves 0 to mean
 * "none" in results. Connect is the guarded way to add a link, and Paste goes through AddNode and
 * Connect so that copies get fresh ids and meet the same rules. The vectors are public and can be
 * filled directly, so Validate checks the whole graph again from scratch.
 */
#include "nodegraph/NodeGraph.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace zorv::editor {

// The order of arguments matters: a Float output may feed a Vec3 input, but a Vec3 output into a
// Float input falls through to false.
bool DefaultPinTypesConnect(uint8_t a, uint8_t b) {
    constexpr uint8_t kFloat = PinCode(PinType::Float), kVec3 = PinCode(PinType::Vec3),
                      kColor = PinCode(PinType::Color), kAny = PinCode(PinType::Any);
    if (a == kAny || b == kAny || a == b) return true;
    if (a == kFloat) return b == kVec3 || b == kColor;
    if (a == kVec3) return b == kColor;
    if (a == kColor) return b == kVec3;
    return false;
}

int FindPinIndex(const std::vector<NodeGraph::Pin>& pins, uint32_t pinId) {
    for (size_t i = 0; i < pins.size(); ++i)
        if (pins[i].id == pinId) return static_cast<int>(i);
    return -1;
}

namespace {

const NodeGraph::Pin* FindPin(const std::vector<NodeGraph::Pin>& pins, uint32_t id) {
    const int i = FindPinIndex(pins, id);
    return i < 0 ? nullptr : &pins[static_cast<size_t>(i)];
}

}  // namespace

// With two inputs and one output the longer side has 2 rows: 28 + 4 + 2 * 20 = 72. A node without
// pins is 32 high.
float NodeGraph::Node::Height() const {
    const size_t rows = std::max(inputs.size(), outputs.size());
    return kFirstRowTop + 4.0f + kRowStep * static_cast<float>(rows);
}

uint32_t NodeGraph::NodeAt(std::array<float, 2> point, std::array<float, 2> origin) const {
    // Walks backwards so that, where boxes overlap, the node later in the vector is found first.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const float left = origin[0] + it->position[0], top = origin[1] + it->position[1];
        if (point[0] >= left && point[0] <= left + kNodeWidth && point[1] >= top && point[1] <= top + it->Height())
            return it->id;
    }
    return 0;
}

NodeGraph::PinHit NodeGraph::PinAt(std::array<float, 2> point, std::array<float, 2> origin) const {
    // The hit squares reach 4 pixels past the 10-pixel pin square: right and
    // down for inputs, both sides and down for outputs.
    const auto inRow = [&](float rowTop) { return point[1] >= rowTop + 4.0f && point[1] <= rowTop + 18.0f; };
    // For the second input (i = 1) rowTop is top + 48, so y from top + 52 to top + 66 hits and the
    // reported centre is top + 57. The output range ends at left + 182, 2 pixels beyond the box,
    // so a point there can hit a pin while NodeAt misses the node.
    for (const Node& node : nodes) {
        const float left = origin[0] + node.position[0], top = origin[1] + node.position[1];
        for (size_t i = 0; i < node.inputs.size(); ++i) {
            const float rowTop = top + kFirstRowTop + kRowStep * static_cast<float>(i);
            if (point[0] >= left + 2.0f && point[0] <= left + 16.0f && inRow(rowTop))
                return {node.id, node.inputs[i].id, 0, left + 7.0f, rowTop + 9.0f};
        }
        for (size_t i = 0; i < node.outputs.size(); ++i) {
            const float rowTop = top + kFirstRowTop + kRowStep * static_cast<float>(i);
            if (point[0] >= left + 164.0f && point[0] <= left + 182.0f && inRow(rowTop))
                return {node.id, node.outputs[i].id, 1, left + 173.0f, rowTop + 9.0f};
        }
    }
    return {};
}

bool NodeGraph::CanConnect(uint8_t outputType, uint8_t inputType) const {
    return DefaultPinTypesConnect(outputType, inputType);
}

// Replaces whatever node id the caller set, but keeps pin ids that are not 0, so pins numbered
// beforehand through NextPinId stay valid for links. Only pins with id 0 draw a new number.
uint32_t NodeGraph::AddNode(Node node) {
    node.id = nextNodeID++;
    for (Pin& p : node.inputs)
        if (p.id == 0) p.id = nextPinID++;
    for (Pin& p : node.outputs)
        if (p.id == 0) p.id = nextPinID++;
    nodes.push_back(std::move(node));
    return nodes.back().id;
}

uint32_t NodeGraph::UpstreamNode(uint32_t id, size_t inputIndex) const {
    const Node* node = FindNode(id);
    if (node == nullptr || inputIndex >= node->inputs.size()) return 0;
    const uint32_t pin = node->inputs[inputIndex].id;
    for (const Link& l : links) {
        if (l.toNode == id && l.toPin == pin) return l.fromNode;
    }
    return 0;
}

uint32_t NodeGraph::AddComment(Comment comment) {
    comment.id = nextCommentID++;
    comments.push_back(std::move(comment));
    return comments.back().id;
}

// The pointer leads into the `nodes` vector, so adding or removing nodes can invalidate it; keep
// the id across such changes.
NodeGraph::Node* NodeGraph::FindNode(uint32_t id) {
    for (Node& n : nodes)
        if (n.id == id) return &n;
    return nullptr;
}

const NodeGraph::Node* NodeGraph::FindNode(uint32_t id) const { return const_cast<NodeGraph*>(this)->FindNode(id); }

NodeGraph::Comment* NodeGraph::FindComment(uint32_t id) {
    for (Comment& c : comments)
        if (c.id == id) return &c;
    return nullptr;
}

const NodeGraph::Comment* NodeGraph::FindComment(uint32_t id) const {
    return const_cast<NodeGraph*>(this)->FindComment(id);
}

// Returns false and leaves the graph unchanged on any refusal. Only an identical link counts as a
// duplicate, so one input pin can take links from several outputs.
bool NodeGraph::Connect(uint32_t fromNode, uint32_t fromPin, uint32_t toNode, uint32_t toPin) {
    const Node* from = FindNode(fromNode);
    const Node* to = FindNode(toNode);
    if (!from || !to || fromNode == toNode) return false;
    const Pin* out = FindPin(from->outputs, fromPin);
    if (!out) return false;
    const Pin* in = FindPin(to->inputs, toPin);
    if (!in) return false;
    if (!CanConnect(out->type, in->type)) return false;
    const Link link{fromNode, fromPin, toNode, toPin};
    if (std::find(links.begin(), links.end(), link) != links.end()) return false;
    // Must run before the link is stored: afterwards the walk from `toNode` would follow a graph
    // that already contains the loop.
    if (WouldCreateCycle(fromNode, toNode)) return false;
    links.push_back(link);
    return true;
}

void NodeGraph::Disconnect(uint32_t fromNode, uint32_t fromPin, uint32_t toNode, uint32_t toPin) {
    const Link link{fromNode, fromPin, toNode, toPin};
    std::erase(links, link);
}

void NodeGraph::RemoveNode(uint32_t id) {
    // Links to the node go with it; a link left behind would name a missing node and make Validate
    // fail.
    std::erase_if(links, [id](const Link& l) { return l.fromNode == id || l.toNode == id; });
    std::erase_if(nodes, [id](const Node& n) { return n.id == id; });
}

void NodeGraph::RemoveComment(uint32_t id) {
    std::erase_if(comments, [id](const Comment& c) { return c.id == id; });
}

// Walks breadth first along the links from `to`; reaching `from` means a new link from -> to would
// close a loop. With links 1 -> 2 -> 3, asking for 3 -> 1 visits 1, 2, then 3 and returns true.
// Equal ids return true at once.
bool NodeGraph::WouldCreateCycle(uint32_t from, uint32_t to) const {
    std::deque<uint32_t> queue{to};
    // Each id enters the queue at most once, so the walk ends even when branches rejoin or the
    // links already hold a cycle.
    std::unordered_set<uint32_t> visited{to};
    while (!queue.empty()) {
        const uint32_t n = queue.front();
        queue.pop_front();
        if (n == from) return true;
        for (const Link& l : links) {
            if (l.fromNode == n && visited.insert(l.toNode).second) queue.push_back(l.toNode);
        }
    }
    return false;
}

// Removes nodes with no remaining incoming links one after another; nodes on a cycle never reach
// degree 0. For 1 -> 2 and 2 -> 1 the queue starts empty, and 0 processed against 2 nodes gives
// false.
bool NodeGraph::Validate() const {
    std::unordered_map<uint32_t, std::vector<uint32_t>> successors;
    std::unordered_map<uint32_t, uint32_t> inDegree;
    // Enters every node, including those without links, since the count below is compared with the
    // full node list.
    for (const Node& n : nodes) inDegree[n.id] = 0;
    for (const Link& l : links) {
        // Parallel links between two nodes are stored once per link here and counted once per link
        // in the degree, so the decrements below balance out.
        successors[l.fromNode].push_back(l.toNode);
        ++inDegree[l.toNode];
    }
    std::deque<uint32_t> queue;
    for (const auto& [id, degree] : inDegree)
        if (degree == 0) queue.push_back(id);
    size_t processed = 0;
    while (!queue.empty()) {
        const uint32_t n = queue.front();
        queue.pop_front();
        ++processed;
        auto it = successors.find(n);
        if (it == successors.end()) continue;
        for (uint32_t s : it->second)
            if (--inDegree[s] == 0) queue.push_back(s);
    }
    // Two nodes sharing an id also fail here, because they collapse into one map entry.
    if (processed != nodes.size()) return false;
    for (const Link& l : links) {
        const Node* from = FindNode(l.fromNode);
        const Node* to = FindNode(l.toNode);
        if (!from || !to) return false;
        const Pin* out = FindPin(from->outputs, l.fromPin);
        const Pin* in = FindPin(to->inputs, l.toPin);
        if (!out || !in || !CanConnect(out->type, in->type)) return false;
    }
    return true;
}

NodeGraph::Clipboard NodeGraph::CopySelection(const std::vector<uint32_t>& nodeIds,
                                              const std::vector<uint32_t>& commentIds) const {
    Clipboard clip;
    if (nodeIds.empty() && commentIds.empty()) return clip;
    for (uint32_t id : nodeIds)
        if (const Node* n = FindNode(id)) clip.nodes.push_back(*n);
    auto selected = [&](uint32_t id) { return std::find(nodeIds.begin(), nodeIds.end(), id) != nodeIds.end(); };
    // A link is kept only when both its ends are selected; one leading out of the selection would
    // have no partner when pasted.
    for (const Link& l : links)
        if (selected(l.fromNode) && selected(l.toNode)) clip.links.push_back(l);
    for (uint32_t id : commentIds)
        if (const Comment* c = FindComment(id)) clip.comments.push_back(*c);
    return clip;
}

// Shifts everything by one offset, so the group keeps its layout. Nodes at (10, 50) and (40, 20)
// have the anchor (10, 20); pasted at (100, 100) they land at (100, 130) and (130, 100).
std::vector<uint32_t> NodeGraph::Paste(const Clipboard& clip, std::array<float, 2> position) {
    std::vector<uint32_t> created;
    if (clip.nodes.empty() && clip.comments.empty()) return created;
    bool first = true;
    std::array<float, 2> anchor{0.0f, 0.0f};
    auto widen = [&](const std::array<float, 2>& p) {
        // The first point sets the anchor outright; taking the minimum with the initial (0, 0)
        // would pin a group at positive coordinates to the origin.
        if (first) {
            anchor = p;
            first = false;
        } else {
            anchor[0] = std::min(anchor[0], p[0]);
            anchor[1] = std::min(anchor[1], p[1]);
        }
    };
    for (const Node& n : clip.nodes) widen(n.position);
    for (const Comment& c : clip.comments) widen(c.position);
    const std::array<float, 2> offset{position[0] - anchor[0], position[1] - anchor[1]};

    // Old id to new id, filled while nodes are added and needed complete before the links are
    // rebuilt.
    std::unordered_map<uint32_t, uint32_t> nodeMap, pinMap;
    for (const Node& source : clip.nodes) {
        Node copy = source;
        copy.position = {copy.position[0] + offset[0], copy.position[1] + offset[1]};
        std::vector<uint32_t> oldPins;
        for (Pin& p : copy.inputs) {
            oldPins.push_back(p.id);
            // Zero makes AddNode draw a fresh id. The old ids are saved first, inputs before
            // outputs, and the loops below read them back in that same order.
            p.id = 0;
        }
        for (Pin& p : copy.outputs) {
            oldPins.push_back(p.id);
            p.id = 0;
        }
        const uint32_t id = AddNode(std::move(copy));
        nodeMap[source.id] = id;
        created.push_back(id);
        // AddNode has just appended the copy, so it is the last element. The reference holds only
        // until the next AddNode, which may move the vector's storage.
        const Node& added = nodes.back();
        size_t k = 0;
        for (const Pin& p : added.inputs) pinMap[oldPins[k++]] = p.id;
        for (const Pin& p : added.outputs) pinMap[oldPins[k++]] = p.id;
    }
    for (const Link& l : clip.links) {
        auto fn = nodeMap.find(l.fromNode), tn = nodeMap.find(l.toNode);
        auto fp = pinMap.find(l.fromPin), tp = pinMap.find(l.toPin);
        // Links whose ends were not pasted are skipped. The others pass Connect again, so this
        // graph's own pin rule decides, and a refused link is dropped without a report.
        if (fn == nodeMap.end() || tn == nodeMap.end() || fp == pinMap.end() || tp == pinMap.end()) continue;
        (void)Connect(fn->second, fp->second, tn->second, tp->second);
    }
    for (const Comment& source : clip.comments) {
        Comment copy = source;
        copy.id = 0;
        copy.position = {copy.position[0] + offset[0], copy.position[1] + offset[1]};
        (void)AddComment(std::move(copy));
    }
    return created;
}

}  // namespace zorv::editor
