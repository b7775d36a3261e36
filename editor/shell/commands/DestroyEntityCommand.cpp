/*
 * Saves an entity's subtree as text before destroying it and rebuilds it from that text on undo.
 * The two methods alternate through m_executed, and each undo stores the new root id for the next
 * Execute to destroy.
 */
#include "editor/shell/commands/DestroyEntityCommand.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "world/DocumentFiles.h"
#include "world/EntityJson.h"
#include "world/EntitySnapshot.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

void DestroyEntityCommand::Execute() {
    if (!m_entity.IsValid() || !m_world.IsAlive(m_entity)) return;
    // The snapshot and the parent must be read while the entity is still alive.
    const nlohmann::json tree = core::SnapshotSubtree(m_world, m_entity, true);
    m_tree = tree.is_null() ? std::string() : core::DumpDocument(tree, -1);
    m_parent = m_world.GetParent(m_entity);
    m_world.DestroyEntityRecursive(m_entity);
    m_executed = true;
    core::Log<"Editor">(LogLevel::Info, "Destroyed entity (index={}, gen={})", m_entity.index, m_entity.generation);
}

void DestroyEntityCommand::Undo() {
    if (!m_executed) return;
    EntityID root;
    if (!m_tree.empty()) {
        const nlohmann::json document = core::ParseSceneFragment(m_tree);
        if (!document.is_discarded()) root = core::InstantiateEntities(m_world, document);
    }
    // With no usable tree text, undo still yields a bare entity, so the parent link and a later
    // redo have a target.
    if (!root.IsValid()) root = m_world.CreateEntity();
    if (m_parent.IsValid() && m_world.IsAlive(m_parent)) m_world.SetParent(root, m_parent);
    m_entity = root;
    m_executed = false;
    core::Log<"Editor">(LogLevel::Info, "Undo destroy: restored entity (index={}, gen={})", root.index, root.generation);
}

}  // namespace zorv::editor
