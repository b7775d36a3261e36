/*
 * Acts on the selection through the current edit history, and keeps copied trees as JSON text so
 * they outlive the entities they came from. Each operation refuses to run during play. Copy, Cut,
 * Duplicate and Delete first reduce the selection to its topmost entities, so a subtree is handled
 * once through its root. Copy and Cut fill the stored entries that Paste reads, while Duplicate
 * and Delete leave those entries alone. Paste and Duplicate end by selecting what they created,
 * Cut and Delete by clearing the selection.
 */
#include "editor/shell/scene/EntityClipboard.h"

#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/scene/EntityDuplication.h"
#include "editor/shell/scene/PlayInEditorState.h"
#include "editor/shell/commands/SceneEditScope.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/commands/CompositeCommand.h"
#include "editor/shell/commands/DestroyEntityCommand.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/scene/EntityCountMessage.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/commands/PasteEntitiesCommand.h"
#include "editor/shell/scene/SceneDocuments.h"
#include "editor/shell/scene/SceneEditing.h"
#include "world/EntityJson.h"
#include "world/EntitySnapshot.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

// Each tree is paired with the parent its root has at this moment. A root whose snapshot is null
// gives no entry, so the result can be shorter than `roots`.
std::vector<ClipboardEntry> EntriesOf(core::World& world, const std::vector<EntityID>& roots) {
    std::vector<ClipboardEntry> entries;
    for (EntityID root : roots) {
        const nlohmann::json tree = core::SnapshotSubtree(world, root);
        if (tree.is_null()) continue;
        entries.push_back(ClipboardEntry{core::DumpDocument(tree, -1), world.GetParent(root)});
    }
    return entries;
}

// Only builds the commands; Cut and Delete hand the composite to the history, which makes several
// trees one step. The roots must not lie under one another, or a tree would be named for
// destruction twice.
std::unique_ptr<CompositeCommand> DestroyAll(core::World& world, const std::vector<EntityID>& roots, const char* one,
                                             const char* many) {
    auto composite = std::make_unique<CompositeCommand>(roots.size() == 1 ? one : many);
    for (EntityID root : roots) composite->Add(std::make_unique<DestroyEntityCommand>(world, root));
    return composite;
}

}  // namespace

// Walks up from each selected entity until it meets a selected one. With A and its grandchild C
// selected but not the B between them, C's walk passes B and reaches A, so only A is returned.
std::vector<EntityID> EntityClipboard::CollectSelectedRoots(core::World& world) const {
    std::vector<EntityID> roots;
    for (EntityID e : m_context.Editing().selection.Selected()) {
        // The selection holds plain ids and can still name an entity that has died since it was
        // picked.
        if (!world.IsAlive(e) || !world.HasComponent<Transform>(e)) continue;
        bool underSelected = false;
        // The bound guards against a parent cycle in a damaged world.
        EntityID up = world.GetParent(e);
        for (uint32_t depth = 0; up.IsValid() && depth < 4096 && !underSelected; ++depth) {
            underSelected = m_context.Editing().selection.IsSelected(up);
            up = world.GetParent(up);
        }
        if (!underSelected) roots.push_back(e);
    }
    return roots;
}

void EntityClipboard::Copy(core::World& world) {
    // The played world is thrown away at Stop: it is no place to edit the scene.
    if (m_context.Play().IsPlaying()) return;
    const std::vector<EntityID> roots = CollectSelectedRoots(world);
    // Returning before the entries are touched keeps the earlier copy when nothing is selected.
    if (roots.empty()) return m_context.Toasts().SetStatusMessage("Nothing to copy: select an entity first");
    m_entries = EntriesOf(world, roots);
    m_pasteCounter = 0;
    m_fromCut = false;
    m_context.Toasts().SetStatusMessage(DescribeEntityCount(roots.size(), "copied"));
}

