#pragma once
// Behaviour-tree runtime objects: the tick result, the per-tick context, the
// node kinds and the tree. Each node keeps its own progress, so one tree
// instance serves exactly one agent. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::ai {

class Blackboard;
class NavMesh;

enum class BTStatus : uint8_t { Success = 0, Failure = 1, Running = 2 };
enum class BTNodeCategory : uint8_t { Selector = 0, Sequence = 1, Parallel = 2, Action = 3, Decorator = 4 };

using SkipGroundSnapFn = bool (*)(core::World*, EntityID);

// Node visits one tree tick may make. Clamped repeat counts multiply through
// nested decorators, so the tick itself needs a ceiling; a tree over it keeps
// its progress and goes on with the next tick.
inline constexpr uint32_t kMaxBehaviorTreeTickVisits = 4096;

struct BehaviorTreeContext {
    Blackboard* blackboard = nullptr;
    EntityID entity{};
    float deltaTime = 0.0f;
    core::World* world = nullptr;
    NavMesh* navMesh = nullptr;  // null when there is none or it has no polygons
    SkipGroundSnapFn skipGroundSnap = nullptr;
    // Visits left in this tick (BehaviorTree::Tick refills it), and whether a
    // node found none left.
    uint32_t visitsLeft = kMaxBehaviorTreeTickVisits;
    bool visitLimitReached = false;
};

class BehaviorTreeNode {
public:
    explicit BehaviorTreeNode(std::string nodeName) : name(std::move(nodeName)) {}
    virtual ~BehaviorTreeNode() = default;
    BehaviorTreeNode(const BehaviorTreeNode&) = delete;
    BehaviorTreeNode& operator=(const BehaviorTreeNode&) = delete;

    virtual BTStatus Tick(BehaviorTreeContext& context) = 0;
    virtual void Reset();
    virtual BTNodeCategory GetCategory() const = 0;

    void AddChild(std::unique_ptr<BehaviorTreeNode> child) { children.push_back(std::move(child)); }

    // Ticks a node against the context's visit budget: with none left the node
    // is not run and reports Running, so every parent keeps its progress.
    static BTStatus TickWithinBudget(BehaviorTreeNode& node, BehaviorTreeContext& context);

    std::string name;
    std::vector<std::unique_ptr<BehaviorTreeNode>> children;
};

using BTAction = std::function<BTStatus(BehaviorTreeContext&)>;

class ActionNode final : public BehaviorTreeNode {
public:
    ActionNode(BTAction callable, std::string nodeName)
        : BehaviorTreeNode(std::move(nodeName)), action(std::move(callable)) {}
    BTStatus Tick(BehaviorTreeContext& context) override {
        return action ? action(context) : BTStatus::Failure;
    }
    BTNodeCategory GetCategory() const override { return BTNodeCategory::Action; }

    BTAction action;
};

class SelectorNode final : public BehaviorTreeNode {
public:
    explicit SelectorNode(std::string nodeName = "Selector") : BehaviorTreeNode(std::move(nodeName)) {}
    BTStatus Tick(BehaviorTreeContext& context) override;
    void Reset() override;
    BTNodeCategory GetCategory() const override { return BTNodeCategory::Selector; }

    uint32_t current = 0;
};

class SequenceNode final : public BehaviorTreeNode {
public:
    explicit SequenceNode(std::string nodeName = "Sequence") : BehaviorTreeNode(std::move(nodeName)) {}
    BTStatus Tick(BehaviorTreeContext& context) override;
    void Reset() override;
    BTNodeCategory GetCategory() const override { return BTNodeCategory::Sequence; }

    uint32_t current = 0;
};

class ParallelNode final : public BehaviorTreeNode {
public:
    ParallelNode(uint32_t success, uint32_t failure, std::string nodeName = "Parallel")
        : BehaviorTreeNode(std::move(nodeName)), successThreshold(success), failureThreshold(failure) {}
    BTStatus Tick(BehaviorTreeContext& context) override;
    BTNodeCategory GetCategory() const override { return BTNodeCategory::Parallel; }

    uint32_t successThreshold;
    uint32_t failureThreshold;
};

class InverterNode final : public BehaviorTreeNode {
public:
    explicit InverterNode(std::string nodeName = "Inverter") : BehaviorTreeNode(std::move(nodeName)) {}
    BTStatus Tick(BehaviorTreeContext& context) override;
    BTNodeCategory GetCategory() const override { return BTNodeCategory::Decorator; }
};

class RepeaterNode final : public BehaviorTreeNode {
public:
    explicit RepeaterNode(uint32_t count, std::string nodeName = "Repeater")
        : BehaviorTreeNode(std::move(nodeName)), repeatCount(count) {}
    BTStatus Tick(BehaviorTreeContext& context) override;
    void Reset() override;
    BTNodeCategory GetCategory() const override { return BTNodeCategory::Decorator; }

    uint32_t repeatCount;
    uint32_t completed = 0;
};

class WaitNode final : public BehaviorTreeNode {
public:
    explicit WaitNode(float seconds, std::string nodeName = "Wait")
        : BehaviorTreeNode(std::move(nodeName)), duration(seconds) {}
    BTStatus Tick(BehaviorTreeContext& context) override;
    void Reset() override;
    BTNodeCategory GetCategory() const override { return BTNodeCategory::Action; }

    float duration;
    float elapsed = 0.0f;
};

std::unique_ptr<BehaviorTreeNode> MakeActionNode(std::string name, BTAction callable);

class BehaviorTree {
public:
    // Failure without a root. Refills the context's visit budget first.
    BTStatus Tick(BehaviorTreeContext& context);

    std::unique_ptr<BehaviorTreeNode> root;
};

}  // namespace zorv::ai
