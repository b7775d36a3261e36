/*
 * Holds one animation blueprint with the canvas positions of its states, and makes the edits on
 * it. The blueprint is null until New or Read, so the operations that need it test it first and
 * report that nothing changed. States are addressed by name, transitions and parameters by index,
 * and blend nodes by id, where 0 means none. No edit marks anything dirty here; the return value
 * tells the caller whether something changed. ListBlendTree can walk a tree that loops, and
 * SaveRefusal uses it to name the loop.
 */
#include "editor/tools/animation/AnimBlueprintDocument.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::editor {

using nlohmann::json;

namespace {
// "__editor_layout" entries past this are not read: no one places that many states.
constexpr size_t kMaxLayoutEntries = 65536;
}  // namespace

json AnimBlueprintDocument::ToJson() const {
    if (!m_blueprint) return json::object();
    // The runtime's JSON comes first and the editor's positions are added beside it under their
    // own key.
    json doc = m_blueprint->ToJson();
    json layout = json::object();
    for (const auto& [name, pos] : m_statePositions)
        layout[name] = json::array({static_cast<double>(pos.x), static_cast<double>(pos.y)});
    doc["__editor_layout"] = std::move(layout);
    return doc;
}

bool AnimBlueprintDocument::Read(const json& document, std::string& why) {
    bool ok = false;
    std::string cause;
    // Read into a local, so a refusal returns before the current blueprint or its positions are
    // touched.
    anim::AnimBlueprint read = anim::AnimBlueprint::FromJson(document, &ok, &cause);
    if (!ok) {
        why = cause;
        return false;
    }
    m_blueprint = std::make_unique<anim::AnimBlueprint>(std::move(read));
    m_statePositions.clear();
    // The layout is optional: without it, or with one that is no object, the positions stay empty
    // and StatePosition hands out slots.
    const auto layout = document.find("__editor_layout");
    if (layout != document.end() && layout->is_object()) {
        size_t taken = 0;
        // Skipped entries count towards the cap too, so it bounds the entries looked at, not just
        // those stored.
        for (auto it = layout->begin(); it != layout->end() && taken < kMaxLayoutEntries; ++it, ++taken) {
            const json& v = it.value();
            // Two non-numbers are skipped like any other shape.
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) continue;
            m_statePositions[it.key()] = {core::JsonToFloat(v[0]), core::JsonToFloat(v[1])};
        }
    }
    return true;
}

void AnimBlueprintDocument::New() {
    m_blueprint = std::make_unique<anim::AnimBlueprint>(anim::AnimBlueprint::MakeDefault());
    m_statePositions.clear();
}

std::string AnimBlueprintDocument::FirstState() const {
    return m_blueprint && !m_blueprint->states.empty() ? m_blueprint->states.front().name : std::string();
}

std::string AnimBlueprintDocument::AddState() {
    if (!m_blueprint) return {};
    // Numbered by the count: with three states the new one is "State4". The local copy is needed
    // because `state` is moved away below.
    const std::string name = "State" + std::to_string(m_blueprint->states.size() + 1);
    anim::AnimBlueprintState state;
    state.name = name;
    m_blueprint->AddState(std::move(state));
    if (m_blueprint->entryState.empty()) m_blueprint->entryState = name;
    return name;
}

bool AnimBlueprintDocument::LinkStates(const std::string& source, const std::string& target) {
    // A state cannot link to itself, and the target must exist. An unknown source falls through
    // the loop to false.
    if (!m_blueprint || target.empty() || target == source || !m_blueprint->FindState(target)) return false;
    for (anim::AnimBlueprintState& s : m_blueprint->states) {
        if (s.name != source) continue;
        anim::AnimBlueprintTransition t;
        t.target = target;
        t.crossfade = 0.2f;
        s.transitions.push_back(std::move(t));
        return true;
    }
    return false;
}

uint32_t AnimBlueprintDocument::AddBlendNode(uint8_t kind, const std::string& state) {
    // The state is checked before the node is added, so a refused call leaves no node behind that
    // nothing refers to.
    if (!m_blueprint || kind > 4 || state.empty() || !m_blueprint->FindState(state)) return 0;
    anim::AnimBTNode node;
    node.type = kind;
    node.clipPath = kind == 0 ? "Assets/Anim/NewClip.zorvanim" : "";
    const uint32_t id = m_blueprint->AddBTNode(std::move(node));
    for (anim::AnimBlueprintState& s : m_blueprint->states) {
        if (s.name != state) continue;
        // Only the first node becomes the root. Later ones join the blueprint unconnected until a
        // child id names them.
        if (s.rootBT == 0) s.rootBT = id;
        break;
    }
    return id;
}

std::optional<std::string> AnimBlueprintDocument::RenameState(const std::string& state, const std::string& name) {
    if (!m_blueprint) return std::nullopt;
    // Cut to 63 characters, so the name returned can be shorter than the one passed in.
    const std::string cut = name.substr(0, kNameCapacity - 1);
    for (anim::AnimBlueprintState& s : m_blueprint->states) {
        if (s.name != state) continue;
        // Compared before s.name is overwritten; afterwards the old name would be gone and the
        // entry would not follow.
        if (m_blueprint->entryState == s.name) m_blueprint->entryState = cut;
        s.name = cut;
        return cut;
    }
    return std::nullopt;
}

