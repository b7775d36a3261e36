/*
 * Builds one entity tree per clipboard entry and remembers the roots, which Undo later destroys
 * with their descendants.
 */
#include "editor/shell/commands/PasteEntitiesCommand.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "world/DocumentFiles.h"
#include "world/EntitySnapshot.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

void PasteEntitiesCommand::Execute() {
    m_created.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const ClipboardEntry& entry = m_entries[i];
        const nlohmann::json document = core::ParseSceneFragment(entry.tree);
        const EntityID root = document.is_discarded() ? EntityID{} : core::InstantiateEntities(m_world, document);
        if (!root.IsValid() || !m_world.IsAlive(root)) {
            core::Log<"Editor">(LogLevel::Warning, "Paste entities: clipboard entry {} is not an entity tree; skipped", i);
            // A bad entry does not stop the paste, so m_created can be shorter than m_entries:
            // with the second of three unreadable, it holds the roots of the first and third.
            continue;
        }
        if (m_world.HasComponent<Transform>(root)) m_world.GetComponent<Transform>(root).position += m_offset;
        if (entry.parent.IsValid() && m_world.IsAlive(entry.parent)) m_world.SetParent(root, entry.parent);
        m_created.push_back(root);
    }
}

void PasteEntitiesCommand::Undo() {
    for (EntityID root : m_created) {
        // A root may already be gone, for instance when it was moved under another pasted root
        // destroyed earlier in this loop.
        if (m_world.IsAlive(root)) m_world.DestroyEntityRecursive(root);
    }
    m_created.clear();
}

}  // namespace zorv::editor
