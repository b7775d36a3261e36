#pragma once
// The editor's entity clipboard: copy, cut, paste, duplicate and delete of
// whole entity trees of the selection, each one undoable step in the history
// edits go to. Reaches the selection, history and status through the editor
// context; main thread only.

#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/shell/scene/ClipboardEntry.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class EditorContext;

class EntityClipboard {
public:
    explicit EntityClipboard(EditorContext& context) : m_context(context) {}
    EntityClipboard(const EntityClipboard&) = delete;
    EntityClipboard& operator=(const EntityClipboard&) = delete;

    // The selected entities with a transform that have no selected ancestor.
    std::vector<EntityID> CollectSelectedRoots(core::World& world) const;
    void Copy(core::World& world);
    void Cut(core::World& world);
    void Paste(core::World& world);
    void Duplicate(core::World& world);
    void Delete(core::World& world);
    // The copied roots in selection order.
    const std::vector<ClipboardEntry>& Entries() const { return m_entries; }

private:
    void SelectPasted(const std::vector<EntityID>& created, std::string_view verb);

    EditorContext& m_context;
    std::vector<ClipboardEntry> m_entries;
    uint32_t m_pasteCounter = 0;  // pastes since the last copy
    bool m_fromCut = false;
};

}  // namespace zorv::editor
