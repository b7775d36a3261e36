/*
 * Replays the making of an entity from its state text, which the constructor takes first and each
 * Undo takes again.
 */
#include "editor/shell/commands/SpawnEntityCommand.h"

#include <nlohmann/json.hpp>

#include "editor/shell/commands/EntityEditCommand.h"
#include "world/DocumentFiles.h"
#include "world/SceneFile.h"
#include "world/World.h"

namespace zorv::editor {

SpawnEntityCommand::SpawnEntityCommand(core::World& world, EntityID entity, std::string name)
    : m_world(world), m_entity(entity), m_name(std::move(name)), m_state(EntityStateText(world, entity)) {}

void SpawnEntityCommand::Execute() {
    // The entity is already alive when the command is new, so an Execute at that point makes no
    // second one.
    if (m_world.IsAlive(m_entity) || m_state.empty()) return;
    const nlohmann::json object = core::ParseSceneFragment(m_state);
    if (object.is_object()) m_entity = core::CreateEntityFromJson(m_world, object);
}

void SpawnEntityCommand::Undo() {
    if (!m_world.IsAlive(m_entity)) return;
    // Taken before the destroy, so redo starts from the state at undo and not from the one at
    // creation.
    m_state = EntityStateText(m_world, m_entity);
    m_world.DestroyEntityRecursive(m_entity);
}

}  // namespace zorv::editor