bool AnimBlueprintDocument::SetEntry(const std::string& state) {
    if (!m_blueprint || !m_blueprint->FindState(state)) return false;
    m_blueprint->entryState = state;
    return true;
}

bool AnimBlueprintDocument::RemoveTransition(const std::string& state, size_t index) {
    if (!m_blueprint) return false;
    for (anim::AnimBlueprintState& s : m_blueprint->states) {
        if (s.name != state) continue;
        // The index is tested against the first state of the name, and the search ends there
        // either way.
        if (index >= s.transitions.size()) return false;
        s.transitions.erase(s.transitions.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }
    return false;
}

bool AnimBlueprintDocument::AddParam() {
    if (!m_blueprint) return false;
    m_blueprint->params.push_back({"NewParam", 0, 0.0f, false, 0});
    return true;
}

bool AnimBlueprintDocument::RemoveParam(size_t index) {
    if (!m_blueprint || index >= m_blueprint->params.size()) return false;
    m_blueprint->params.erase(m_blueprint->params.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// The pointer goes into the state's transition vector, so adding or removing transitions can
// invalidate it. Look it up again for each use.
anim::AnimBlueprintTransition* AnimBlueprintDocument::FindTransition(const std::string& state, size_t index) {
    if (!m_blueprint) return nullptr;
    // The first state of the name, as every lookup finds it.
    for (anim::AnimBlueprintState& s : m_blueprint->states) {
        if (s.name != state) continue;
        return index < s.transitions.size() ? &s.transitions[index] : nullptr;
    }
    return nullptr;
}

AnimStatePos& AnimBlueprintDocument::StatePosition(const std::string& name) {
    auto it = m_statePositions.find(name);
    if (it != m_statePositions.end()) return it->second;
    // The count before the insertion picks the slot: with two positions stored, the third state
    // lands at x = 80 + 200 * 2 = 480, y = 80. Looking up a position therefore stores it.
    const float n = static_cast<float>(m_statePositions.size());
    return m_statePositions.emplace(name, AnimStatePos{80.0f + 200.0f * n, 80.0f}).first->second;
}

AnimBlendListing AnimBlueprintDocument::ListBlendTree(uint32_t root) const {
    AnimBlendListing out;
    if (!m_blueprint) return out;
    struct Entry {
        uint32_t id;
        int32_t parent;  // index into `listed`, -1 for the root
    };
    std::vector<Entry> listed;
    // A stack instead of recursion, so a deep tree cannot exhaust the call stack. Children are
    // pushed in stored order and popped from the end: root 1 with children 2 and 3 lists as 1, 3,
    // 2.
    std::vector<Entry> stack{{root, -1}};
    // Zero and repeated ids leave without a place, so pending entries are bounded apart from the list.
    const size_t maxPending = kMaxListed * 8;
    while (!stack.empty()) {
        const Entry e = stack.back();
        stack.pop_back();
        if (e.id == 0) continue;
        bool repeats = false;
        // Only the ancestors of this entry are compared. A node shared by two branches is thus
        // listed under both, and just a node below itself counts as a loop.
        for (int32_t p = e.parent; p >= 0; p = listed[static_cast<size_t>(p)].parent) {
            if (listed[static_cast<size_t>(p)].id == e.id) {
                repeats = true;
                break;
            }
        }
        if (repeats) {
            // Keeps the first loop found. With 1 -> 2 -> 1, the second 1 has node 2 as parent, so
            // cycleNode is 2 and cycleChild is 1. A repeat implies a parent, so e.parent is not -1
            // here.
            if (out.cycleNode == 0) {
                out.cycleNode = listed[static_cast<size_t>(e.parent)].id;
                out.cycleChild = e.id;
            }
            continue;
        }
        if (listed.size() >= kMaxListed) {
            out.truncated = true;
            break;
        }
        listed.push_back(e);
        out.ids.push_back(e.id);
        const int32_t index = static_cast<int32_t>(listed.size() - 1);
        // An id that names no node stays in the list, without children.
        if (const anim::AnimBTNode* node = m_blueprint->FindBTNode(e.id)) {
            for (const anim::AnimBTChild& c : node->children) {
                // Leaves the child loop only; entries already pending are still listed.
                if (stack.size() >= maxPending) {
                    out.truncated = true;
                    break;
                }
                stack.push_back({c.id, index});
            }
        }
    }
    return out;
}

std::string AnimBlueprintDocument::SaveRefusal() const {
    if (!m_blueprint) return {};
    const uint32_t looped = m_blueprint->FindCycle();
    if (looped == 0) return {};
    // Named as the blend tree listing names it, on the first state whose tree meets the loop.
    for (const anim::AnimBlueprintState& s : m_blueprint->states) {
        const AnimBlendListing listing = ListBlendTree(s.rootBT);
        if (listing.cycleNode != 0)
            return "blend tree of state '" + s.name + "' loops: node " + std::to_string(listing.cycleNode) +
                   " names node " + std::to_string(listing.cycleChild) + " again";
    }
    // Reached when no state's listing met the loop, for instance when it lies among nodes that no
    // state's root leads to.
    return "blend tree loops: node " + std::to_string(looped) + " is its own descendant";
}

}  // namespace zorv::editor
