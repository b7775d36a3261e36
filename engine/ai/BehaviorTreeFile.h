#pragma once
// Behaviour-tree (.zorvbt) and blackboard (.zorvbb) documents: the reader that
// loads them through the virtual file system, the tree builder with its node
// factory, and the blackboard loader. Nothing here throws: wrong JSON kinds
// reject the tree document or skip the blackboard entry.

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ai/BehaviorTree.h"

namespace zorv::ai {

class Blackboard;

enum class BTNodeType : uint32_t {
    Selector = 0,
    Sequence = 1,
    Parallel = 2,
    Inverter = 3,
    Repeater = 4,
    Wait = 5,
    LogMessage = 6,
    BlackboardSet = 7,
    BlackboardCheck = 8,
    CustomTask = 9,
    MoveTo = 10,
    RandomPoint = 11,
};

// Repeat counts and Parallel thresholds above this are clamped (with a warning).
inline constexpr int64_t kMaxBehaviorTreeCount = 1000;
// Deeper documents are refused: ticks and builds recurse once per level.
inline constexpr uint32_t kMaxBehaviorTreeDepth = 256;

// True only for a file that was read within a tree document's bounds (4 MiB,
// 32 levels, 262144 values) and parsed as a JSON object; otherwise `why`, when given, says why ("not found", a
// bound it breaks, the parse error or "not a JSON object").
bool ReadJsonDocument(const std::string& path, nlohmann::json& out, std::string* why = nullptr);

// Always a tree; a rejected document gives one without a root and sets `error`.
std::unique_ptr<BehaviorTree> BuildBehaviorTree(const nlohmann::json& document, std::string* error);

// The node factory: null for an unknown type or a parameter of the wrong kind
// (then `error`, when given, says which).
std::unique_ptr<BehaviorTreeNode> Build(uint32_t btType, const nlohmann::json& params, std::string* error = nullptr);

// The number of keys stored.
uint32_t LoadBlackboardJson(const nlohmann::json& document, Blackboard& blackboard);

}  // namespace zorv::ai
