#include "anim/AnimBlueprint.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "asset/PakFormat.h"
#include "core/JsonRead.h"
#include "core/Log.h"

namespace zorv::anim {

namespace {

using nlohmann::json;

// An array under `key`, or null when absent or of another type (ignored as absent).
const json* ArrayOf(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_array() ? &*it : nullptr;
}

// Elements must be objects; json::value throws type_error for a value of the wrong type.
const json& Element(const json& e) {
    if (!e.is_object()) throw json::type_error::create(302, "element is not an object", &e);
    return e;
}

AnimBlueprint Read(const json& doc) {
    if (!doc.is_object()) throw json::type_error::create(302, "document is not an object", &doc);
    AnimBlueprint bp;
    bp.entryState = doc.value("entryState", std::string());
    bp.nextBTID = core::JsonNumberOr(doc, "nextBTID", 1u);
    if (const json* params = ArrayOf(doc, "params")) {
        for (const json& e : *params) {
            const json& p = Element(e);
            AnimBlueprintParam out;
            out.name = p.value("name", std::string());
            out.type = static_cast<uint8_t>(core::JsonNumberOr(p, "type", 0));
            out.fdef = core::JsonNumberOr(p, "fdef", 0.0f);
            out.bdef = p.value("bdef", false);
            out.idef = core::JsonNumberOr(p, "idef", 0);
            bp.params.push_back(std::move(out));
        }
    }
    if (const json* states = ArrayOf(doc, "states")) {
        for (const json& e : *states) {
            const json& s = Element(e);
            AnimBlueprintState state;
            state.name = s.value("name", std::string());
            state.rootBT = core::JsonNumberOr(s, "rootBT", 0u);
            if (const json* transitions = ArrayOf(s, "transitions")) {
                for (const json& te : *transitions) {
                    const json& t = Element(te);
                    AnimBlueprintTransition tr;
                    tr.target = t.value("target", std::string());
                    tr.crossfade = core::JsonNumberOr(t, "crossfade", 0.2f);
                    if (const json* rules = ArrayOf(t, "rules")) {
                        for (const json& re : *rules) {
                            const json& r = Element(re);
                            AnimTransitionRule rule;
                            rule.param = r.value("param", std::string());
                            rule.op = static_cast<uint8_t>(core::JsonNumberOr(r, "op", 0u));
                            rule.fv = core::JsonNumberOr(r, "fv", 0.0f);
                            rule.iv = core::JsonNumberOr(r, "iv", 0);
                            rule.bv = r.value("bv", false);
                            tr.rules.push_back(std::move(rule));
                        }
                    }
                    state.transitions.push_back(std::move(tr));
                }
            }
            bp.states.push_back(std::move(state));
        }
    }
    if (const json* nodes = ArrayOf(doc, "btNodes")) {
        for (const json& e : *nodes) {
            const json& n = Element(e);
            AnimBTNode node;
            node.id = core::JsonNumberOr(n, "id", 0u);
            node.type = static_cast<uint8_t>(core::JsonNumberOr(n, "type", 0));
            node.clipPath = n.value("clipPath", std::string());
            node.clipSpeed = core::JsonNumberOr(n, "clipSpeed", 1.0f);
            node.clipLooping = n.value("clipLooping", true);
            node.blendParam = n.value("blendParam", std::string());
            if (const json* children = ArrayOf(n, "children")) {
                for (const json& ce : *children) {
                    const json& c = Element(ce);
                    node.children.push_back({core::JsonNumberOr(c, "id", 0u), core::JsonNumberOr(c, "t", 0.0f)});
                }
            }
            bp.btNodes.push_back(std::move(node));
        }
    }
    return bp;
}

// A clip reference is a clip name or "file#clip"; the file must stay inside the project or pack.
bool ClipPathConfined(const std::string& clipPath) {
    if (clipPath.empty()) return true;
    const size_t hash = clipPath.find('#');
    return asset::IsSafePakEntryName(hash == std::string::npos ? clipPath : clipPath.substr(0, hash));
}

}  // namespace

AnimBlueprint AnimBlueprint::FromJson(const json& document, bool* ok) {
    if (ok) *ok = false;
    AnimBlueprint bp;
    try {
        bp = Read(document);
    } catch (const json::exception&) {
        return {};
    }
    for (const AnimBTNode& n : bp.btNodes) {
        if (!ClipPathConfined(n.clipPath)) {
            core::Log<"Animation">(core::LogLevel::Warning,
                                   "Anim Blueprint load: node {} refused: clip path '{}' leaves the project root", n.id,
                                   n.clipPath);
            return {};
        }
    }
    if (const uint32_t node = bp.FindCycle()) {
        core::Log<"Animation">(core::LogLevel::Warning, "Anim Blueprint load: blend tree refused: node {} is its own descendant",
                               node);
        return {};
    }
    if (ok) *ok = true;
    return bp;
}

uint32_t AnimBlueprint::FindCycle() const {
    // Depth-first over the first node of each id (the one FindNode returns); 1 = on the path, 2 = done.
    std::unordered_map<uint32_t, const AnimBTNode*> byId;
    for (const AnimBTNode& n : btNodes) byId.emplace(n.id, &n);
    std::unordered_map<uint32_t, uint8_t> mark;
    struct Frame {
        const AnimBTNode* node;
        size_t next;
    };
    std::vector<Frame> stack;
    for (const AnimBTNode& start : btNodes) {
        if (start.id == 0 || mark[start.id] != 0 || byId[start.id] != &start) continue;
        stack.push_back({&start, 0});
        mark[start.id] = 1;
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next >= f.node->children.size()) {
                mark[f.node->id] = 2;
                stack.pop_back();
                continue;
            }
            const uint32_t child = f.node->children[f.next++].id;
            auto it = byId.find(child);
            if (child == 0 || it == byId.end()) continue;
            uint8_t& m = mark[child];
            if (m == 1) return child;
            if (m == 0) {
                m = 1;
                stack.push_back({it->second, 0});
            }
        }
    }
    return 0;
}

