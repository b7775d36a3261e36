#pragma once
// Creates one bare entity; undo destroys it, and a redo creates a new one
// (with a new id).

#include "editor/shell/commands/EditorCommand.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class CreateEntityCommand final : public EditorCommand {
public:
    explicit CreateEntityCommand(core::World& world) : m_world(world) {}

    void Execute() override;
    void Undo() override;
    std::string GetName() const override { return "Create Entity"; }
    void RemapEntities(const EntityRemap& remap) override { RemapEntity(remap, m_entity); }
    // The entity the last Execute made; the null id before the first.
    EntityID Entity() const { return m_entity; }

private:
    core::World& m_world;
    EntityID m_entity;
};

}  // namespace zorv::editor
