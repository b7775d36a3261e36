/*
 * Turns JSON documents into runnable behaviour trees and into starting values for a blackboard.
 * BuildBehaviorTree collects the nodes, then the links between them, settles on a single root and
 * lets TreeBuilder descend from it, calling Build for each node, which reads its parameters
 * through ParamReader. Nodes have to be complete before links, because a link counts only if both
 * its ends are known. A malformed tree is refused as a whole and comes back without a root, while
 * LoadBlackboardJson passes over a bad entry and goes on with the next.
 */
#include "ai/BehaviorTreeFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/BehaviorTreeTasks.h"
#include "ai/Blackboard.h"
#include "ai/MovementTasks.h"
#include "asset/DocumentRead.h"
#include "core/JsonRead.h"
#include "core/Log.h"

namespace zorv::ai {

using core::LogLevel;
using nlohmann::json;

namespace {

constexpr const char* kNotATree = "not a behavior tree file";

// Tree and blackboard documents: a few hundred nodes of a few parameters each.
constexpr core::DocumentBounds kBehaviorDocumentBounds{.maxBytes = 4u << 20, .maxDepth = 32, .maxValues = 256u << 10};

// Typed lookups with a default for a missing key; a present key of the wrong kind fails.
struct ParamReader {
    // A reference, not a copy: the reader must not outlive the JSON it was made with.
    const json& params;
    std::string* error;
    bool ok = true;

    const json* Find(const char* key) {
        // Parameters that are not an object act like an empty one, so each lookup falls back to
        // its default.
        if (!params.is_object()) return nullptr;
        auto it = params.find(key);
        return it == params.end() ? nullptr : &*it;
    }
    void Wrong(const char* key, const char* kind) {
        // Only the first wrong parameter is written, since `ok` is still true just then; later
        // ones leave that message in place. `ok` stays false, and Build checks it once at the end.
        if (ok && error) *error = std::string(kNotATree) + ": parameter \"" + key + "\" is not " + kind;
        ok = false;
    }
    std::string String(const char* key) {
        const json* v = Find(key);
        if (!v) return {};
        if (!v->is_string()) {
            Wrong(key, "a string");
            return {};
        }
        return v->get<std::string>();
    }
    float Float(const char* key, float fallback) {
        const json* v = Find(key);
        if (!v) return fallback;
        if (!v->is_number()) {
            Wrong(key, "a number");
            return fallback;
        }
        return static_cast<float>(v->get<double>());
    }
    // A count: negative values are refused for the default, huge ones clamped.
    uint32_t Count(const char* key, const char* node, uint32_t fallback) {
        const json* v = Find(key);
        if (!v) return fallback;
        if (!v->is_number()) {
            Wrong(key, "a number");
            return fallback;
        }
        // Fractions are cut toward zero before the sign test: 2.9 gives 2, and -0.5 becomes -0,
        // which is not below 0 and so counts as 0, while -2 takes the fallback. Integers are read
        // by their own signedness, so a large unsigned value does not turn negative on the way.
        const double value = v->is_number_float() ? std::trunc(v->get<double>())
                             : v->is_number_unsigned() ? static_cast<double>(v->get<uint64_t>())
                                                       : static_cast<double>(v->get<int64_t>());
        if (value < 0.0) {
            core::Log<"AI">(LogLevel::Warning, "Behavior tree: {} \"{}\" {} is negative; using {}", node, key, value,
                            fallback);
            return fallback;
        }
        // Compared while still a double, because converting a value too large for uint32_t would
        // be undefined. Unlike a wrong kind, a negative or huge count only warns and the node is
        // still built.
        if (value > static_cast<double>(kMaxBehaviorTreeCount)) {
            core::Log<"AI">(LogLevel::Warning, "Behavior tree: {} \"{}\" {} is above {}; clamped", node, key, value,
                            kMaxBehaviorTreeCount);
            return static_cast<uint32_t>(kMaxBehaviorTreeCount);
        }
        return static_cast<uint32_t>(value);
    }
};

// An unsigned id field: absent is 0; anything but a non-negative integer fails.
std::optional<uint64_t> ReadId(const json& object, const char* key) {
    uint64_t id = 0;
    if (!core::ReadJsonInteger(object, key, id)) return std::nullopt;
    return id;
}

// What is kept of a node element between reading the file and building: its type, its horizontal
// position, which orders siblings, and its parameters, by default an empty object so that lookups
// find defaults.
struct NodeEntry {
    uint32_t btType = 0;
    float x = 0.0f;
    json params = json::object();
};

// Builds the node objects depth first from the collected tables. It only refers to the tables and
// the error text, so it must not outlive the BuildBehaviorTree call that owns them. Once `failed`
// is set, each further Subtree call returns at once, which keeps the first error.
struct TreeBuilder {
    const std::map<uint64_t, NodeEntry>& nodes;
    const std::unordered_map<uint64_t, std::vector<uint64_t>>& childrenOf;
    std::string* error;
    // Ids from the root down to the node being built. Subtree adds an id on the way down and
    // erases it on the way up, so it does not enter a node that is already above itself.
    std::unordered_set<uint64_t> onPath;
    bool failed = false;

