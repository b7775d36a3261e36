/*
 * Swaps two entity trees in the world, using a stored text for whichever one is absent. The
 * constructor snapshots the tree already present; after that, Undo and Execute call the same Swap
 * with the two texts exchanged.
 */
#include "editor/shell/commands/EntityTreeCommand.h"

#include <nlohmann/json.hpp>

#include "editor/shell/commands/ReparentEntityCommand.h"
#include "world/DocumentFiles.h"
#include "world/EntityJson.h"
#include "world/EntitySnapshot.h"
#include "world/World.h"

namespace zorv::editor {

std::string EntityTreeText(core::World& world, EntityID root) {
    const nlohmann::json tree = core::SnapshotSubtree(world, root);
    return tree.is_null() ? std::string() : core::DumpDocument(tree, -1);
}

EntityTreeCommand::EntityTreeCommand(core::World& world, std::string name, std::string beforeTree, EntityID parent,
                                     EntityID after)
    : m_world(world),
      m_name(std::move(name)),
      m_before(std::move(beforeTree)),
      m_after(EntityTreeText(world, after)),
      m_parent(parent),
      m_current(after) {}

void EntityTreeCommand::Swap(std::string& leaving, const std::string& arriving) {
    if (m_world.IsAlive(m_current)) {
        // The text is refreshed before the tree is destroyed, so changes made since the last swap
        // return with it. `leaving` and `arriving` must be different strings, or this would
        // overwrite the tree about to be built.
        leaving = EntityTreeText(m_world, m_current);
        m_world.DestroyEntityRecursive(m_current);
    }
    m_current = EntityID{};
    // Empty text means there was no tree on that side, so m_current stays null.
    if (arriving.empty()) return;
    const nlohmann::json document = core::ParseSceneFragment(arriving);
    if (document.is_discarded()) return;
    m_current = core::InstantiateEntities(m_world, document);
    LinkToParent(m_world, m_current, m_parent);
}

void EntityTreeCommand::Execute() { Swap(m_before, m_after); }

void EntityTreeCommand::Undo() { Swap(m_after, m_before); }

}  // namespace zorv::editor
