#pragma once
// The standard leaf actions that need only the blackboard and the log, and the
// process-wide registry through which a game adds its own task nodes by name.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "ai/BehaviorTree.h"

namespace zorv::ai {

using BehaviorTreeTaskFactory = std::function<std::unique_ptr<BehaviorTreeNode>(const nlohmann::json& params)>;

std::unordered_map<std::string, BehaviorTreeTaskFactory>& GetBehaviorTreeTaskRegistry();
void RegisterBehaviorTreeTask(const std::string& name, BehaviorTreeTaskFactory factory);
void ClearBehaviorTreeTasks();
// Null when the name is missing or its factory is empty.
const BehaviorTreeTaskFactory* FindBehaviorTreeTask(const std::string& name);

std::unique_ptr<BehaviorTreeNode> MakeLogMessageNode(std::string message);
std::unique_ptr<BehaviorTreeNode> MakeBlackboardSetNode(std::string key, std::string value);
std::unique_ptr<BehaviorTreeNode> MakeBlackboardCheckNode(std::string key, std::string expected);
// Always fails: a document named a task the game has not registered.
std::unique_ptr<BehaviorTreeNode> MakeUnregisteredTaskNode(const std::string& taskName);

// The Blackboard Check rule on its own.
bool BlackboardValueMatches(const Blackboard& blackboard, const std::string& key, const std::string& expected);

}  // namespace zorv::ai
