#pragma once
// One undoable edit: Execute applies it (again), Undo takes it back.
// Commands hold plain ids and texts, never pointers into component storage.

#include <string>
#include <unordered_map>

#include "world/EntityID.h"

namespace zorv::editor {

// Old entity id to the id the same entity has after its world was reloaded.
using EntityRemap = std::unordered_map<EntityID, EntityID>;

inline void RemapEntity(const EntityRemap& remap, EntityID& id) {
    const auto it = remap.find(id);
    if (it != remap.end()) id = it->second;
}

class EditorCommand {
public:
    virtual ~EditorCommand() = default;
    virtual void Execute() = 0;
    virtual void Undo() = 0;
    virtual std::string GetName() const = 0;
    // Follows its entities to their new ids (a play session reloads the edited world).
    virtual void RemapEntities(const EntityRemap&) {}
};

}  // namespace zorv::editor
