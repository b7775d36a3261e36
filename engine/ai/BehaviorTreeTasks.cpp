/*
 * Makes leaf nodes from small callables and keeps the map from task name to factory. The log, set
 * and check nodes own their strings and take the entity or blackboard from the context at each
 * tick. The set and check nodes meet only through the blackboard: one writes text under a key, the
 * other compares whatever the key holds with a text.
 */
#include "ai/BehaviorTreeTasks.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "ai/Blackboard.h"
#include "core/Log.h"

namespace zorv::ai {

// Built on the first call, so other static initialisers can register tasks whatever order they run
// in.
std::unordered_map<std::string, BehaviorTreeTaskFactory>& GetBehaviorTreeTaskRegistry() {
    static std::unordered_map<std::string, BehaviorTreeTaskFactory> registry;
    return registry;
}

void RegisterBehaviorTreeTask(const std::string& name, BehaviorTreeTaskFactory factory) {
    // A name registered twice keeps the later factory.
    GetBehaviorTreeTaskRegistry()[name] = std::move(factory);
}

void ClearBehaviorTreeTasks() { GetBehaviorTreeTaskRegistry().clear(); }

const BehaviorTreeTaskFactory* FindBehaviorTreeTask(const std::string& name) {
    auto& registry = GetBehaviorTreeTaskRegistry();
    auto it = registry.find(name);
    if (it == registry.end() || !it->second) return nullptr;
    // Adding other names leaves this pointer valid, as unordered_map does not move its elements;
    // clearing the registry ends it.
    return &it->second;
}

std::unique_ptr<BehaviorTreeNode> MakeLogMessageNode(std::string message) {
    return MakeActionNode("Log Message", [message = std::move(message)](BehaviorTreeContext& context) {
        core::Log<"AI">(core::LogLevel::Info, "[BT entity {}] {}", context.entity.index, message);
        return BTStatus::Success;
    });
}

std::unique_ptr<BehaviorTreeNode> MakeBlackboardSetNode(std::string key, std::string value) {
    return MakeActionNode("Blackboard Set", [key = std::move(key), value = std::move(value)](BehaviorTreeContext& context) {
        if (!context.blackboard) return BTStatus::Failure;
        // Stored as a string whatever the text looks like, replacing a value of another kind:
        // after setting "5", GetInt finds nothing.
        context.blackboard->SetString(key, value);
        return BTStatus::Success;
    });
}

bool BlackboardValueMatches(const Blackboard& blackboard, const std::string& key, const std::string& expected) {
    const BlackboardValue* value = blackboard.Find(key);
    if (!value) return false;
    if (const auto* s = std::get_if<std::string>(value)) return *s == expected;
    // Text other than "true" or "1" counts as false, so "yes" matches a stored false.
    if (const auto* b = std::get_if<bool>(value)) return *b == (expected == "true" || expected == "1");
    if (const auto* f = std::get_if<float>(value)) {
        // Only the leading number is read, and the tolerance lets "0.1" match 0.1f, which widens
        // to about 0.1000000015.
        const char* begin = expected.c_str();
        char* end = nullptr;
        const double read = std::strtod(begin, &end);
        if (end == begin) return false;
        return std::fabs(static_cast<double>(*f) - read) < 0.0001;
    }
    // Compared as text: 5 matches "5" but not "05" or "5.0".
    if (const auto* i = std::get_if<int32_t>(value)) return std::to_string(*i) == expected;
    return false;
}

std::unique_ptr<BehaviorTreeNode> MakeBlackboardCheckNode(std::string key, std::string expected) {
    return MakeActionNode("Blackboard Check",
                          [key = std::move(key), expected = std::move(expected)](BehaviorTreeContext& context) {
                              if (!context.blackboard) return BTStatus::Failure;
                              return BlackboardValueMatches(*context.blackboard, key, expected) ? BTStatus::Success
                                                                                                : BTStatus::Failure;
                          });
}

std::unique_ptr<BehaviorTreeNode> MakeUnregisteredTaskNode(const std::string& taskName) {
    return MakeActionNode("Unregistered: " + taskName, [](BehaviorTreeContext&) { return BTStatus::Failure; });
}

}  // namespace zorv::ai