json AnimBlueprint::ToJson() const {
    json doc = json::object();
    doc["type"] = "animBlueprint";
    doc["entryState"] = entryState;
    doc["nextBTID"] = nextBTID;
    json ps = json::array();
    for (const AnimBlueprintParam& p : params)
        ps.push_back({{"name", p.name},
                      {"type", static_cast<unsigned>(p.type)},
                      {"fdef", static_cast<double>(p.fdef)},
                      {"bdef", p.bdef},
                      {"idef", p.idef}});
    doc["params"] = std::move(ps);
    json ss = json::array();
    for (const AnimBlueprintState& s : states) {
        json ts = json::array();
        for (const AnimBlueprintTransition& t : s.transitions) {
            json rs = json::array();
            for (const AnimTransitionRule& r : t.rules)
                rs.push_back({{"param", r.param},
                              {"op", static_cast<unsigned>(r.op)},
                              {"fv", static_cast<double>(r.fv)},
                              {"iv", r.iv},
                              {"bv", r.bv}});
            ts.push_back({{"target", t.target}, {"crossfade", static_cast<double>(t.crossfade)}, {"rules", std::move(rs)}});
        }
        ss.push_back({{"name", s.name}, {"rootBT", s.rootBT}, {"transitions", std::move(ts)}});
    }
    doc["states"] = std::move(ss);
    json ns = json::array();
    for (const AnimBTNode& n : btNodes) {
        json cs = json::array();
        for (const AnimBTChild& c : n.children) cs.push_back({{"id", c.id}, {"t", static_cast<double>(c.t)}});
        ns.push_back({{"id", n.id},
                      {"type", static_cast<unsigned>(n.type)},
                      {"clipPath", n.clipPath},
                      {"clipSpeed", static_cast<double>(n.clipSpeed)},
                      {"clipLooping", n.clipLooping},
                      {"blendParam", n.blendParam},
                      {"children", std::move(cs)}});
    }
    doc["btNodes"] = std::move(ns);
    return doc;
}

AnimBlueprint AnimBlueprint::MakeDefault() {
    AnimBlueprint bp;
    bp.params.push_back({"Speed", static_cast<uint8_t>(AnimParamType::Float), 0.0f, false, 0});
    AnimBTNode idle;
    idle.type = static_cast<uint8_t>(AnimBTNodeType::ClipPlayer);
    idle.clipPath = "Assets/Anim/Idle.zorvanim";
    const uint32_t id = bp.AddNode(std::move(idle));
    AnimBlueprintState state;
    state.name = "Idle";
    state.rootBT = id;
    bp.AddState(std::move(state));
    bp.entryState = "Idle";
    return bp;
}

uint32_t AnimBlueprint::AddNode(AnimBTNode node) {
    node.id = nextBTID++;
    btNodes.push_back(std::move(node));
    return btNodes.back().id;
}

AnimBlueprintState& AnimBlueprint::AddState(AnimBlueprintState state) {
    states.push_back(std::move(state));
    return states.back();
}

const AnimBTNode* AnimBlueprint::FindNode(uint32_t id) const {
    for (const AnimBTNode& n : btNodes)
        if (n.id == id) return &n;
    return nullptr;
}

const AnimBlueprintParam* AnimBlueprint::FindParam(const std::string& name) const {
    for (const AnimBlueprintParam& p : params)
        if (p.name == name) return &p;
    return nullptr;
}

const AnimBlueprintState* AnimBlueprint::FindState(const std::string& name) const {
    for (const AnimBlueprintState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace zorv::anim
