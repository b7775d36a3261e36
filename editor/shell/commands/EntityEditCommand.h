#pragma once
// A change of one entity's components, kept as its entity object before and
// after (rename, hide, details edits): Execute writes the after state, Undo
// the before state, while the entity is alive.

#include <string>

#include "editor/shell/commands/EditorCommand.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class EntityEditCommand final : public EditorCommand {
public:
    EntityEditCommand(core::World& world, EntityID entity, std::string name, std::string before, std::string after)
        : m_world(world), m_entity(entity), m_name(std::move(name)), m_before(std::move(before)), m_after(std::move(after)) {}

    void Execute() override { Apply(m_after); }
    void Undo() override { Apply(m_before); }
    std::string GetName() const override { return m_name; }
    void RemapEntities(const EntityRemap& remap) override { RemapEntity(remap, m_entity); }

private:
    void Apply(const std::string& state);

    core::World& m_world;
    EntityID m_entity;
    std::string m_name;
    std::string m_before;
    std::string m_after;
};

// The entity's state as compact JSON text; empty for a dead entity or one without a Transform.
std::string EntityStateText(core::World& world, EntityID entity);

}  // namespace zorv::editor
