#include "editor/graphs/behaviortree/BTGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::editor {

using nlohmann::json;

namespace {

constexpr const char* kKindNames[] = {"Selector",       "Sequence",         "Parallel",    "Inverter",
                                      "Repeater",       "Wait",             "LogMessage",  "Blackboard Set",
                                      "Blackboard Check", "Custom Task",    "Move To",     "Random Point"};
constexpr uint8_t kKindCount = static_cast<uint8_t>(sizeof(kKindNames) / sizeof(kKindNames[0]));
// The runtime clamps counts above this; the editor keeps the same range.
constexpr double kMaxCount = 1000.0;

std::string Cut(std::string text) {
    if (text.size() > BTGraph::kMaxTextBytes) {
        size_t end = BTGraph::kMaxTextBytes;
        // Never half a UTF-8 character.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text.resize(end);
    }
    return text;
}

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

json WriteParams(const BTNodeParams& p) {
    return json{{"waitDuration", p.waitDuration},       {"repeatCount", p.repeatCount},
                {"successThreshold", p.successThreshold}, {"failureThreshold", p.failureThreshold},
                {"logMessage", p.logMessage},           {"blackboardKey", p.blackboardKey},
                {"blackboardValue", p.blackboardValue}, {"customTaskName", p.customTaskName},
                {"speed", p.speed},                     {"acceptRadius", p.acceptRadius},
                {"radius", p.radius}};
}

}  // namespace

const char* BTNodeKindName(uint8_t kind) { return kind < kKindCount ? kKindNames[kind] : "?"; }

bool BTKindHasChildren(uint8_t kind) { return kind <= static_cast<uint8_t>(BTNodeKind::Repeater); }

uint32_t BTGraph::AddBTNode(uint8_t kind, std::array<float, 2> position) {
    Node node;
    node.id = nextNodeID;
    node.name = BTNodeKindName(kind);
    node.position = position;
    node.inputs.push_back(Pin{nextPinID++, "In", 0, PinCode(PinType::Any)});
    if (BTKindHasChildren(kind)) node.outputs.push_back(Pin{nextPinID++, "Out", 1, PinCode(PinType::Any)});
    const uint32_t id = AddNode(std::move(node));
    kinds[id] = kind;
    params[id] = BTNodeParams{};
    return id;
}

uint8_t BTGraph::GetKind(uint32_t nodeId) const {
    auto it = kinds.find(nodeId);
    return it == kinds.end() ? static_cast<uint8_t>(BTNodeKind::CustomTask) : it->second;
}

BTNodeParams* BTGraph::FindParams(uint32_t nodeId) {
    auto it = params.find(nodeId);
    return it == params.end() ? nullptr : &it->second;
}

const BTNodeParams* BTGraph::FindParams(uint32_t nodeId) const {
    auto it = params.find(nodeId);
    return it == params.end() ? nullptr : &it->second;
}

void BTGraph::RemoveBTNode(uint32_t nodeId) {
    RemoveNode(nodeId);
    kinds.erase(nodeId);
    params.erase(nodeId);
}

uint32_t BTGraph::ParentOf(uint32_t nodeId) const {
    for (const Link& l : links)
        if (l.toNode == nodeId) return l.fromNode;
    return 0;
}

bool BTGraph::ConnectChild(uint32_t parent, uint32_t child) {
    const Node* from = FindNode(parent);
    const Node* to = FindNode(child);
    if (!from || !to || parent == child || from->outputs.empty() || to->inputs.empty()) return false;
    // The runtime drops a second parent's link, so the editor never makes one.
    if (ParentOf(child) != 0) return false;
    return Connect(parent, from->outputs.front().id, child, to->inputs.front().id);
}

json BTGraph::ToJson() const {
    json out = json::object();
    out["type"] = "behaviorTree";
    out["nextNodeID"] = nextNodeID;
    out["nextPinID"] = nextPinID;
    json list = json::array();
    for (const Node& node : nodes) {
        json pins = json::object();
        json inputs = json::array(), outputs = json::array();
        for (const Pin& pin : node.inputs) inputs.push_back(pin.id);
        for (const Pin& pin : node.outputs) outputs.push_back(pin.id);
        pins["inputs"] = std::move(inputs);
        pins["outputs"] = std::move(outputs);
        const BTNodeParams* p = FindParams(node.id);
        list.push_back(json{{"id", node.id},
                            {"pos", {node.position[0], node.position[1]}},
                            {"name", node.name},
                            {"btType", GetKind(node.id)},
                            {"params", WriteParams(p ? *p : BTNodeParams{})},
                            {"pins", std::move(pins)}});
    }
    out["nodes"] = std::move(list);
    json linkList = json::array();
    for (const Link& l : links)
        linkList.push_back(json{{"from", l.fromNode}, {"fromPin", l.fromPin}, {"to", l.toNode}, {"toPin", l.toPin}});
    out["links"] = std::move(linkList);
    return out;
}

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
    std::unordered_set<uint32_t> ids;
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
        if (id == 0 || id == std::numeric_limits<uint32_t>::max()) {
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
        // Pins are made afresh from the kind: the file's own lists are not trusted.
        graph->nextNodeID = id;
        const uint32_t made = graph->AddBTNode(static_cast<uint8_t>(type), position);
        if (!name.empty()) graph->FindNode(made)->name = Cut(std::move(name));
        graph->params[made] = std::move(p);
    }
    uint32_t highest = 0;
    for (uint32_t id : ids) highest = std::max(highest, id);
    graph->nextNodeID = highest + 1;

    // Links: one parent per node, no cycles; the parent chains are walked, never recursed.
    std::unordered_map<uint32_t, uint32_t> parentOf;
    std::unordered_map<uint32_t, const Node*> byId;
    for (const Node& node : graph->nodes) byId.emplace(node.id, &node);
    const auto find = [&byId](uint32_t id) -> const Node* {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    };
    if (linkList) {
        index = 0;
        for (const json& link : *linkList) {
            const std::string where = "link " + std::to_string(index++) + ": ";
            uint32_t from = 0, to = 0;
            std::string reason;
            if (!link.is_object() || !core::ReadJsonRequired(link, "from", from, &reason) ||
                !core::ReadJsonRequired(link, "to", to, &reason)) {
                why = where + (reason.empty() ? "not an object" : reason);
                return nullptr;
            }
            const Node* parent = find(from);
            const Node* child = find(to);
            if (!parent || !child || from == to || parent->outputs.empty() || parentOf.count(to)) continue;
            bool cycle = false;
            for (uint32_t up = from; up != 0 && !cycle;) {
                cycle = up == to;
                auto it = parentOf.find(up);
                up = it == parentOf.end() ? 0 : it->second;
            }
            if (cycle) continue;
            parentOf[to] = from;
            graph->links.push_back(Link{from, parent->outputs.front().id, to, child->inputs.front().id});
        }
    }
    for (uint32_t id : ids) {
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

}  // namespace zorv::editor
