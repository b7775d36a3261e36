/*
 * Edits behavior trees as a node graph, converts them to and from JSON and hands them to the
 * runtime. Each node's kind and parameters live in maps beside the base graph's node list, keyed
 * by node id, so adding and removing must keep all three in step. FromJson and ToJson are a
 * matched pair: what the writer leaves out is what the reader fills in by itself. FromJson reads
 * all nodes first, then settles the id counters, and only then takes the links. BTRuntimeLoader
 * builds the running tree from the same JSON that ToJson gives.
 */
#include "editor/graphs/behaviortree/BTGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "ai/BehaviorTreeTasks.h"
#include "core/JsonRead.h"
#include "core/Log.h"

namespace zorv::editor {

using nlohmann::json;

namespace {

// Indexed by the kind's number, so the order must match BTNodeKind. The count follows the table,
// and kinds from 12 up are named "?".
constexpr const char* kKindNames[] = {"Selector",       "Sequence",         "Parallel",    "Inverter",
                                      "Repeater",       "Wait",             "LogMessage",  "Blackboard Set",
                                      "Blackboard Check", "Custom Task",    "Move To",     "Random Point"};
constexpr uint8_t kKindCount = static_cast<uint8_t>(sizeof(kKindNames) / sizeof(kKindNames[0]));
// The runtime clamps counts above this; the editor keeps the same range.
constexpr double kMaxCount = 1000.0;
// Ids above this are refused, leaving room for the counters to grow without wrapping to 0.
constexpr uint32_t kMaxId = 0x7FFFFFFFu;

std::string Cut(std::string text) {
    if (text.size() > BTGraph::kMaxTextBytes) {
        // Reading text[end] is in bounds because the text is longer than end. If a three-byte
        // character starts one byte before the limit, end steps back by one to its first byte, and
        // the resize drops the whole character.
        size_t end = BTGraph::kMaxTextBytes;
        // Never half a UTF-8 character.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text.resize(end);
    }
    return text;
}

// Starts from the value already in out, so an absent key keeps the default. Clamping happens while
// the number is still a double, since converting one outside the range of int32_t is undefined.
// For example 2.9 becomes 2, -4 becomes 0 and 5000 becomes 1000.
bool ReadCount(const json& object, const char* key, int32_t& out, std::string& why) {
    double value = out;
    if (!core::ReadJsonNumber(object, key, value, &why)) return false;
    value = std::trunc(value);
    out = static_cast<int32_t>(std::clamp(value, 0.0, kMaxCount));
    return true;
}

bool ReadText(const json& object, const char* key, std::string& out, std::string& why) {
    std::string text = out;
    if (!core::ReadJsonString(object, key, text, &why)) return false;
    out = Cut(std::move(text));
    return true;
}

// Stops at the first field that fails, with the earlier ones already stored in p. FromJson
// therefore reads into a local and gives up the whole graph on failure.
bool ReadParams(const json& object, BTNodeParams& p, std::string& why) {
    return core::ReadJsonNumber(object, "waitDuration", p.waitDuration, &why) &&
           ReadCount(object, "repeatCount", p.repeatCount, why) &&
           ReadCount(object, "successThreshold", p.successThreshold, why) &&
           ReadCount(object, "failureThreshold", p.failureThreshold, why) &&
           ReadText(object, "logMessage", p.logMessage, why) && ReadText(object, "blackboardKey", p.blackboardKey, why) &&
           ReadText(object, "blackboardValue", p.blackboardValue, why) &&
           ReadText(object, "customTaskName", p.customTaskName, why) &&
           core::ReadJsonNumber(object, "speed", p.speed, &why) &&
           core::ReadJsonNumber(object, "acceptRadius", p.acceptRadius, &why) &&
           core::ReadJsonNumber(object, "radius", p.radius, &why);
}

// The fields that differ from the defaults, which the editor's and the runtime's readers give an
// absent field alike.
json WriteParams(const BTNodeParams& p) {
    const BTNodeParams d;
    json out = json::object();
    // Compares with a default-constructed BTNodeParams, so changing a default there also changes
    // the meaning of documents that were written without that field.
    const auto put = [&out](const char* key, const auto& value, const auto& fallback) {
        if (value != fallback) out[key] = value;
    };
    put("waitDuration", p.waitDuration, d.waitDuration);
    put("repeatCount", p.repeatCount, d.repeatCount);
    put("successThreshold", p.successThreshold, d.successThreshold);
    put("failureThreshold", p.failureThreshold, d.failureThreshold);
    put("logMessage", p.logMessage, d.logMessage);
    put("blackboardKey", p.blackboardKey, d.blackboardKey);
    put("blackboardValue", p.blackboardValue, d.blackboardValue);
    put("customTaskName", p.customTaskName, d.customTaskName);
    put("speed", p.speed, d.speed);
    put("acceptRadius", p.acceptRadius, d.acceptRadius);
    put("radius", p.radius, d.radius);
    return out;
}

}  // namespace

const char* BTNodeKindName(uint8_t kind) { return kind < kKindCount ? kKindNames[kind] : "?"; }

bool BTNodeKindIsLeaf(uint8_t kind) {
    // A range test, so the leaf kinds must stay next to each other from Wait to RandomPoint. A
    // kind past RandomPoint counts as no leaf and gets an output pin in AddNode.
    return kind >= static_cast<uint8_t>(BTNodeKind::Wait) && kind <= static_cast<uint8_t>(BTNodeKind::RandomPoint);
}

// Each pin made here has the type Any, so there is nothing to refuse by type. The rules about
// parents and pin sides are kept by ConnectChild and FromJson.
bool BTGraph::CanConnect(uint8_t, uint8_t) const { return true; }

BTGraph BTGraph::CreateDefault() {
    BTGraph graph;
    const uint32_t root = graph.AddNode(static_cast<uint8_t>(BTNodeKind::Selector), 300.0f, 60.0f);
    const uint32_t left = graph.AddNode(static_cast<uint8_t>(BTNodeKind::Wait), 180.0f, 220.0f);
    const uint32_t right = graph.AddNode(static_cast<uint8_t>(BTNodeKind::Wait), 420.0f, 220.0f);
    graph.GetNodeParams(left)->waitDuration = 1.0f;
    graph.GetNodeParams(right)->waitDuration = 2.0f;
    // The front pins exist because a Selector is no leaf and so has an output, and AddNode gives
    // each node an input.
    const uint32_t out = graph.FindNode(root)->outputs.front().id;
    (void)graph.Connect(root, out, left, graph.FindNode(left)->inputs.front().id);
    (void)graph.Connect(root, out, right, graph.FindNode(right)->inputs.front().id);
    return graph;
}

// The pins are passed with id 0, and the id that the base AddNode returns becomes the key in both
// maps. Leaves get no output, which is what later stops them from becoming parents.
uint32_t BTGraph::AddNode(uint8_t kind, float x, float y) {
    Node node;
    node.name = BTNodeKindName(kind);
    node.position = {x, y};
    node.inputs.push_back(Pin{0, "in", 0, PinCode(PinType::Any)});
    if (!BTNodeKindIsLeaf(kind)) node.outputs.push_back(Pin{0, "out", 1, PinCode(PinType::Any)});
    const uint32_t id = NodeGraph::AddNode(std::move(node));
    kinds[id] = kind;
    params[id] = BTNodeParams{};
    return id;
}

// An id without an entry reads as CustomTask, the same kind that FromJson gives a node without
// "btType".
uint8_t BTGraph::GetNodeKind(uint32_t nodeId) const {
    auto it = kinds.find(nodeId);
    return it == kinds.end() ? static_cast<uint8_t>(BTNodeKind::CustomTask) : it->second;
}

BTNodeParams* BTGraph::GetNodeParams(uint32_t nodeId) {
    auto it = params.find(nodeId);
    return it == params.end() ? nullptr : &it->second;
}

const BTNodeParams* BTGraph::GetNodeParams(uint32_t nodeId) const {
    auto it = params.find(nodeId);
    return it == params.end() ? nullptr : &it->second;
}

// Use this and not the base RemoveNode alone, or the kind and parameters of the removed node stay
// behind in the maps.
void BTGraph::RemoveBTNode(uint32_t nodeId) {
    RemoveNode(nodeId);
    kinds.erase(nodeId);
    params.erase(nodeId);
}

// Node id 0 is refused on reading, so 0 can stand for "no parent".
uint32_t BTGraph::ParentOf(uint32_t nodeId) const {
    for (const Link& l : links)
        if (l.toNode == nodeId) return l.fromNode;
    return 0;
}

// The root is the one node that no link leads to. With links 1 -> 2 and 1 -> 3 it is node 1; add
// an unlinked node 4 and there are two candidates, so the answer is 0, as it is for an empty
// graph.
uint32_t BTGraph::FindRoot() const {
    std::unordered_set<uint32_t> children;
    for (const Link& l : links) children.insert(l.toNode);
    uint32_t root = 0;
    for (const Node& node : nodes) {
        if (children.count(node.id)) continue;
        if (root != 0) return 0;
        root = node.id;
    }
    return root;
}

bool BTGraph::ConnectChild(uint32_t parent, uint32_t child) {
    const Node* from = FindNode(parent);
    const Node* to = FindNode(child);
    if (!from || !to || parent == child || from->outputs.empty() || to->inputs.empty()) return false;
    // The runtime drops a second parent's link, so the editor never makes one.
    if (ParentOf(child) != 0) return false;
    return Connect(parent, from->outputs.front().id, child, to->inputs.front().id);
}

// Tells ToJson whether the pins can be left out. A Selector with pins 1 and 2 followed by two
// Waits with pins 3 and 4 passes. Remove the first Wait and the second one's pin 4 is no longer
// the expected 3, so the pins are written. This numbering must stay the same as in FromJson.
bool BTGraph::PinsAsReadWithoutThem() const {
    // The reader gives a node without stored pins its kind's "in" (and "out"), numbered in node order.
    uint32_t next = 1;
    for (const Node& node : nodes) {
        if (node.inputs.size() != 1 || node.inputs[0].name != "in" || node.inputs[0].id != next++) return false;
        if (BTNodeKindIsLeaf(GetNodeKind(node.id))) {
            if (!node.outputs.empty()) return false;
        } else if (node.outputs.size() != 1 || node.outputs[0].name != "out" || node.outputs[0].id != next++) {
            return false;
        }
    }
    return true;
}

json BTGraph::ToJson() const {
    json out = json::object();
    out["type"] = "behaviorTree";
    out["nextNodeID"] = nextNodeID;
    out["nextPinID"] = nextPinID;
    // Pins, parameters and link pins are written where the reader would not make them as they are.
    const bool pins = !PinsAsReadWithoutThem();
    // The choice about pins holds for the whole document: one node that fails the test makes every
    // node carry its list, since the reader numbers missing pins across all nodes.
    json list = json::array();
    for (const Node& node : nodes) {
        json entry{{"id", node.id},
                   {"pos", {node.position[0], node.position[1]}},
                   {"name", node.name},
                   {"btType", GetNodeKind(node.id)}};
        if (pins) {
            json written = json::array();
            for (const Pin& pin : node.inputs) written.push_back(json{{"id", pin.id}, {"in", true}, {"name", pin.name}});
            for (const Pin& pin : node.outputs) written.push_back(json{{"id", pin.id}, {"in", false}, {"name", pin.name}});
            entry["pins"] = std::move(written);
        }
        if (const BTNodeParams* p = GetNodeParams(node.id)) {
            json params = WriteParams(*p);
            if (!params.empty()) entry["params"] = std::move(params);
        }
        list.push_back(std::move(entry));
    }
    out["nodes"] = std::move(list);
    json linkList = json::array();
    for (const Link& l : links) {
        json link{{"from", l.fromNode}, {"to", l.toNode}};
        // A link without pins joins the parent's first output to the child's first input.
        const Node* from = FindNode(l.fromNode);
        const Node* to = FindNode(l.toNode);
        // Written also when the node or its pin side is missing, so the stored number is not lost.
        if (!from || from->outputs.empty() || from->outputs.front().id != l.fromPin) link["fromPin"] = l.fromPin;
        if (!to || to->inputs.empty() || to->inputs.front().id != l.toPin) link["toPin"] = l.toPin;
        linkList.push_back(std::move(link));
    }
    out["links"] = std::move(linkList);
    return out;
}

// Returns null with a reason in why when the document is malformed or too large. A link that is
// well formed but does not fit the tree is only dropped with a warning, and the rest still loads.
// The graph is built apart from any open one, so a failure leaves nothing half changed.
std::unique_ptr<BTGraph> BTGraph::FromJson(const json& document, std::string& why) {
    const json* nodeList = core::JsonMember(document, "nodes");
    if (!nodeList || !nodeList->is_array()) {
        why = "not a behavior tree document (no \"nodes\" list)";
        return nullptr;
    }
    if (nodeList->size() > kMaxNodes) {
        why = "the tree has " + std::to_string(nodeList->size()) + " nodes, more than " + std::to_string(kMaxNodes);
        return nullptr;
    }
    // A document without "links" is accepted and gives unconnected nodes.
    const json* linkList = core::JsonMember(document, "links");
    if (linkList && !linkList->is_array()) {
        why = "\"links\" is not a list";
        return nullptr;
    }
    if (linkList && linkList->size() > kMaxLinks) {
        why = "the tree has " + std::to_string(linkList->size()) + " links, more than " + std::to_string(kMaxLinks);
        return nullptr;
    }

    auto graph = std::make_unique<BTGraph>();
    std::unordered_set<uint32_t> ids, pinIds;
    size_t index = 0;
    for (const json& element : *nodeList) {
        const std::string where = "node " + std::to_string(index++) + ": ";
        if (!element.is_object()) {
            why = where + "not an object";
            return nullptr;
        }
        uint32_t id = 0, type = static_cast<uint32_t>(BTNodeKind::CustomTask);
        std::string name, reason;
        BTNodeParams p;
        if (!core::ReadJsonRequired(element, "id", id, &reason) || !core::ReadJsonInteger(element, "btType", type, &reason) ||
            !core::ReadJsonString(element, "name", name, &reason)) {
            why = where + reason;
            return nullptr;
        }
        if (id == 0 || id > kMaxId) {
            why = where + "\"id\" " + std::to_string(id) + " is not a node id";
            return nullptr;
        }
        if (type > std::numeric_limits<uint8_t>::max()) {
            why = where + "\"btType\" " + std::to_string(type) + " is not a node kind";
            return nullptr;
        }
        if (!ids.insert(id).second) {
            why = where + "id " + std::to_string(id) + " is used twice";
            return nullptr;
        }
        std::array<float, 2> position{0.0f, 0.0f};
        if (const json* pos = core::JsonMember(element, "pos")) {
            if (!pos->is_array() || pos->size() != 2 || !core::ReadJsonNumberValue((*pos)[0], "\"pos\"", position[0], &reason) ||
                !core::ReadJsonNumberValue((*pos)[1], "\"pos\"", position[1], &reason)) {
                why = where + "\"pos\" is not two numbers";
                return nullptr;
            }
        }
        if (const json* object = core::JsonMember(element, "params")) {
            if (!object->is_object()) {
                why = where + "\"params\" is not an object";
                return nullptr;
            }
            if (!ReadParams(*object, p, reason)) {
                why = where + reason;
                return nullptr;
            }
        }
        // Setting the counter first makes AddNode hand out the stored id, which the links refer
        // to. The counter gets its real value after the loop.
        graph->nextNodeID = id;
        const uint32_t made = graph->AddNode(static_cast<uint8_t>(type), position[0], position[1]);
        Node& node = *graph->FindNode(made);
        if (const json* pinList = core::JsonMember(element, "pins")) {
            // The stored pins keep their ids, so links still name them.
            if (!pinList->is_array() || pinList->size() > kMaxPinsPerNode) {
                why = where + "\"pins\" is not a list of at most " + std::to_string(kMaxPinsPerNode) + " pins";
                return nullptr;
            }
            // The stored list replaces the pins AddNode made, even when it is empty; such a node
            // then has no side to join, and links to it are dropped.
            node.inputs.clear();
            node.outputs.clear();
            for (const json& pinEntry : *pinList) {
                Pin pin{0, {}, 0, PinCode(PinType::Any)};
                bool input = true;
                if (!pinEntry.is_object() || !core::ReadJsonRequired(pinEntry, "id", pin.id, &reason) ||
                    !core::ReadJsonBool(pinEntry, "in", input, &reason) || !core::ReadJsonString(pinEntry, "name", pin.name, &reason)) {
                    why = where + "pin: " + (reason.empty() ? "not an object" : reason);
                    return nullptr;
                }
                // Pin ids must be unique across the whole graph, not just within a node. The
                // insert comes last, so an id that is out of range is never recorded.
                if (pin.id == 0 || pin.id > kMaxId || !pinIds.insert(pin.id).second) {
                    why = where + "pin id " + std::to_string(pin.id) + " is not a free pin id";
                    return nullptr;
                }
                pin.name = Cut(std::move(pin.name));
                pin.direction = input ? 0 : 1;
                (input ? node.inputs : node.outputs).push_back(std::move(pin));
            }
        } else {
            // Pins of the kind, numbered once every stored pin id is known.
            for (Pin& pin : node.inputs) pin.id = 0;
            // The ids AddNode gave could collide with stored ones further on in the list. Since a
            // stored pin id of 0 is refused, 0 safely marks a pin that still needs its number.
            for (Pin& pin : node.outputs) pin.id = 0;
        }
        // With no stored name the node keeps the kind's name from AddNode.
        if (!name.empty()) node.name = Cut(std::move(name));
        graph->params[made] = std::move(p);
    }
    // Counters above every id read, whatever the document says, so no id repeats.
    uint32_t highest = 0, highestPin = 0;
    for (uint32_t id : ids) highest = std::max(highest, id);
    for (uint32_t id : pinIds) highestPin = std::max(highestPin, id);
    uint32_t storedNext = 0, storedPin = 0;
    if (!core::ReadJsonInteger(document, "nextNodeID", storedNext, &why) ||
        !core::ReadJsonInteger(document, "nextPinID", storedPin, &why))
        return nullptr;
    storedNext = std::min(storedNext, kMaxId);
    storedPin = std::min(storedPin, kMaxId);
    // With ids 3 and 7 and a stored counter of 5 the next id is 8. Ids stop at kMaxId, so adding 1
    // cannot wrap.
    graph->nextNodeID = std::max(highest + 1, storedNext);
    // The stored counter must not be used yet: pins left out by ToJson have to be numbered from
    // just above the highest stored pin, which means from 1 when no pins were stored. Only after
    // that is the counter raised to the stored value.
    graph->nextPinID = highestPin + 1;
    for (Node& node : graph->nodes) {
        for (Pin& pin : node.inputs)
            if (pin.id == 0) pin.id = graph->nextPinID++;
        for (Pin& pin : node.outputs)
            if (pin.id == 0) pin.id = graph->nextPinID++;
    }
    graph->nextPinID = std::max(graph->nextPinID, storedPin);

    // Links: one parent per node, no cycles; the parent chains are walked, never recursed.
    std::unordered_map<uint32_t, uint32_t> parentOf;
    // Holds pointers into the node list, so it is filled once the last node has been added.
    std::unordered_map<uint32_t, const Node*> byId;
    for (const Node& node : graph->nodes) byId.emplace(node.id, &node);
    const auto find = [&byId](uint32_t id) -> const Node* {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    };
    constexpr size_t kNamedDrops = 8;
    size_t droppedCount = 0;
    if (linkList) {
        index = 0;
        for (const json& link : *linkList) {
            const std::string where = "link " + std::to_string(index++) + ": ";
            uint32_t from = 0, to = 0, fromPin = 0, toPin = 0;
            std::string reason;
            if (!link.is_object() || !core::ReadJsonRequired(link, "from", from, &reason) ||
                !core::ReadJsonRequired(link, "to", to, &reason) || !core::ReadJsonInteger(link, "fromPin", fromPin, &reason) ||
                !core::ReadJsonInteger(link, "toPin", toPin, &reason)) {
                why = where + (reason.empty() ? "not an object" : reason);
                return nullptr;
            }
            const Node* parent = find(from);
            const Node* child = find(to);
            const char* dropped = nullptr;
            if (!parent || !child) dropped = "it names a missing node";
            else if (from == to) dropped = "it joins a node to itself";
            else if (parent->outputs.empty() || child->inputs.empty()) dropped = "a node without that pin side";
            else if (parentOf.count(to)) dropped = "the child has a parent already";
            // Climbs from the new parent towards the root and drops the link if it meets the
            // child. With 1 -> 2 and 2 -> 3 taken, a link 3 -> 1 climbs 3, 2, 1 and is refused.
            // The climb ends because the links accepted so far hold no cycle.
            for (uint32_t up = from; !dropped && up != 0;) {
                if (up == to) dropped = "it closes a cycle";
                auto it = parentOf.find(up);
                up = it == parentOf.end() ? 0 : it->second;
            }
            if (dropped) {
                // A few lines name the links; the rest are counted, so a hostile file cannot flood the log.
                if (++droppedCount <= kNamedDrops)
                    core::Log<"Editor">(core::LogLevel::Warning, "Behavior tree document: link {} ({} -> {}) dropped: {}",
                                        index - 1, from, to, dropped);
                continue;
            }
            // A stored pin id that names no pin of that side falls back to the node's first one.
            const auto pinOr = [](const std::vector<Pin>& pins, uint32_t id) {
                // Taking front() is valid because links whose pin side is empty were dropped
                // above. A missing "fromPin" or "toPin" is 0 here, names no pin and so gives the
                // first one, as ToJson expects.
                return FindPinIndex(pins, id) >= 0 ? id : pins.front().id;
            };
            parentOf[to] = from;
            graph->links.push_back(Link{from, pinOr(parent->outputs, fromPin), to, pinOr(child->inputs, toPin)});
        }
    }
    // Out of 20 dropped links, 8 are named one by one and this line counts the other 12.
    if (droppedCount > kNamedDrops)
        core::Log<"Editor">(core::LogLevel::Warning, "Behavior tree document: {} more links dropped",
                            droppedCount - kNamedDrops);
    for (uint32_t id : ids) {
        // A node counts as one level and each parent above it adds one, so a root with one child
        // gives 2. The walk ends because cycles were refused above, and it stops as soon as the
        // limit is passed.
        uint32_t depth = 1;
        for (auto it = parentOf.find(id); it != parentOf.end(); it = parentOf.find(it->second)) {
            if (++depth > kMaxDepth) {
                why = "the tree is deeper than " + std::to_string(kMaxDepth) + " levels";
                return nullptr;
            }
        }
    }
    return graph;
}

// The map is created on the first call, so tasks can be registered before main without depending
// on the order of static initialisation.
std::unordered_map<std::string, BTCustomTaskFactory>& BTRuntimeLoader::CustomTasks() {
    static std::unordered_map<std::string, BTCustomTaskFactory> tasks;
    return tasks;
}

// Never returns null: a failed build gives an empty tree, so a caller that has to know of the
// failure must pass error and look at it.
std::unique_ptr<ai::BehaviorTree> BTRuntimeLoader::BuildFromGraph(const BTGraph& graph, std::string* error) {
    std::unique_ptr<ai::BehaviorTree> tree = ai::BuildBehaviorTree(graph.ToJson(), error);
    return tree ? std::move(tree) : std::make_unique<ai::BehaviorTree>();
}

void BTRuntimeLoader::RegisterCustomTask(const std::string& taskName, BTCustomTaskFactory factory) {
    // Registering a name again replaces its factory in this map.
    CustomTasks()[taskName] = factory;
    // The runtime's parameters are not passed on: the factory is given the task's name.
    ai::RegisterBehaviorTreeTask(taskName, [factory, taskName](const nlohmann::json&) -> std::unique_ptr<ai::BehaviorTreeNode> {
        // A null factory gives no node instead of being called.
        return factory ? factory(taskName) : nullptr;
    });
}

// RegisterCustomTask fills both the map and the runtime's registry, so both are emptied together.
void BTRuntimeLoader::ClearCustomTasks() {
    CustomTasks().clear();
    ai::ClearBehaviorTreeTasks();
}

}  // namespace zorv::editor
