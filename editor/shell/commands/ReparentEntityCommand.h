#pragma once
// One entity moved under another parent, or to the top level (drag and drop
// in the outliner, Ungroup): undo links it back to the parent it had.

#include <string>

#include "editor/shell/commands/EditorCommand.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class ReparentEntityCommand final : public EditorCommand {
public:
    // The move from `before` to `after` (the null id: top level) has already been made.
    ReparentEntityCommand(core::World& world, EntityID entity, EntityID before, EntityID after, std::string name)
        : m_world(world), m_entity(entity), m_before(before), m_after(after), m_name(std::move(name)) {}

    void Execute() override;
    void Undo() override;
    std::string GetName() const override { return m_name; }
    void RemapEntities(const EntityRemap& remap) override {
        RemapEntity(remap, m_entity);
        RemapEntity(remap, m_before);
        RemapEntity(remap, m_after);
    }

private:
    core::World& m_world;
    EntityID m_entity;
    EntityID m_before;
    EntityID m_after;
    std::string m_name;
};

// Puts a live entity under `parent`, or at the top level when the parent is null or dead.
void LinkToParent(core::World& world, EntityID entity, EntityID parent);

// Whether `ancestor` is `entity` or one of its ancestors.
bool IsAncestorOrSelf(core::World& world, EntityID ancestor, EntityID entity);

}  // namespace zorv::editor
