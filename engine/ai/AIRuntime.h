#pragma once
// The AI system's state: slot tables of trees and blackboards (slots are never
// reused), one record per built agent, and the cache of parsed documents.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/BehaviorTree.h"
#include "ai/Blackboard.h"
#include "world/EntityID.h"

namespace zorv::ai {

class NavMesh;

inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

// Node visits the ticks of one step may make across all agents. Each tick is
// bounded on its own, but thousands of agents are not: once the step has spent
// this many, the agents left wait, and the next step starts with them.
inline constexpr uint32_t kMaxAIStepVisits = 1u << 18;

struct AIAgentRecord {
    EntityID entity{};
    std::string treePath;
    std::string blackboardPath;
    uint32_t treeSlot = kNoSlot;
    uint32_t blackboardSlot = kNoSlot;
};

// True for an entity whose rigid body is dynamic: physics owns its height.
bool IsDynamicRigidBody(core::World* world, EntityID entity);

class AIRuntime {
public:
    NavMesh* navMesh = nullptr;
    SkipGroundSnapFn skipGroundSnap = nullptr;
    std::vector<std::unique_ptr<BehaviorTree>> trees;
    std::vector<std::unique_ptr<Blackboard>> blackboards;
    std::unordered_map<EntityID, AIAgentRecord> agents;
    std::unordered_map<std::string, nlohmann::json> documents;
    std::unordered_set<std::string> failedDocuments;
    // Tree documents already reported for a tick over its visit budget.
    std::unordered_set<std::string> overBudgetDocuments;
    // Tree documents already reported for agents of a step over its visit budget.
    std::unordered_set<std::string> overStepDocuments;
    // Where in the step's list of active agents the next step's ticks start:
    // past the last agent ticked when a step ran out of visits, else 0.
    size_t nextAgent = 0;
    // Told after each step's ticks how long each agent's tick took and whether
    // the step ran out of visits, so the host can charge the content that made
    // the agents: a bound that only defers their ticks never ends them.
    std::function<void(const std::vector<std::pair<EntityID, double>>& work, bool atBound)> onStepWork;

    // The cached JSON object, or null (one warning per path until it is invalidated).
    // `kind` names the document in a refusal of a path that leaves the project.
    const nlohmann::json* LoadDocument(const std::string& path, std::string_view kind);
    uint32_t AddTree(std::unique_ptr<BehaviorTree> tree);
    uint32_t AddBlackboard(std::unique_ptr<Blackboard> blackboard);
    BehaviorTree* GetTree(uint32_t slot) const;
    Blackboard* GetBlackboard(uint32_t slot) const;
    uint32_t TreeSlotCount() const { return static_cast<uint32_t>(trees.size()); }
    uint32_t BlackboardSlotCount() const { return static_cast<uint32_t>(blackboards.size()); }
    // Forgets the document and drops the agents built from it; empty: everything.
    void Invalidate(const std::string& path);
    // Destroys the record's tree and blackboard; their entries stay, empty.
    void EmptySlots(const AIAgentRecord& record);
};

}  // namespace zorv::ai
