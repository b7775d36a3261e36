#pragma once
// One entity tree put in the place of another (Revert to Prefab), or added
// where there was none (Instantiate Prefab). Both trees are kept as entity
// documents; undo and redo swap them under the same parent (new ids each time).

#include <string>

#include "editor/shell/commands/EditorCommand.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class EntityTreeCommand final : public EditorCommand {
public:
    // `after` is already in the world; `beforeTree` is the replaced tree's document text (empty: none).
    EntityTreeCommand(core::World& world, std::string name, std::string beforeTree, EntityID parent, EntityID after);

    void Execute() override;
    void Undo() override;
    std::string GetName() const override { return m_name; }
    void RemapEntities(const EntityRemap& remap) override {
        RemapEntity(remap, m_current);
        RemapEntity(remap, m_parent);
    }
    // The root of the tree now in the world, or the null id.
    EntityID Current() const { return m_current; }

private:
    void Swap(std::string& leaving, const std::string& arriving);

    core::World& m_world;
    std::string m_name;
    std::string m_before;
    std::string m_after;
    EntityID m_parent;
    EntityID m_current;
};

// The compact document of an entity and its descendants; empty for a dead entity.
std::string EntityTreeText(core::World& world, EntityID root);

}  // namespace zorv::editor
