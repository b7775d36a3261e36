/*
 * Dissolves a group on undo and builds it again on redo, moving the members through LinkToParent,
 * which skips dead ones. The constructor saves the group's state from the live entity, so the
 * group must exist by then.
 */
#include "editor/shell/commands/GroupEntitiesCommand.h"

#include <nlohmann/json.hpp>

#include "editor/shell/commands/EntityEditCommand.h"
#include "editor/shell/commands/ReparentEntityCommand.h"
#include "world/DocumentFiles.h"
#include "world/SceneFile.h"
#include "world/World.h"

namespace zorv::editor {

GroupEntitiesCommand::GroupEntitiesCommand(core::World& world, EntityID group, std::vector<Member> members)
    : m_world(world), m_group(group), m_members(std::move(members)), m_state(EntityStateText(world, group)) {}

void GroupEntitiesCommand::Execute() {
    // A live group means the grouping is already in place; running on would make a second one.
    if (m_world.IsAlive(m_group) || m_state.empty()) return;
    const nlohmann::json object = core::ParseSceneFragment(m_state);
    if (!object.is_object()) return;
    m_group = core::CreateEntityFromJson(m_world, object);
    for (const Member& member : m_members) LinkToParent(m_world, member.entity, m_group);
}

void GroupEntitiesCommand::Undo() {
    if (!m_world.IsAlive(m_group)) return;
    // Taken before the group is destroyed, since a dead entity gives empty text and Execute would
    // then do nothing.
    m_state = EntityStateText(m_world, m_group);
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) LinkToParent(m_world, it->entity, it->parent);
    // Only the group itself: its members have left it.
    m_world.DestroyEntity(m_group);
}

void GroupEntitiesCommand::RemapEntities(const EntityRemap& remap) {
    RemapEntity(remap, m_group);
    for (Member& member : m_members) {
        RemapEntity(remap, member.entity);
        RemapEntity(remap, member.parent);
    }
}

}  // namespace zorv::editor
