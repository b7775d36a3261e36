/*
 * Builds placement graphs and converts them to and from JSON. Node parameters live in a map beside
 * the node list, keyed by node id, so code that adds or loads a node fills both. Loading works on
 * a local graph and gives up at the first refusal, so a caller gets a whole graph or none. Each
 * nested reader reports its own cause, and the level above puts the element's position in front of
 * it. Corrected values go to a separate warnings string and do not stop the load.
 */
#include "editor/world/PcgGraph.h"

#include <iterator>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::editor {

namespace {

using nlohmann::json;

// What a node kind is called and which pins a new node of it gets: at most one input and one
// output.
struct KindRow {
    const char* name;
    bool input;
    bool output;
};

// Indexed directly by the numeric kind, which is also the number saved as "type". The rows must
// therefore follow the order of PcgNodeKind, and inserting one in the middle would change the
// meaning of saved graphs.
constexpr KindRow kKinds[] = {
    {"Source", false, true},
    {"DensityFilter", true, true},
    {"TransformRandomizer", true, true},
    {"Output", true, false},
};

// Given to a loaded comment whose "color" is absent, not an array or not four elements long.
constexpr std::array<float, 4> kDefaultCommentColor{0.3f, 0.5f, 0.85f, 0.2f};

// The writing half of ReadFloatArray: N elements in order, each through core::FloatToJson like the
// scalar fields.
template <size_t N>
json FloatArray(const std::array<float, N>& v) {
    json out = json::array();
    for (float f : v) out.push_back(core::FloatToJson(f));
    return out;
}

// An array of exactly N numbers into `out`; another length leaves `out` (the
// caller's default). An element that is not a number refuses the value.
template <size_t N>
bool ReadFloatArray(const json& object, const char* key, std::array<float, N>& out, std::string* why) {
    const json* value = core::JsonMember(object, key);
    if (!value || !value->is_array() || value->size() != N) return true;
    // Elements are read into a temporary and copied at the end, so a refusal at the third element
    // does not leave the first two in `out`.
    std::array<float, N> read{};
    for (size_t i = 0; i < N; ++i) {
        // Names the element for the error text, for example "position[1]".
        const std::string what = std::string(key) + "[" + std::to_string(i) + "]";
        if (!core::ReadJsonNumberValue((*value)[i], what, read[i], why)) return false;
    }
    out = read;
    return true;
}

// An optional array member; null when absent. A value that is not an array is refused.
bool ArrayMember(const json& object, const char* key, const json*& out, std::string* why) {
    out = core::JsonMember(object, key);
    // An absent member passes with a null pointer, so callers must test the pointer before using
    // the list.
    if (out && !out->is_array()) {
        if (why) *why = "\"" + std::string(key) + "\" is not an array";
        return false;
    }
    return true;
}

// Always returns false, so a bool reader can refuse in one return statement; readers returning an
// optional call it and then return nullopt. `why` may be null when the caller wants no text.
bool PcgRefuse(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// Appends to `out`, which may hold some pins when a later one is refused. The loader then drops
// the whole node, so those are not seen.
bool ReadPins(const json& node, const char* key, std::vector<NodeGraph::Pin>& out, std::string* why) {
    const json* pins = nullptr;
    if (!ArrayMember(node, key, pins, why)) return false;
    if (!pins) return true;
    // The count is checked before any pin is read, so an oversized list costs nothing to refuse.
    if (pins->size() > kPcgMaxPinsPerNode) {
        return PcgRefuse(why, "\"" + std::string(key) + "\" holds " + std::to_string(pins->size()) + " pins, more than " +
                               std::to_string(kPcgMaxPinsPerNode));
    }
    for (size_t i = 0; i < pins->size(); ++i) {
        std::string cause;
        std::optional<NodeGraph::Pin> pin = PcgGraph::PinFromJson((*pins)[i], &cause);
        // Adds the list and position to the pin's own cause, giving text such as "inputPins 2: not
        // an object".
        if (!pin) return PcgRefuse(why, std::string(key) + " " + std::to_string(i) + ": " + cause);
        out.push_back(std::move(*pin));
    }
    return true;
}

}  // namespace

// A kind past the table yields "?", which also becomes the name of a node added with such a kind.
const char* PcgNodeKindName(uint8_t kind) { return kind < std::size(kKinds) ? kKinds[kind].name : "?"; }

// ---- Records ----

json Vec3ToJson(const std::array<float, 3>& v) { return FloatArray(v); }

// The lenient reader: it has no way to refuse. Another shape gives the origin, and an element that
// is not a number becomes 0, so [1, "a", 3] reads as 1, 0, 3. ReadFloatArray, used for the node
// parameters, refuses that same array.
std::array<float, 3> Vec3FromJson(const json& value) {
    std::array<float, 3> out{0.0f, 0.0f, 0.0f};
    if (!value.is_array() || value.size() != 3) return out;
    for (size_t i = 0; i < 3; ++i) out[i] = value[i].is_number() ? core::JsonToFloat(value[i]) : 0.0f;
    return out;
}

// The keys written here have to match those in FromJson below, which looks each one up by name.
json PcgNodeParams::ToJson() const {
    return json{{"type", type},
                {"sourceCenter", Vec3ToJson(sourceCenter)},
                {"sourceExtents", Vec3ToJson(sourceExtents)},
                {"seedCount", seedCount},
                {"seed", seed},
                {"densityThreshold", core::FloatToJson(densityThreshold)},
                {"noiseFrequency", core::FloatToJson(noiseFrequency)},
                {"scaleMin", core::FloatToJson(scaleMin)},
                {"scaleMax", core::FloatToJson(scaleMax)},
                {"randomYaw", randomYaw},
                {"meshPath", meshPath}};
}

// `why` receives the reason for a refusal, while `warnings` collects values that were changed and
// kept. Either may be null.
std::optional<PcgNodeParams> PcgNodeParams::FromJson(const json& value, std::string* why, std::string* warnings) {
    if (!value.is_object()) {
        PcgRefuse(why, "\"params\" is not an object");
        return std::nullopt;
    }
    PcgNodeParams p;
    // Read into 32 bits so that a number too large for the uint8_t field is seen. Narrowed
    // straight away, 260 would turn into 4.
    uint32_t type = 0;
    if (!core::ReadJsonInteger(value, "type", type, why)) return std::nullopt;
    // Only the width is checked. Kinds from 4 to 255 have no row in the table but still load; they
    // show as "?" and evaluate to no placements.
    if (type > 255) {
        PcgRefuse(why, "\"type\" " + std::to_string(type) + " is not a node kind");
        return std::nullopt;
    }
    p.type = static_cast<uint8_t>(type);
    // A present value that is not three numbers reads as the origin; only a missing key keeps the default.
    for (auto [key, field] : {std::pair{"sourceCenter", &p.sourceCenter}, std::pair{"sourceExtents", &p.sourceExtents}}) {
        const json* v = core::JsonMember(value, key);
        if (!v) continue;
        *field = {0.0f, 0.0f, 0.0f};
        // ReadFloatArray leaves its target alone on a wrong length, which is why the field is
        // zeroed first: [1, 2] ends as the origin. Three elements with one that is not a number
        // still refuse the node.
        if (!ReadFloatArray(value, key, *field, why)) return std::nullopt;
    }
    // The chain stops at the first reader that fails, so `why` describes that one field.
    if (!core::ReadJsonInteger(value, "seedCount", p.seedCount, why) || !core::ReadJsonInteger(value, "seed", p.seed, why) ||
        !core::ReadJsonNumber(value, "densityThreshold", p.densityThreshold, why) ||
        !core::ReadJsonNumber(value, "noiseFrequency", p.noiseFrequency, why) ||
        !core::ReadJsonNumber(value, "scaleMin", p.scaleMin, why) ||
        !core::ReadJsonNumber(value, "scaleMax", p.scaleMax, why) || !core::ReadJsonBool(value, "randomYaw", p.randomYaw, why) ||
        !core::ReadJsonString(value, "meshPath", p.meshPath, why)) {
        return std::nullopt;
    }
    // Too large a count is lowered with a warning and does not refuse the graph. The evaluator
    // applies the same limit again for counts set in code.
    if (p.seedCount > kPcgMaxSeedCount) {
        // One string serves all nodes of a graph, so a further warning is joined with "; " and
        // does not overwrite the earlier ones.
        if (warnings) {
            *warnings += (warnings->empty() ? "" : "; ") + std::string("seed count ") + std::to_string(p.seedCount) +
                         " held to " + std::to_string(kPcgMaxSeedCount);
        }
        p.seedCount = kPcgMaxSeedCount;
    }
    return p;
}

// The key names differ from the fields: "type" holds the pin's direction and "dataType" its type.
// PinFromJson reads them back the same way, so the two must change together.
json PcgGraph::PinToJson(const Pin& pin) {
    return json{{"pinID", pin.id}, {"name", pin.name}, {"type", pin.direction}, {"dataType", pin.type}};
}

std::optional<NodeGraph::Pin> PcgGraph::PinFromJson(const json& value, std::string* why) {
    if (!value.is_object()) {
        PcgRefuse(why, "not an object");
        return std::nullopt;
    }
    Pin pin;
    // Held in 32 bits until the range check, as the pin's own fields are single bytes and would
    // wrap.
    uint32_t direction = 0, type = 0;
    if (!core::ReadJsonInteger(value, "pinID", pin.id, why) || !core::ReadJsonString(value, "name", pin.name, why) ||
        !core::ReadJsonInteger(value, "type", direction, why) || !core::ReadJsonInteger(value, "dataType", type, why)) {
        return std::nullopt;
    }
    if (direction > 255 || type > 255) {
        PcgRefuse(why, "\"type\" or \"dataType\" is out of range");
        return std::nullopt;
    }
    pin.direction = static_cast<uint8_t>(direction);
    pin.type = static_cast<uint8_t>(type);
    return pin;
}

// ---- Graph ----

uint32_t PcgGraph::AddNodeOfKind(uint8_t kind, std::array<float, 2> position) {
    Node node;
    node.name = PcgNodeKindName(kind);
    node.position = position;
    // A kind outside the table still becomes a node with parameters, but one without pins.
    if (kind < std::size(kKinds)) {
        // The second argument is the direction: 0 for an input, 1 for an output.
        if (kKinds[kind].input) node.inputs.push_back(NewPin("In", 0));
        if (kKinds[kind].output) node.outputs.push_back(NewPin("Out", 1));
    }
    // The parameters are stored after AddNode because its returned id is their key.
    const uint32_t id = AddNode(std::move(node));
    PcgNodeParams p;
    p.type = kind;
    params[id] = std::move(p);
    return id;
}

PcgGraph PcgGraph::CreateDefault() {
    PcgGraph g;
    // A braced list is evaluated left to right, so the nodes are added in chain order.
    const uint32_t chain[] = {
        g.AddNodeOfKind(static_cast<uint8_t>(PcgNodeKind::Source), {0.0f, 0.0f}),
        g.AddNodeOfKind(static_cast<uint8_t>(PcgNodeKind::DensityFilter), {220.0f, 0.0f}),
        g.AddNodeOfKind(static_cast<uint8_t>(PcgNodeKind::TransformRandomizer), {440.0f, 0.0f}),
        g.AddNodeOfKind(static_cast<uint8_t>(PcgNodeKind::Output), {660.0f, 0.0f}),
    };
    // Links each node to the next, three links for four nodes. Pin ids are read from the nodes
    // themselves, as NewPin assigned them during creation.
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        const Node* from = g.FindNode(chain[i]);
        const Node* to = g.FindNode(chain[i + 1]);
        if (from && to && !from->outputs.empty() && !to->inputs.empty()) {
            (void)g.Connect(from->id, from->outputs[0].id, to->id, to->inputs[0].id);
        }
    }
    return g;
}

