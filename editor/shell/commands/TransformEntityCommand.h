#pragma once
// A transform change of one entity (a finished gizmo drag): Execute writes the
// after value, Undo the before value, each only while the entity is alive.

#include "editor/shell/commands/EditorCommand.h"
#include "world/EntityID.h"
#include "world/Transform.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class TransformEntityCommand final : public EditorCommand {
public:
    TransformEntityCommand(core::World& world, EntityID entity, const Transform& before, const Transform& after)
        : m_world(world), m_entity(entity), m_before(before), m_after(after) {}

    void Execute() override { Apply(m_after); }
    void Undo() override { Apply(m_before); }
    std::string GetName() const override { return "Transform Entity"; }
    void RemapEntities(const EntityRemap& remap) override { RemapEntity(remap, m_entity); }

private:
    void Apply(const Transform& value);

    core::World& m_world;
    EntityID m_entity;
    Transform m_before;
    Transform m_after;
};

}  // namespace zorv::editor
