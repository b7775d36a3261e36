#pragma once
// "Group Selection": a new "Group" entity with the grouped entities under it.
// Undo puts each back under the parent it had and removes the group; redo
// makes the group again (with a new id) and moves them under it.

#include <string>
#include <vector>

#include "editor/shell/commands/EditorCommand.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class GroupEntitiesCommand final : public EditorCommand {
public:
    struct Member {
        EntityID entity;
        EntityID parent;  // before grouping; null at the top level
    };
    // The group exists and the members are already under it.
    GroupEntitiesCommand(core::World& world, EntityID group, std::vector<Member> members);

    void Execute() override;
    void Undo() override;
    std::string GetName() const override { return "Group Selection"; }
    void RemapEntities(const EntityRemap& remap) override;
    EntityID Group() const { return m_group; }

private:
    core::World& m_world;
    EntityID m_group;
    std::vector<Member> m_members;
    std::string m_state;  // the group entity's own components
};

}  // namespace zorv::editor