void EntityClipboard::Cut(core::World& world) {
    if (m_context.Play().IsPlaying()) return;
    const std::vector<EntityID> roots = CollectSelectedRoots(world);
    if (roots.empty()) return m_context.Toasts().SetStatusMessage("Nothing to cut: select an entity first");
    // Copy has to run while the entities still exist. It also resets m_fromCut, so the flag can
    // only be set after it.
    Copy(world);
    m_fromCut = true;
    m_context.Edits().Execute(DestroyAll(world, roots, "Cut Entity", "Cut Entities"));
    // The destroyed entities would otherwise stay in the selection as dead ids.
    m_context.Editing().selection.Clear();
    m_context.Toasts().SetStatusMessage(DescribeEntityCount(roots.size(), "cut"));
}

// The entries are kept, so the same copy can be pasted repeatedly: after a copy the offsets run 1,
// 2, 3 metres, after a cut 0, 1, 2.
void EntityClipboard::Paste(core::World& world) {
    if (m_context.Play().IsPlaying()) return;
    if (m_entries.empty()) return m_context.Toasts().SetStatusMessage("Nothing to paste: cut or copy an entity first");
    // A first paste after a cut lands where the entities were; every other one a metre further on X and Z.
    const float k = static_cast<float>(m_pasteCounter + (m_fromCut ? 0u : 1u));
    ++m_pasteCounter;
    auto command = std::make_unique<PasteEntitiesCommand>(world, m_entries, glm::vec3(k, 0.0f, k));
    // Ownership moves into the history on the next line. Reading Created() through this reference
    // relies on the history still holding the command after Execute.
    PasteEntitiesCommand& paste = *command;
    m_context.Edits().Execute(std::move(command));
    SelectPasted(paste.Created(), "pasted");
}

void EntityClipboard::Duplicate(core::World& world) {
    if (m_context.Play().IsPlaying()) return;
    const std::vector<EntityID> roots = CollectSelectedRoots(world);
    if (roots.empty()) return m_context.Toasts().SetStatusMessage("Nothing to duplicate: select an entity first");
    // The clipboard stays as it is; each copy is a sibling in its original's place.
    std::vector<EntityID> copies;
    {
        // The inner block closes the scope, and with it the recorded step, before the selection
        // changes.
        SceneEditScope scope(world, m_context.Edits(), "Duplicate");
        for (EntityID root : roots) {
            const EntityID copy = DuplicateEntity(world, root);
            // Generation 0 marks the null id that a dead root gives.
            if (copy.generation == 0) continue;
            scope.RecordCreated(copy);
            copies.push_back(copy);
        }
    }
    SelectPasted(copies, "duplicated");
}

// Select replaces the old selection with the first entity and Toggle adds the others, the last one
// added becoming primary. Without the IsSelected check a repeated id would be toggled off again.
void EntityClipboard::SelectPasted(const std::vector<EntityID>& created, std::string_view verb) {
    if (created.empty()) return m_context.Toasts().SetStatusMessage("Paste failed (see the log)");
    m_context.Editing().selection.Select(created.front());
    for (size_t i = 1; i < created.size(); ++i) {
        if (!m_context.Editing().selection.IsSelected(created[i])) m_context.Editing().selection.Toggle(created[i]);
    }
    m_context.Toasts().SetStatusMessage(DescribeEntityCount(created.size(), verb));
}

// An empty selection ends without a message here, unlike in Cut.
void EntityClipboard::Delete(core::World& world) {
    if (m_context.Play().IsPlaying()) return;
    const std::vector<EntityID> roots = CollectSelectedRoots(world);
    if (roots.empty()) return;
    m_context.Edits().Execute(DestroyAll(world, roots, "Delete Entity", "Delete Entities"));
    m_context.Editing().selection.Clear();
    m_context.Toasts().SetStatusMessage(DescribeEntityCount(roots.size(), "deleted"));
}

}  // namespace zorv::editor
