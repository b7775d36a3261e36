// Blueprint documents (.zorvbp): the graph's JSON form, read and written.
// Entries of the wrong JSON type refuse the whole document, so nothing can
// fail later inside the fixed step; counts are capped before any link is made.

#include <cmath>
#include <limits>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "visualscript/VScriptGraph.h"

namespace zorv::editor {
namespace {

using nlohmann::json;

// The value must already be known to be a number, since get throws on other types; each caller
// tests is_number first. NaN becomes 0 and anything beyond float range is clamped, because casting
// such a double to float is undefined: 1e300 comes back as the largest float.
float ToFloat(const json& v) {
    const double d = v.get<double>();
    if (std::isnan(d)) return 0.0f;
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(d < -kMax ? -kMax : (d > kMax ? kMax : d));
}

// Unsigned is tested first because the library's is_number_integer is also true for unsigned
// values, and reading one above the int64 maximum as int64_t would wrap to a negative number.
int64_t ToInteger(const json& v) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                               : static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    const double d = v.get<double>();
    if (std::isnan(d)) return 0;
    // The bound lies just inside the int64 range (about 9.223e18), so the cast below never sees a
    // value it cannot hold. Fractions are cut off: 2.7 gives 2 and -2.7 gives -2.
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(d);
}

// A key that is present must be a number; absent keeps the default.
bool ReadInteger(const json& entry, const char* key, int64_t& out) {
    auto it = entry.find(key);
    if (it == entry.end()) return true;
    if (!it->is_number()) return false;
    out = ToInteger(*it);
    return true;
}

// Same contract as ReadInteger: an absent key leaves out untouched, so the caller's initial value
// acts as the default, while a present null or string returns false.
bool ReadFloat(const json& entry, const char* key, float& out) {
    auto it = entry.find(key);
    if (it == entry.end()) return true;
    if (!it->is_number()) return false;
    out = ToFloat(*it);
    return true;
}

// Integers also become floats, so 3 is stored as 3.0f. For any other shape, such as an array of
// two numbers, the result is nullopt, and FromJson then keeps the node but sets no value on it.
std::optional<VScriptValue> ReadValue(const json& v) {
    if (v.is_boolean()) return VScriptValue(v.get<bool>());
    if (v.is_number()) return VScriptValue(ToFloat(v));
    if (v.is_string()) return VScriptValue(v.get<std::string>());
    if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
        return VScriptValue(glm::vec3(ToFloat(v[0]), ToFloat(v[1]), ToFloat(v[2])));
    return std::nullopt;
}

// The error pointer may be null. The constant false lets callers report and leave in one
// statement.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

// Links are written with pin positions instead of pin ids, because AddNode hands out fresh pin ids
// on every load. Node ids are written as they are; FromJson maps them to new ones.
json VScriptGraph::ToJson() const {
    json doc = json::object();
    doc["type"] = "blueprint";
    doc["version"] = 1;
    json jnodes = json::array();
    for (const Node& n : nodes) {
        json j = json::object();
        j["id"] = n.id;
        j["type"] = GetNodeKindName(GetKind(n.id));
        j["x"] = n.position[0];
        j["y"] = n.position[1];
        // A node without a stored value gets no "value" key, so loading leaves it without one too.
        // The vector is written as three numbers, the only array shape ReadValue accepts.
        if (const VScriptValue* v = FindValue(n.id)) {
            if (const float* f = std::get_if<float>(v)) j["value"] = *f;
            else if (const bool* b = std::get_if<bool>(v)) j["value"] = *b;
            else if (const glm::vec3* p = std::get_if<glm::vec3>(v)) j["value"] = {p->x, p->y, p->z};
            else if (const std::string* s = std::get_if<std::string>(v)) j["value"] = *s;
        }
        if (const std::string& var = GetVariableName(n.id); !var.empty()) j["variable"] = var;
        jnodes.push_back(std::move(j));
    }
    doc["nodes"] = std::move(jnodes);
    json jlinks = json::array();
    for (const Link& l : links) {
        const Node* from = FindNode(l.fromNode);
        const Node* to = FindNode(l.toNode);
        // A link whose node or pin can no longer be found is left out, so the pin positions that
        // get written are never negative.
        if (!from || !to) continue;
        const int fromPin = FindPinIndex(from->outputs, l.fromPin);
        const int toPin = FindPinIndex(to->inputs, l.toPin);
        if (fromPin < 0 || toPin < 0) continue;
        jlinks.push_back({{"from", l.fromNode}, {"fromPin", fromPin}, {"to", l.toNode}, {"toPin", toPin}});
    }
    doc["links"] = std::move(jlinks);
    return doc;
}

// nullopt means the document was refused; a document that is no object or has no "nodes" yields an
// empty graph instead. The work runs in passes: size caps, type checks, nodes, then links, which
// need every node's new id.
std::optional<VScriptGraph> VScriptGraph::FromJson(const json& doc, std::string* error) {
    VScriptGraph graph;
    if (!doc.is_object()) return graph;
    auto nodesIt = doc.find("nodes");
    if (nodesIt == doc.end()) return graph;
    // The comma operator drops Fail's false after it has filled the error, so the function returns
    // nullopt.
    if (!nodesIt->is_array()) return Fail(error, "\"nodes\" is not an array"), std::nullopt;
    const json& jnodes = *nodesIt;
    if (jnodes.size() > VScriptGraph::kMaxDocumentNodes) {
        Fail(error, fmt::format("too many nodes ({}, at most {})", jnodes.size(), VScriptGraph::kMaxDocumentNodes));
        return std::nullopt;
    }
    const json* jlinks = nullptr;
    if (auto it = doc.find("links"); it != doc.end()) {
        if (!it->is_array()) return Fail(error, "\"links\" is not an array"), std::nullopt;
        jlinks = &*it;
    }
    if (jlinks && jlinks->size() > VScriptGraph::kMaxDocumentLinks) {
        Fail(error, fmt::format("too many links ({}, at most {})", jlinks->size(), VScriptGraph::kMaxDocumentLinks));
        return std::nullopt;
    }

    // Check every entry's types before building anything.
    for (size_t i = 0; i < jnodes.size(); ++i) {
        const json& e = jnodes[i];
        // These are scratch targets: only the success of the reads matters here. The building pass
        // reads the same keys again and can ignore the results because this pass has already
        // refused bad types.
        int64_t id = 0;
        float x = 0.0f, y = 0.0f;
        if (!e.is_object()) return Fail(error, fmt::format("node {} is not an object", i)), std::nullopt;
        if (auto t = e.find("type"); t != e.end() && !t->is_string())
            return Fail(error, fmt::format("node {}: \"type\" is not a string", i)), std::nullopt;
        if (!ReadInteger(e, "id", id) || !ReadFloat(e, "x", x) || !ReadFloat(e, "y", y))
            return Fail(error, fmt::format("node {}: \"id\", \"x\" and \"y\" must be numbers", i)), std::nullopt;
    }
    if (jlinks) {
        for (size_t i = 0; i < jlinks->size(); ++i) {
            const json& e = (*jlinks)[i];
            int64_t v = 0;
            if (!e.is_object()) return Fail(error, fmt::format("link {} is not an object", i)), std::nullopt;
            for (const char* key : {"from", "fromPin", "to", "toPin"})
                if (!ReadInteger(e, key, v))
                    return Fail(error, fmt::format("link {}: \"{}\" is not a number", i, key)), std::nullopt;
        }
    }

    // Maps ids from the document to those AddNode returns. If two entries both say id 5, both
    // nodes are created but links naming 5 reach the later one. Skipped nodes are never entered,
    // so their links are dropped below.
    std::unordered_map<int64_t, uint32_t> byDocumentId;
    for (const json& e : jnodes) {
        const std::string type = e.value("type", std::string());
        const std::optional<VScriptNodeKind> kind = VisualScriptNodeCatalog::FromDisplayName(type);
        if (!kind) {
            core::Log<"Scripting">(core::LogLevel::Warning, "Blueprint: unknown node type '{}' skipped", type);
            continue;
        }
        int64_t documentId = 0;
        float x = 0.0f, y = 0.0f;
        (void)ReadInteger(e, "id", documentId);
        (void)ReadFloat(e, "x", x);
        (void)ReadFloat(e, "y", y);
        const uint32_t id = graph.AddNode(*kind, {x, y});
        byDocumentId[documentId] = id;
        // A value of unsupported shape or a "variable" that is not a string is passed over here
        // without refusing the document.
        if (auto v = e.find("value"); v != e.end())
            if (std::optional<VScriptValue> value = ReadValue(*v)) graph.SetValue(id, std::move(*value));
        if (auto v = e.find("variable"); v != e.end() && v->is_string()) graph.SetVariableName(id, v->get<std::string>());
    }
    if (!jlinks) return graph;
    for (const json& e : *jlinks) {
        // The pin positions start at -1 so that a link lacking one fails the range test below; a
        // missing "from" or "to" reads as 0, the same default as a node's missing id.
        int64_t from = 0, to = 0, fromPin = -1, toPin = -1;
        (void)ReadInteger(e, "from", from);
        (void)ReadInteger(e, "to", to);
        (void)ReadInteger(e, "fromPin", fromPin);
        (void)ReadInteger(e, "toPin", toPin);
        auto f = byDocumentId.find(from), t = byDocumentId.find(to);
        if (f == byDocumentId.end() || t == byDocumentId.end() || fromPin < 0 || toPin < 0) continue;
        const Node* source = graph.FindNode(f->second);
        const Node* target = graph.FindNode(t->second);
        // Negative positions are already gone, so the casts keep the value. A toPin of 2 on a
        // target with two inputs is dropped, since only 0 and 1 exist. Connect's result is
        // discarded, so one link it turns down does not stop the load.
        if (static_cast<uint64_t>(fromPin) >= source->outputs.size() || static_cast<uint64_t>(toPin) >= target->inputs.size())
            continue;
        (void)graph.Connect(f->second, source->outputs[static_cast<size_t>(fromPin)].id, t->second,
                            target->inputs[static_cast<size_t>(toPin)].id);
    }
    return graph;
}

}  // namespace zorv::editor