    std::unique_ptr<BehaviorTreeNode> Subtree(uint64_t id, uint32_t depth) {
        if (failed || onPath.count(id)) return nullptr;
        // The root has depth 0, so a tree of exactly kMaxBehaviorTreeDepth levels still builds and
        // one more level fails. This also bounds the recursion here and in the later ticks.
        if (depth >= kMaxBehaviorTreeDepth) {
            failed = true;
            if (error) *error = "the tree is deeper than " + std::to_string(kMaxBehaviorTreeDepth) + " levels";
            return nullptr;
        }
        // `at` finds the id, because links to unknown ids were skipped and the root comes from the
        // same table.
        const NodeEntry& entry = nodes.at(id);
        std::string why;
        std::unique_ptr<BehaviorTreeNode> node = Build(entry.btType, entry.params, &why);
        if (!why.empty()) {
            failed = true;
            if (error) *error = why + " (node " + std::to_string(id) + ")";
            return nullptr;
        }
        // No node and no error text means an unknown type or a task factory that returned null:
        // this node and everything below it are left out, and the rest of the tree still builds.
        if (!node) return nullptr;
        onPath.insert(id);
        if (auto it = childrenOf.find(id); it != childrenOf.end()) {
            std::vector<uint64_t> kids = it->second;
            // Children run from left to right as placed in the graph. The sort is stable, so equal
            // positions keep their link order: kids at x 300, 100, 300 run as second, first,
            // third. It works on a copy because the table is const.
            std::stable_sort(kids.begin(), kids.end(),
                             [&](uint64_t a, uint64_t b) { return nodes.at(a).x < nodes.at(b).x; });
            for (uint64_t kid : kids)
                if (std::unique_ptr<BehaviorTreeNode> child = Subtree(kid, depth + 1)) node->AddChild(std::move(child));
        }
        onPath.erase(id);
        // A failure further down discards the half-built node here, and each caller above does the
        // same.
        return failed ? nullptr : std::move(node);
    }
};

// Hands back a tree without a root, never null, so the caller can store and tick it like any
// other; BehaviorTree::Tick then reports Failure.
std::unique_ptr<BehaviorTree> Reject(std::unique_ptr<BehaviorTree> tree, std::string* error, std::string text) {
    if (error) *error = std::move(text);
    tree->root.reset();
    return tree;
}

}  // namespace

// `out` is written only on success. AIRuntime::LoadDocument compares the text in `why` to choose
// its warning, so a change of wording there changes what is logged.
bool ReadJsonDocument(const std::string& path, json& out, std::string* why) {
    std::optional<json> document = asset::ReadJsonDocument(path, kBehaviorDocumentBounds, why);
    if (!document) return false;
    if (!document->is_object()) {
        if (why) *why = "not a JSON object";
        return false;
    }
    out = std::move(*document);
    return true;
}

std::unique_ptr<BehaviorTreeNode> Build(uint32_t btType, const json& params, std::string* error) {
    ParamReader read{params, error};
    // Both are read ahead of the switch for every type, so a value that is not a string fails the
    // build even on a node that uses neither.
    const std::string key = read.String("blackboardKey");
    const std::string value = read.String("blackboardValue");
    std::unique_ptr<BehaviorTreeNode> node;
    switch (static_cast<BTNodeType>(btType)) {
        case BTNodeType::Selector: node = std::make_unique<SelectorNode>(); break;
        case BTNodeType::Sequence: node = std::make_unique<SequenceNode>(); break;
        case BTNodeType::Parallel: {
            const uint32_t success = read.Count("successThreshold", "Parallel", 1);
            const uint32_t failure = read.Count("failureThreshold", "Parallel", 1);
            node = std::make_unique<ParallelNode>(success, failure);
            break;
        }
        case BTNodeType::Inverter: node = std::make_unique<InverterNode>(); break;
        case BTNodeType::Repeater: node = std::make_unique<RepeaterNode>(read.Count("repeatCount", "Repeater", 1)); break;
        case BTNodeType::Wait: node = std::make_unique<WaitNode>(read.Float("waitDuration", 1.0f)); break;
        case BTNodeType::LogMessage: {
            std::string message = read.String("logMessage");
            node = MakeLogMessageNode(message.empty() ? "(behavior tree log)" : std::move(message));
            break;
        }
        case BTNodeType::BlackboardSet: node = MakeBlackboardSetNode(key, value); break;
        case BTNodeType::BlackboardCheck: node = MakeBlackboardCheckNode(key, value); break;
        case BTNodeType::CustomTask: {
            const std::string task = read.String("customTaskName");
            // Stops before the lookup, so that a name of the wrong kind is not also reported as an
            // unregistered task.
            if (!read.ok) break;
            if (const BehaviorTreeTaskFactory* factory = FindBehaviorTreeTask(task)) {
                node = (*factory)(params);
            } else {
                core::Log<"AI">(LogLevel::Warning, "Behavior tree: custom task '{}' is not registered by the game; it fails",
                                task);
                // The placeholder keeps the task's position among its siblings; leaving it out
                // would let a sequence go on as if the task had succeeded.
                node = MakeUnregisteredTaskNode(task);
            }
            break;
        }
        case BTNodeType::MoveTo: {
            const float speed = read.Float("speed", 3.0f);
            const float accept = read.Float("acceptRadius", 0.5f);
            node = MakeMoveToNode(key, speed, accept);
            break;
        }
        case BTNodeType::RandomPoint: node = MakeRandomPointNode(key, read.Float("radius", 5.0f)); break;
        default: return nullptr;
    }
    // A node made with fallback values after a wrong parameter is dropped here; the caller
    // recognises the failure by the error text, not by the null.
    if (!read.ok) return nullptr;
    return node;
}

std::unique_ptr<BehaviorTree> BuildBehaviorTree(const json& document, std::string* error) {
    auto tree = std::make_unique<BehaviorTree>();
    if (!document.is_object()) return Reject(std::move(tree), error, kNotATree);
    auto nodesIt = document.find("nodes");
    if (nodesIt == document.end() || !nodesIt->is_array()) return Reject(std::move(tree), error, kNotATree);

    std::map<uint64_t, NodeEntry> nodes;
    // Holds each id once. Without that, a root listed twice would count as two roots and the tree
    // would be refused.
    std::vector<uint64_t> order;  // first appearance, for the root count
    size_t index = 0;
    for (const json& element : *nodesIt) {
        const std::string where = std::string(kNotATree) + ": node " + std::to_string(index++);
        if (!element.is_object()) return Reject(std::move(tree), error, where + " is not an object");
        const std::optional<uint64_t> id = ReadId(element, "id");
        if (!id) return Reject(std::move(tree), error, where + " \"id\" is not an unsigned integer");
        NodeEntry entry;
        if (auto it = element.find("btType"); it != element.end()) {
            if (!it->is_number_integer()) return Reject(std::move(tree), error, where + " \"btType\" is not an integer");
            entry.btType = static_cast<uint32_t>(it->is_number_unsigned() ? it->get<uint64_t>()
                                                                          : static_cast<uint64_t>(it->get<int64_t>()));
        }
        // Only the first element matters, as the sort key among siblings. A missing or empty
        // position leaves x at 0.
        if (auto it = element.find("pos"); it != element.end() && it->is_array() && !it->empty()) {
            if (!(*it)[0].is_number()) return Reject(std::move(tree), error, where + " \"pos\" does not start with a number");
            entry.x = static_cast<float>((*it)[0].get<double>());
        }
        if (auto it = element.find("params"); it != element.end()) {
            if (!it->is_object()) return Reject(std::move(tree), error, where + " \"params\" is not an object");
            entry.params = *it;
        }
        // For a repeated id the last definition wins: ids 5, 7, 5 give the order 5, 7, and node 5
        // takes its data from the third element.
        if (!nodes.count(*id)) order.push_back(*id);
        nodes[*id] = std::move(entry);
    }

    // Two views of the same links, written together below: childrenOf drives the descent, and
    // parentOf shows which nodes are not roots.
    std::unordered_map<uint64_t, std::vector<uint64_t>> childrenOf;
    std::unordered_map<uint64_t, uint64_t> parentOf;
    if (auto linksIt = document.find("links"); linksIt != document.end() && linksIt->is_array()) {
        index = 0;
        for (const json& link : *linksIt) {
            const std::string where = std::string(kNotATree) + ": link " + std::to_string(index++);
            if (!link.is_object()) return Reject(std::move(tree), error, where + " is not an object");
            const std::optional<uint64_t> from = ReadId(link, "from"), to = ReadId(link, "to");
            if (!from || !to) return Reject(std::move(tree), error, where + " \"from\" or \"to\" is not an unsigned integer");
            // A link to an id that no node has is skipped without an error, which keeps the later
            // `at` lookups from throwing.
            if (!nodes.count(*from) || !nodes.count(*to)) continue;
            // One parent per node: a second one would build the subtree again under each.
            if (auto p = parentOf.find(*to); p != parentOf.end()) {
                core::Log<"AI">(LogLevel::Warning,
                                "Behavior tree: node {} already has parent {}; the link from {} is dropped", *to,
                                p->second, *from);
                continue;
            }
            parentOf[*to] = *from;
            childrenOf[*from].push_back(*to);
        }
    }

    // Nodes that link to each other in a ring all have a parent, so they add no root and are not
    // reached from the real one: with nodes 1, 2, 3 and links 2 to 3 and 3 to 2, only node 1 is
    // built.
    std::vector<uint64_t> roots;
    for (uint64_t id : order)
        if (!parentOf.count(id)) roots.push_back(id);
    // An empty \"nodes\" array ends here too.
    if (roots.empty()) return Reject(std::move(tree), error, "the tree has no root (every node has a parent)");
    if (roots.size() > 1)
        return Reject(std::move(tree), error,
                      "the tree has " + std::to_string(roots.size()) + " roots; connect them under one");

    TreeBuilder builder{nodes, childrenOf, error, {}, false};
    tree->root = builder.Subtree(roots.front(), 0);
    if (builder.failed) tree->root.reset();
    return tree;
}

// Returns how many entries were set, so a name listed twice counts twice. Entries that do not fit
// are skipped one by one, and 0 can mean either a document without a key list or a list with
// nothing usable.
uint32_t LoadBlackboardJson(const json& document, Blackboard& blackboard) {
    if (!document.is_object()) return 0;
    auto keysIt = document.find("keys");
    if (keysIt == document.end() || !keysIt->is_array()) return 0;
    uint32_t count = 0;
    for (const json& key : *keysIt) {
        if (!key.is_object()) continue;
        auto nameIt = key.find("name");
        if (nameIt == key.end() || !nameIt->is_string()) continue;
        const std::string name = nameIt->get<std::string>();
        auto valueIt = key.find("value");
        if (name.empty() || valueIt == key.end()) continue;
        uint64_t type = 0;
        if (auto typeIt = key.find("type"); typeIt != key.end()) {
            if (!typeIt->is_number_integer()) continue;
            type = typeIt->is_number_unsigned() ? typeIt->get<uint64_t>() : static_cast<uint64_t>(typeIt->get<int64_t>());
        }
        // Negative types are caught here as well: -1 was converted to the largest 64-bit value
        // above. A missing type stays 0, a bool.
        if (type > 5) continue;
        const json& v = *valueIt;
        // Inside the cases, `continue` moves on to the next key and skips the count, while `break`
        // reaches it.
        switch (type) {
            case 0:
                if (!v.is_boolean()) continue;
                blackboard.SetBool(name, v.get<bool>());
                break;
            case 1:
                if (v.is_number_float()) {
                    const double d = v.get<double>();
                    // Keeps the conversion to int64_t defined, as its limit is about 9.22e18.
                    // Written with a negation so that NaN, for which the comparison is false, is
                    // refused too.
                    if (!(std::fabs(d) < 9.2e18)) continue;
                    // Drops the fraction and keeps the low 32 bits rather than clamping:
                    // 5000000000.0 becomes 5000000000 - 4294967296 = 705032704. The two integer
                    // branches below wrap the same way, and -1 stays -1.
                    blackboard.SetInt(name, static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(d))));
                } else if (v.is_number_unsigned()) {
                    blackboard.SetInt(name, static_cast<int32_t>(static_cast<uint32_t>(v.get<uint64_t>())));
                } else if (v.is_number_integer()) {
                    blackboard.SetInt(name, static_cast<int32_t>(static_cast<uint32_t>(v.get<int64_t>())));
                } else {
                    continue;
                }
                break;
            case 2:
                if (!v.is_number()) continue;
                blackboard.SetFloat(name, static_cast<float>(v.get<double>()));
                break;
            case 3:
                if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) continue;
                blackboard.SetVec3(name, {static_cast<float>(v[0].get<double>()), static_cast<float>(v[1].get<double>()),
                                          static_cast<float>(v[2].get<double>())});
                break;
            // Types 4 and 5 both end up here and are stored as strings.
            default:
                if (!v.is_string()) continue;
                blackboard.SetString(name, v.get<std::string>());
                break;
        }
        ++count;
    }
    return count;
}

}  // namespace zorv::ai
