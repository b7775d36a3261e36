#pragma once
// Destroys an entity with its descendants; undo recreates the tree (new ids)
// under the parent it had, and a redo destroys the restored tree.

#include <string>

#include "editor/shell/commands/EditorCommand.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class DestroyEntityCommand final : public EditorCommand {
public:
    DestroyEntityCommand(core::World& world, EntityID entity) : m_world(world), m_entity(entity) {}

    void Execute() override;
    void Undo() override;
    std::string GetName() const override { return "Destroy Entity"; }
    void RemapEntities(const EntityRemap& remap) override {
        RemapEntity(remap, m_entity);
        RemapEntity(remap, m_parent);
    }
    EntityID Entity() const { return m_entity; }

private:
    core::World& m_world;
    EntityID m_entity;
    EntityID m_parent;
    std::string m_tree;  // compact JSON of the subtree
    bool m_executed = false;
};

}  // namespace zorv::editor
