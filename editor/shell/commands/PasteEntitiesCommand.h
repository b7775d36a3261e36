#pragma once
// Recreates clipboard entity trees, moved by an offset and put back under
// their former parents while those live; undo destroys what it made, and a
// redo pastes again (new ids).

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "editor/shell/scene/ClipboardEntry.h"
#include "editor/shell/commands/EditorCommand.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class PasteEntitiesCommand final : public EditorCommand {
public:
    PasteEntitiesCommand(core::World& world, std::vector<ClipboardEntry> entries, const glm::vec3& offset)
        : m_world(world), m_entries(std::move(entries)), m_offset(offset) {}

    void Execute() override;
    void Undo() override;
    std::string GetName() const override { return m_entries.size() == 1 ? "Paste Entity" : "Paste Entities"; }
    void RemapEntities(const EntityRemap& remap) override {
        for (ClipboardEntry& entry : m_entries) RemapEntity(remap, entry.parent);
        for (EntityID& e : m_created) RemapEntity(remap, e);
    }
    // The roots the last Execute created, in entry order.
    const std::vector<EntityID>& Created() const { return m_created; }

private:
    core::World& m_world;
    std::vector<ClipboardEntry> m_entries;
    glm::vec3 m_offset;
    std::vector<EntityID> m_created;
};

}  // namespace zorv::editor
