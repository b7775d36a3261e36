#include "anim/AnimBlueprint.h"

#include <nlohmann/json.hpp>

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
    bp.nextBTID = doc.value("nextBTID", 1u);
    if (const json* params = ArrayOf(doc, "params")) {
        for (const json& e : *params) {
            const json& p = Element(e);
            AnimBlueprintParam out;
            out.name = p.value("name", std::string());
            out.type = static_cast<uint8_t>(p.value("type", 0));
            out.fdef = p.value("fdef", 0.0f);
            out.bdef = p.value("bdef", false);
            out.idef = p.value("idef", 0);
            bp.params.push_back(std::move(out));
        }
    }
    if (const json* states = ArrayOf(doc, "states")) {
        for (const json& e : *states) {
            const json& s = Element(e);
            AnimBlueprintState state;
            state.name = s.value("name", std::string());
            state.rootBT = s.value("rootBT", 0u);
            if (const json* transitions = ArrayOf(s, "transitions")) {
                for (const json& te : *transitions) {
                    const json& t = Element(te);
                    AnimBlueprintTransition tr;
                    tr.target = t.value("target", std::string());
                    tr.crossfade = t.value("crossfade", 0.2f);
                    if (const json* rules = ArrayOf(t, "rules")) {
                        for (const json& re : *rules) {
                            const json& r = Element(re);
                            AnimTransitionRule rule;
                            rule.param = r.value("param", std::string());
                            rule.op = static_cast<uint8_t>(r.value("op", 0u));
                            rule.fv = r.value("fv", 0.0f);
                            rule.iv = r.value("iv", 0);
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
            node.id = n.value("id", 0u);
            node.type = static_cast<uint8_t>(n.value("type", 0));
            node.clipPath = n.value("clipPath", std::string());
            node.clipSpeed = n.value("clipSpeed", 1.0f);
            node.clipLooping = n.value("clipLooping", true);
            node.blendParam = n.value("blendParam", std::string());
            if (const json* children = ArrayOf(n, "children")) {
                for (const json& ce : *children) {
                    const json& c = Element(ce);
                    node.children.push_back({c.value("id", 0u), c.value("t", 0.0f)});
                }
            }
            bp.btNodes.push_back(std::move(node));
        }
    }
    return bp;
}

}  // namespace

AnimBlueprint AnimBlueprint::FromJson(const json& document, bool* ok) {
    try {
        AnimBlueprint bp = Read(document);
        if (ok) *ok = true;
        return bp;
    } catch (const json::exception&) {
        if (ok) *ok = false;
        return {};
    }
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
