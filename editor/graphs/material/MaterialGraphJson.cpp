/*
 * Turns a material graph into a JSON object and builds one back from JSON. Saving writes the nodes
 * first, then the links, naming each pin by its position in its node's list. Loading follows the
 * same order, because a link can only be resolved once the nodes it names have been added and
 * their new ids recorded. A malformed document is refused as a whole with a reason, while a
 * well-formed link whose ends cannot be found is left out and loading goes on.
 */
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "editor/graphs/material/MaterialGraph.h"

namespace zorv::editor {

using nlohmann::json;

namespace {

// Values go through core::FloatToJson, as the node positions do, and ReadExactFloats turns them
// back with core::JsonToFloat.
json Floats(const float* f, size_t n) {
    json out = json::array();
    for (size_t i = 0; i < n; ++i) out.push_back(core::FloatToJson(f[i]));
    return out;
}

// Absent (the caller keeps its default) or exactly N numbers; false for anything else.
template <size_t N>
bool ReadExactFloats(const json* v, std::array<float, N>& out) {
    if (!v) return true;
    if (!v->is_array() || v->size() != N) return false;
    // Numbers are gathered in a temporary, so a bad third element cannot leave the caller's array
    // half overwritten.
    std::array<float, N> tmp{};
    for (size_t i = 0; i < N; ++i) {
        if (!(*v)[i].is_number()) return false;
        tmp[i] = core::JsonToFloat((*v)[i]);
    }
    out = tmp;
    return true;
}

// Builds reasons such as "node 3: "value" is not four numbers". The caller may pass a null why
// when it does not want the text.
bool Refuse(std::string* why, const std::string& where, const std::string& cause) {
    if (why) *why = where + ": " + cause;
    return false;
}

}  // namespace

json MaterialGraph::ToJson() const {
    json nodesJson = json::array();
    for (const GraphNode& node : nodes) {
        const MaterialNodeKind kind = GetNodeKind(node.id);
        json n = {{"id", node.id},
                  {"type", MaterialNodeKindName(kind)},
                  {"x", core::FloatToJson(node.position[0])},
                  {"y", core::FloatToJson(node.position[1])}};
        const MaterialNodeData& data = GetNodeData(node.id);
        // Value and tiling are written just for the kinds named here. FromJson accepts them on any
        // kind, so a node without them loads with the defaults of MaterialNodeData.
        if (kind == MaterialNodeKind::Constant) n["value"] = Floats(data.value.data(), 4);
        if (kind == MaterialNodeKind::Texture) {
            n["texture"] = data.texture;
            n["tiling"] = Floats(data.tiling.data(), 2);
        }
        if (!node.subGraphAssetPath.empty()) n["function"] = node.subGraphAssetPath;
        nodesJson.push_back(std::move(n));
    }
    json linksJson = json::array();
    // A link is saved only if both nodes and both pins are found. Pins are stored as list
    // positions, not ids, because FromJson creates the nodes anew and looks up the ids their pins
    // have then.
    for (const GraphLink& link : links) {
        const GraphNode* from = FindNode(link.fromNode);
        const GraphNode* to = FindNode(link.toNode);
        if (!from || !to) continue;
        const int fromPin = FindPinIndex(from->outputs, link.fromPin);
        const int toPin = FindPinIndex(to->inputs, link.toPin);
        if (fromPin < 0 || toPin < 0) continue;
        // A brace list of pairs that start with strings becomes a JSON object in nlohmann::json,
        // so this appends one object with four members.
        linksJson.push_back({{"from", link.fromNode}, {"fromPin", fromPin}, {"to", link.toNode}, {"toPin", toPin}});
    }
    return {{"version", 1}, {"nodes", std::move(nodesJson)}, {"links", std::move(linksJson)}};
}

// Returns a graph or, on the first refusal, nullopt, so the caller never receives a partly loaded
// graph. A document without "nodes" gives an empty graph, and its links are not looked at.
std::optional<MaterialGraph> MaterialGraph::FromJson(const json& value, std::string* why) {
    MaterialGraph graph;
    if (!value.is_object()) {
        Refuse(why, "the graph", "is not an object");
        return std::nullopt;
    }
    const json* nodesJson = core::JsonMember(value, "nodes");
    if (!nodesJson) return graph;
    if (!nodesJson->is_array()) {
        Refuse(why, "\"nodes\"", "is not an array");
        return std::nullopt;
    }
    // Checked before any node is built, so an oversized array costs no work. Exactly kMaxNodes is
    // still accepted.
    if (nodesJson->size() > kMaxNodes) {
        Refuse(why, "\"nodes\"", "more than " + std::to_string(kMaxNodes) + " nodes");
        return std::nullopt;
    }
    // Maps the id a node has in the document to the id AddNode gives it here. Links speak in
    // document ids and must pass through this map. If two nodes both say 7, both stay in the
    // graph, but links to 7 reach the second.
    std::unordered_map<uint32_t, uint32_t> idMap;
    for (size_t i = 0; i < nodesJson->size(); ++i) {
        const json& element = (*nodesJson)[i];
        const std::string where = "node " + std::to_string(i);
        std::string cause;
        if (!element.is_object()) {
            Refuse(why, where, "is not an object");
            return std::nullopt;
        }
        MaterialNodeKind kind = MaterialNodeKind::Constant;
        if (const json* type = core::JsonMember(element, "type"); type && type->is_string()) {
            // A kind this editor does not know would be lost on Save, with its links.
            if (!ParseMaterialNodeKind(type->get<std::string>(), kind)) {
                // The replace handler matters: by default dump throws on invalid UTF-8, and the
                // name quoted here comes straight from the document.
                Refuse(why, where, "unknown kind " + type->dump(-1, ' ', false, json::error_handler_t::replace));
                return std::nullopt;
            }
        } else if (type) {
            Refuse(why, where, "\"type\" is not a string");
            return std::nullopt;
        } else {
            // Without a "type" member the kind is a number, read from "nodeType" if that is
            // present and from "mtype" otherwise.
            const char* key = core::JsonMember(element, "nodeType") ? "nodeType" : "mtype";
            uint32_t code = static_cast<uint32_t>(MaterialNodeKind::Constant);
            // An empty cause here means the read itself succeeded but the code is above 255, so
            // the message is made on the spot. A code of 300 is out of range; one from
            // kMaterialNodeKindCount to 255 is reported as an unknown kind below.
            if (!core::ReadJsonInteger(element, key, code, &cause) || code > 255) {
                Refuse(why, where, cause.empty() ? std::string("\"") + key + "\" is out of range" : cause);
                return std::nullopt;
            }
            if (code >= kMaterialNodeKindCount) {
                Refuse(why, where, "unknown kind " + std::to_string(code));
                return std::nullopt;
            }
            kind = static_cast<MaterialNodeKind>(code);
        }
        float x = 0.0f, y = 0.0f;
        uint32_t docId = 0;
        MaterialNodeData data;
        std::string function;
        // The chain stops at the first reader that fails, so cause describes that member.
        if (!core::ReadJsonNumber(element, "x", x, &cause) || !core::ReadJsonNumber(element, "y", y, &cause) ||
            !core::ReadJsonInteger(element, "id", docId, &cause) ||
            !core::ReadJsonString(element, "texture", data.texture, &cause) ||
            !core::ReadJsonString(element, "function", function, &cause)) {
            Refuse(why, where, cause);
            return std::nullopt;
        }
        if (!ReadExactFloats(core::JsonMember(element, "value"), data.value)) {
            Refuse(why, where, "\"value\" is not four numbers");
            return std::nullopt;
        }
        if (!ReadExactFloats(core::JsonMember(element, "tiling"), data.tiling)) {
            Refuse(why, where, "\"tiling\" is not two numbers");
            return std::nullopt;
        }
        // The node is added only after all its members have been read, and the data then replaces
        // whatever is held under the new id.
        const uint32_t id = graph.AddNode(kind, x, y);
        idMap[docId] = id;  // a repeated document id: the later node wins
        graph.m_data[id] = std::move(data);
        if (!function.empty()) graph.FindNode(id)->subGraphAssetPath = std::move(function);
    }
    const json* linksJson = core::JsonMember(value, "links");
    if (!linksJson) return graph;
    if (!linksJson->is_array()) {
        Refuse(why, "\"links\"", "is not an array");
        return std::nullopt;
    }
    if (linksJson->size() > kMaxLinks) {
        Refuse(why, "\"links\"", "more than " + std::to_string(kMaxLinks) + " links");
        return std::nullopt;
    }
    for (size_t i = 0; i < linksJson->size(); ++i) {
        const json& element = (*linksJson)[i];
        const std::string where = "link " + std::to_string(i);
        std::string cause;
        if (!element.is_object()) {
            Refuse(why, where, "is not an object");
            return std::nullopt;
        }
        // The pins start at -1, which the test below treats as no pin, so a link that leaves them
        // at that value is skipped.
        uint32_t from = 0, to = 0;
        int32_t fromPin = -1, toPin = -1;
        if (!core::ReadJsonInteger(element, "from", from, &cause) || !core::ReadJsonInteger(element, "to", to, &cause) ||
            !core::ReadJsonInteger(element, "fromPin", fromPin, &cause) ||
            !core::ReadJsonInteger(element, "toPin", toPin, &cause)) {
            Refuse(why, where, cause);
            return std::nullopt;
        }
        const auto f = idMap.find(from), t = idMap.find(to);
        // Unlike a member that cannot be read, an unknown node id or negative pin drops just this
        // link.
        if (f == idMap.end() || t == idMap.end() || fromPin < 0 || toPin < 0) continue;
        const GraphNode* source = graph.FindNode(f->second);
        const GraphNode* target = graph.FindNode(t->second);
        // Positions count from 0, so fromPin 2 needs at least three outputs. Both sizes are
        // checked before the positions index the lists that supply the pin ids for Connect.
        if (static_cast<size_t>(fromPin) >= source->outputs.size() || static_cast<size_t>(toPin) >= target->inputs.size())
            continue;
        (void)graph.Connect(source->id, source->outputs[static_cast<size_t>(fromPin)].id, target->id,
                            target->inputs[static_cast<size_t>(toPin)].id);
    }
    return graph;
}

}  // namespace zorv::editor
