#pragma once
// Writes one reflected field of one entity's component; undo writes the bytes
// the field held when the command was made. The component is looked up again
// on every Execute and Undo, so a command never writes through storage that
// has moved to another archetype or gone.

#include <cstddef>
#include <string>
#include <vector>

#include "editor/shell/commands/EditorCommand.h"
#include "world/ComponentReflection.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class SetComponentFieldCommand final : public EditorCommand {
public:
    // `type` must outlive the command. `newValue` holds the field's size in bytes.
    // A field the type lacks, or a component the entity lacks, leaves both byte
    // lists empty: the command then writes nothing.
    SetComponentFieldCommand(core::World& world, EntityID entity, const core::ReflectedType& type, std::string field,
                             const void* newValue);

    void Execute() override { Write(m_new); }
    void Undo() override { Write(m_old); }
    std::string GetName() const override { return "Set " + m_type.name + "." + m_field; }
    void RemapEntities(const EntityRemap& remap) override { RemapEntity(remap, m_entity); }

private:
    void Write(const std::vector<std::byte>& bytes);

    core::World& m_world;
    EntityID m_entity;
    const core::ReflectedType& m_type;
    std::string m_field;
    std::vector<std::byte> m_old;
    std::vector<std::byte> m_new;
};

}  // namespace zorv::editor
