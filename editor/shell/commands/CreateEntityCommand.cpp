/*
 * Creates an entity and keeps its id, which Undo needs to destroy that same entity.
 */
#include "editor/shell/commands/CreateEntityCommand.h"

#include "core/Log.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

void CreateEntityCommand::Execute() {
    m_entity = m_world.CreateEntity();
    core::Log<"Editor">(LogLevel::Info, "Created entity (index={}, gen={})", m_entity.index, m_entity.generation);
}

void CreateEntityCommand::Undo() {
    // The id stays set after an undo, so a repeated Undo, or one after the entity died by other
    // means, stops here.
    if (!m_entity.IsValid() || !m_world.IsAlive(m_entity)) return;
    m_world.DestroyEntity(m_entity);
    core::Log<"Editor">(LogLevel::Info, "Undo: destroyed entity (index={}, gen={})", m_entity.index, m_entity.generation);
}

}  // namespace zorv::editor