// Uses find because operator[] would insert default parameters for an unknown id; null means the
// node has none.
PcgNodeParams* PcgGraph::FindParams(uint32_t id) {
    const auto it = params.find(id);
    return it == params.end() ? nullptr : &it->second;
}

const PcgNodeParams* PcgGraph::FindParams(uint32_t id) const {
    const auto it = params.find(id);
    return it == params.end() ? nullptr : &it->second;
}

// A node without parameters counts as a Source, so EvaluatePcgGraph does not take it for an
// Output.
uint8_t PcgGraph::GetNodeKind(uint32_t id) const {
    const PcgNodeParams* p = FindParams(id);
    return p ? p->type : static_cast<uint8_t>(PcgNodeKind::Source);
}

// Takes a fresh id from the graph on every call, so it should be called only for pins that will be
// kept.
NodeGraph::Pin PcgGraph::NewPin(const std::string& name, uint8_t direction) {
    Pin pin;
    pin.id = NextPinId();
    pin.name = name;
    pin.direction = direction;
    pin.type = PinCode(PinType::Any);
    return pin;
}

json PcgGraph::ToJson() const {
    // The three counters are saved along with the lists, so a reloaded graph goes on numbering
    // where this one stopped.
    json out{{"type", "PCGGraph"},
             {"nextNodeID", nextNodeID},
             {"nextPinID", nextPinID},
             {"nextCommentID", nextCommentID},
             {"nodes", json::array()},
             {"links", json::array()},
             {"comments", json::array()}};
    for (const Node& node : nodes) {
        json n{{"nodeID", node.id},
               {"name", node.name},
               {"position", FloatArray(node.position)},
               {"subGraphAssetPath", node.subGraphAssetPath},
               {"inputPins", json::array()},
               {"outputPins", json::array()}};
        for (const Pin& pin : node.inputs) n["inputPins"].push_back(PinToJson(pin));
        for (const Pin& pin : node.outputs) n["outputPins"].push_back(PinToJson(pin));
        // Nodes without parameters are written without the key, and FromJson accepts its absence,
        // so the difference survives a save and load.
        if (const PcgNodeParams* p = FindParams(node.id)) n["params"] = p->ToJson();
        out["nodes"].push_back(std::move(n));
    }
    for (const Link& l : links) {
        out["links"].push_back(
            {{"fromNodeID", l.fromNode}, {"fromPinID", l.fromPin}, {"toNodeID", l.toNode}, {"toPinID", l.toPin}});
    }
    for (const Comment& c : comments) {
        out["comments"].push_back({{"commentID", c.id},
                                   {"title", c.title},
                                   {"position", FloatArray(c.position)},
                                   {"size", FloatArray(c.size)},
                                   {"color", FloatArray(c.color)}});
    }
    return out;
}

