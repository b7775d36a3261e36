/*
 * Keeps what the AI system needs between steps: parsed documents by path, and trees and
 * blackboards in tables addressed by slot number. LoadDocument fills the cache, AddTree and
 * AddBlackboard append and return the new index, and Invalidate undoes both for a path, so that
 * the next AISystem tick can build the affected agents again.
 */
#include "ai/AIRuntime.h"

#include "ai/BehaviorTreeFile.h"
#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::ai {

bool IsDynamicRigidBody(core::World* world, EntityID entity) {
    return world && world->HasComponent<RigidBodyComponent>(entity) &&
           world->GetComponent<RigidBodyComponent>(entity).motionType == motion_type::Dynamic;
}

const nlohmann::json* AIRuntime::LoadDocument(const std::string& path, std::string_view kind) {
    if (auto it = documents.find(path); it != documents.end()) return &it->second;
    // Failures are remembered as well, so a bad path costs one read and not one for every agent
    // that names it.
    if (failedDocuments.count(path)) return nullptr;
    if (!asset::VirtualFileSystem::Get().AllowsScenePath(kind, path)) {
        failedDocuments.insert(path);
        return nullptr;
    }
    nlohmann::json document;
    std::string why;
    if (!ReadJsonDocument(path, document, &why)) {
        if (why == "not found") core::Log<"AI">(core::LogLevel::Warning, "AI file {} is missing or not JSON", core::LoggedName(path));
        else core::Log<"AI">(core::LogLevel::Warning, "AI file {} is not read: {}", core::LoggedName(path), why);
        failedDocuments.insert(path);
        return nullptr;
    }
    // Entries of an unordered_map stay put when it grows, so the returned pointer holds until
    // Invalidate erases the path.
    return &documents.emplace(path, std::move(document)).first->second;
}

uint32_t AIRuntime::AddTree(std::unique_ptr<BehaviorTree> tree) {
    trees.push_back(std::move(tree));
    return static_cast<uint32_t>(trees.size() - 1);
}

uint32_t AIRuntime::AddBlackboard(std::unique_ptr<Blackboard> blackboard) {
    blackboards.push_back(std::move(blackboard));
    return static_cast<uint32_t>(blackboards.size() - 1);
}

// kNoSlot fails the range check and gives null, just as an emptied slot does.
BehaviorTree* AIRuntime::GetTree(uint32_t slot) const { return slot < trees.size() ? trees[slot].get() : nullptr; }

Blackboard* AIRuntime::GetBlackboard(uint32_t slot) const {
    return slot < blackboards.size() ? blackboards[slot].get() : nullptr;
}

void AIRuntime::EmptySlots(const AIAgentRecord& record) {
    if (record.treeSlot < trees.size()) trees[record.treeSlot].reset();
    if (record.blackboardSlot < blackboards.size()) blackboards[record.blackboardSlot].reset();
}

void AIRuntime::Invalidate(const std::string& path) {
    if (path.empty()) {
        documents.clear();
        failedDocuments.clear();
        overBudgetDocuments.clear();
        overStepDocuments.clear();
    } else {
        documents.erase(path);
        failedDocuments.erase(path);
        overBudgetDocuments.erase(path);
        overStepDocuments.erase(path);
    }
    for (auto it = agents.begin(); it != agents.end();) {
        if (path.empty() || it->second.treePath == path || it->second.blackboardPath == path) {
            // Must come before the erase: the record holds the slot numbers, and without them the
            // tree and blackboard would stay allocated.
            EmptySlots(it->second);
            it = agents.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zorv::ai
