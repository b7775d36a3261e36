/*
 * Runs a behaviour tree one step at a time. BehaviorTree::Tick refills the visit budget and enters
 * the root; from there composite and decorator nodes tick their children through TickWithinBudget,
 * which charges one visit for each. Selector, sequence, repeater and wait nodes keep their place
 * in a member between ticks, so after Running the next tick goes on from there, and they clear it
 * when they finish.
 */
#include "ai/BehaviorTree.h"

namespace zorv::ai {

void BehaviorTreeNode::Reset() {
    for (auto& child : children) child->Reset();
}

BTStatus BehaviorTreeNode::TickWithinBudget(BehaviorTreeNode& node, BehaviorTreeContext& context) {
    if (context.visitsLeft == 0) {
        context.visitLimitReached = true;
        return BTStatus::Running;
    }
    --context.visitsLeft;
    return node.Tick(context);
}

BTStatus BehaviorTree::Tick(BehaviorTreeContext& context) {
    context.visitsLeft = kMaxBehaviorTreeTickVisits;
    context.visitLimitReached = false;
    return root ? BehaviorTreeNode::TickWithinBudget(*root, context) : BTStatus::Failure;
}

BTStatus SelectorNode::Tick(BehaviorTreeContext& context) {
    while (current < children.size()) {
        const BTStatus status = TickWithinBudget(*children[current], context);
        if (status == BTStatus::Success) {
            current = 0;
            return BTStatus::Success;
        }
        // `current` stays as it is, so the next tick goes straight to this child and does not
        // retry the ones that failed before it.
        if (status == BTStatus::Running) return BTStatus::Running;
        ++current;
    }
    current = 0;
    return BTStatus::Failure;
}

void SelectorNode::Reset() {
    current = 0;
    BehaviorTreeNode::Reset();
}

BTStatus SequenceNode::Tick(BehaviorTreeContext& context) {
    while (current < children.size()) {
        const BTStatus status = TickWithinBudget(*children[current], context);
        if (status == BTStatus::Failure) {
            current = 0;
            return BTStatus::Failure;
        }
        if (status == BTStatus::Running) return BTStatus::Running;
        ++current;
    }
    current = 0;
    return BTStatus::Success;
}

void SequenceNode::Reset() {
    current = 0;
    BehaviorTreeNode::Reset();
}

// Every child is ticked on each call, even one that finished in an earlier tick, and the counts
// start again from zero. Success is tested first: with both thresholds 1, one success and one
// failure give Success.
BTStatus ParallelNode::Tick(BehaviorTreeContext& context) {
    uint32_t succeeded = 0, failed = 0;
    for (auto& child : children) {
        const BTStatus status = TickWithinBudget(*child, context);
        if (status == BTStatus::Success) ++succeeded;
        else if (status == BTStatus::Failure) ++failed;
    }
    if (succeeded >= successThreshold) return BTStatus::Success;
    if (failed >= failureThreshold) return BTStatus::Failure;
    return BTStatus::Running;
}

BTStatus InverterNode::Tick(BehaviorTreeContext& context) {
    if (children.empty()) return BTStatus::Failure;
    switch (TickWithinBudget(*children.front(), context)) {
        case BTStatus::Success: return BTStatus::Failure;
        case BTStatus::Failure: return BTStatus::Success;
        case BTStatus::Running: break;
    }
    return BTStatus::Running;
}

BTStatus RepeaterNode::Tick(BehaviorTreeContext& context) {
    if (children.empty()) return BTStatus::Failure;
    // Repeats happen within one tick while the child succeeds at once. A repeater of 100 around a
    // repeater of 100 around an action needs 1 + 100 + 10000 = 10101 visits, so the 4096 limit
    // cuts in and `completed` carries the count over.
    while (completed < repeatCount) {
        const BTStatus status = TickWithinBudget(*children.front(), context);
        if (status == BTStatus::Failure) {
            completed = 0;
            return BTStatus::Failure;
        }
        if (status == BTStatus::Running) return BTStatus::Running;
        ++completed;
    }
    completed = 0;
    return BTStatus::Success;
}

void RepeaterNode::Reset() {
    completed = 0;
    BehaviorTreeNode::Reset();
}

BTStatus WaitNode::Tick(BehaviorTreeContext& context) {
    elapsed += context.deltaTime;
    if (elapsed >= duration) {
        // Time past the end is dropped: with a duration of 1.0 and steps of 0.4, the third tick
        // succeeds at 1.2 and the next wait starts from 0.
        elapsed = 0.0f;
        return BTStatus::Success;
    }
    return BTStatus::Running;
}

void WaitNode::Reset() {
    elapsed = 0.0f;
    BehaviorTreeNode::Reset();
}

std::unique_ptr<BehaviorTreeNode> MakeActionNode(std::string name, BTAction callable) {
    return std::make_unique<ActionNode>(std::move(callable), std::move(name));
}

}  // namespace zorv::ai
