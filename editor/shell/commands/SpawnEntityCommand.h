#pragma once
// An entity made by an editor action (Create Entity): kept as its entity
// object, so undo destroys it and redo makes it again (with a new id).

#include <string>

#include "editor/shell/commands/EditorCommand.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class SpawnEntityCommand final : public EditorCommand {
public:
    // `entity` already exists; the command records it as created.
    SpawnEntityCommand(core::World& world, EntityID entity, std::string name);

    void Execute() override;
    void Undo() override;
    std::string GetName() const override { return m_name; }
    void RemapEntities(const EntityRemap& remap) override { RemapEntity(remap, m_entity); }
    EntityID Entity() const { return m_entity; }

private:
    core::World& m_world;
    EntityID m_entity;
    std::string m_name;
    std::string m_state;
};

}  // namespace zorv::editor
