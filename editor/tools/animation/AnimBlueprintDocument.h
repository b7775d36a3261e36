#pragma once
// An animation blueprint editor's document: one ".zorvanimbp" (the file the
// runtime plays) with its state machine, blend trees, parameters and
// transition rules, plus the editor's state positions under "__editor_layout",
// and the edits the editor makes to it. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "anim/AnimBlueprint.h"

namespace zorv::editor {

struct AnimStatePos {
    float x = 0.0f, y = 0.0f;
};

// One row of the blend tree listing: a node id in listing order.
struct AnimBlendListing {
    std::vector<uint32_t> ids;
    // A child that leads back to a node on its own branch: the node and the child id (0: none).
    uint32_t cycleNode = 0, cycleChild = 0;
    bool truncated = false;  // stopped at kMaxListed
};

class AnimBlueprintDocument {
public:
    // A tree whose shared branches repeat past this is not listed further.
    static constexpr size_t kMaxListed = 512;
    static constexpr size_t kNameCapacity = 64;  // names: 63 characters

    // The default blueprint, no positions.
    void New();
    // A document the runtime would refuse (wrong JSON types, a cycle, a clip
    // outside the project) is refused (`why` the cause) and the document stays as it was.
    bool Read(const nlohmann::json& document, std::string& why);
    // An empty object before the first New or Read.
    nlohmann::json ToJson() const;

    // Null until the first New or Read.
    anim::AnimBlueprint* Blueprint() { return m_blueprint.get(); }
    const anim::AnimBlueprint* Blueprint() const { return m_blueprint.get(); }
    // The first state's name; empty without one.
    std::string FirstState() const;
    // The stored canvas position of a state; a state met first gets the next slot of the row.
    AnimStatePos& StatePosition(const std::string& name);
    const std::unordered_map<std::string, AnimStatePos>& StatePositions() const { return m_statePositions; }
    // The nodes reachable from `root`, each before its children; a cycle is cut and named.
    AnimBlendListing ListBlendTree(uint32_t root) const;
    // Why the document cannot be saved (a blend tree that loops, which its loader and the
    // game refuse), as the listing names it; empty when it can.
    std::string SaveRefusal() const;
    // The transition at `index` of the first state of that name; null without one.
    anim::AnimBlueprintTransition* FindTransition(const std::string& state, size_t index);

    // The edits; each false, 0 or empty when it changed nothing.
    // "State<n>", the entry when there is none yet.
    std::string AddState();
    // A transition from `source` to `target` (crossfade 0.2 s, no rules).
    bool LinkStates(const std::string& source, const std::string& target);
    // A blend node of `kind` (0 to 4) for `state`, its root when it has none.
    uint32_t AddBlendNode(uint8_t kind, const std::string& state);
    // The name cut to kNameCapacity, and the entry following it; the new name.
    std::optional<std::string> RenameState(const std::string& state, const std::string& name);
    bool SetEntry(const std::string& state);
    bool RemoveTransition(const std::string& state, size_t index);
    bool AddParam();
    bool RemoveParam(size_t index);

private:
    std::unique_ptr<anim::AnimBlueprint> m_blueprint;
    std::unordered_map<std::string, AnimStatePos> m_statePositions;
};

}  // namespace zorv::editor
