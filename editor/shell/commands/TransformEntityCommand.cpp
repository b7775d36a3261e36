/*
 * Writes a stored transform whole and marks it dirty, and quietly does nothing once the entity or
 * its Transform is gone.
 */
#include "editor/shell/commands/TransformEntityCommand.h"

#include "world/World.h"

namespace zorv::editor {

void TransformEntityCommand::Apply(const Transform& value) {
    if (!m_world.IsAlive(m_entity) || !m_world.HasComponent<Transform>(m_entity)) return;
    m_world.GetComponent<Transform>(m_entity) = value;
    m_world.MarkTransformDirty(m_entity);
}

}  // namespace zorv::editor