std::optional<PcgGraph> PcgGraph::FromJson(const json& value, std::string* why, std::string* warnings) {
    if (!value.is_object()) {
        PcgRefuse(why, "the graph is not an object");
        return std::nullopt;
    }
    PcgGraph g;
    if (!core::ReadJsonInteger(value, "nextNodeID", g.nextNodeID, why) ||
        !core::ReadJsonInteger(value, "nextPinID", g.nextPinID, why) ||
        !core::ReadJsonInteger(value, "nextCommentID", g.nextCommentID, why)) {
        return std::nullopt;
    }
    const json* nodes = nullptr;
    const json* links = nullptr;
    const json* comments = nullptr;
    // After this each pointer is either null, for an absent list, or a real array, which the loops
    // below rely on.
    if (!ArrayMember(value, "nodes", nodes, why) || !ArrayMember(value, "links", links, why) ||
        !ArrayMember(value, "comments", comments, why)) {
        return std::nullopt;
    }
    const auto tooMany = [&](const json* list, size_t limit, const char* what) {
        // An absent list passes, and so does one exactly at the limit. All three lists are
        // measured before any element is read.
        if (!list || list->size() <= limit) return false;
        PcgRefuse(why, std::to_string(list->size()) + " " + what + ", more than " + std::to_string(limit));
        return true;
    };
    if (tooMany(nodes, kPcgMaxNodes, "nodes") || tooMany(links, kPcgMaxLinks, "links") ||
        tooMany(comments, kPcgMaxComments, "comments")) {
        return std::nullopt;
    }
    // Returns nullopt itself, so a failing loop can report and leave the function in one
    // statement.
    const auto element = [&](const char* what, size_t i, const std::string& cause) {
        PcgRefuse(why, std::string(what) + " " + std::to_string(i) + ": " + cause);
        return std::nullopt;
    };
    for (size_t i = 0; nodes && i < nodes->size(); ++i) {
        const json& n = (*nodes)[i];
        std::string cause;
        if (!n.is_object()) return element("node", i, "not an object");
        Node node;
        // Readers write to the local `cause`, not to `why`, so the node's position can be put in
        // front: "node 3: inputPins 0: not an object".
        if (!core::ReadJsonInteger(n, "nodeID", node.id, &cause) || !core::ReadJsonString(n, "name", node.name, &cause) ||
            !ReadFloatArray(n, "position", node.position, &cause) ||
            !core::ReadJsonString(n, "subGraphAssetPath", node.subGraphAssetPath, &cause) ||
            !ReadPins(n, "inputPins", node.inputs, &cause) || !ReadPins(n, "outputPins", node.outputs, &cause)) {
            return element("node", i, cause);
        }
        if (const json* p = core::JsonMember(n, "params")) {
            std::optional<PcgNodeParams> read = PcgNodeParams::FromJson(*p, &cause, warnings);
            if (!read) return element("node", i, cause);
            // Keyed by node.id, so it comes before the node is moved into the list.
            g.params[node.id] = std::move(*read);
        }
        g.nodes.push_back(std::move(node));
    }
    for (size_t i = 0; links && i < links->size(); ++i) {
        const json& l = (*links)[i];
        // Preset for the case where is_object fails and no reader runs to give a reason.
        std::string cause = "not an object";
        Link link;
        if (!l.is_object() || !core::ReadJsonInteger(l, "fromNodeID", link.fromNode, &cause) ||
            !core::ReadJsonInteger(l, "fromPinID", link.fromPin, &cause) ||
            !core::ReadJsonInteger(l, "toNodeID", link.toNode, &cause) ||
            !core::ReadJsonInteger(l, "toPinID", link.toPin, &cause)) {
            return element("link", i, cause);
        }
        g.links.push_back(link);
    }
    for (size_t i = 0; comments && i < comments->size(); ++i) {
        const json& c = (*comments)[i];
        std::string cause = "not an object";
        Comment comment;
        // Size and color are set before reading because ReadFloatArray keeps the present value
        // when the key is absent or the length is wrong.
        comment.size = {220.0f, 120.0f};
        comment.color = kDefaultCommentColor;
        if (!c.is_object() || !core::ReadJsonInteger(c, "commentID", comment.id, &cause) ||
            !core::ReadJsonString(c, "title", comment.title, &cause) ||
            !ReadFloatArray(c, "position", comment.position, &cause) || !ReadFloatArray(c, "size", comment.size, &cause) ||
            !ReadFloatArray(c, "color", comment.color, &cause)) {
            return element("comment", i, cause);
        }
        g.comments.push_back(std::move(comment));
    }
    return g;
}

}  // namespace zorv::editor
