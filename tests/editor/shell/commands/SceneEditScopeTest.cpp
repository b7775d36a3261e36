// Scene edit scopes: only entities whose state changed are kept, creation and
// destruction of whole trees replay both ways (under new ids when needed), and
// a scope commits at most once. Also the copy of one entity tree.

#include <gtest/gtest.h>

#include <string>

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/scene/EntityDuplication.h"
#include "editor/shell/commands/SceneEditScope.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Drives edits of a world through scene edit scopes and checks what lands in the undo history.
// Entities are recorded before they change or go, or once they are created, and the scope turns
// that into at most one entry, on Commit or when its block ends. Undo and redo are then checked
// against the live world, by name where an entity may have come back under another id. The last
// test copies a tree directly, with no scope or history.
class SceneEdit : public ::testing::Test {
protected:
    // Works on the world directly, so a scope knows of the entity only if the test records it. The
    // default parent is an invalid id, which leaves the entity without a parent.
    EntityID Make(const char* name, glm::vec3 position = {}, EntityID parent = {}) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = position;
        world.AddComponent(e, t);
        NameComponent n;
        core::CopyText(n.name, name);
        world.AddComponent(e, n);
        if (parent.IsValid()) world.SetParent(e, parent);
        return e;
    }
    // Live entities by name.
    std::vector<EntityID> Named(std::string_view name) {
        std::vector<EntityID> found;
        // A slot need not hold a live entity, so validity and liveness are tested before its
        // components, and the name component before its text.
        for (uint32_t i = 0; i < world.GetSlotCount(); ++i) {
            const EntityID e = world.GetEntity(i);
            if (e.IsValid() && world.IsAlive(e) && world.HasComponent<NameComponent>(e) &&
                core::TextOf(world.GetComponent<NameComponent>(e).name) == name)
                found.push_back(e);
        }
        return found;
    }
    core::World world;
    CommandHistory history;
};

TEST_F(SceneEdit, CreatedTreeUndoesInOneStepAndRedoesUnderNewIdsWithItsParentLinks) {
    EntityID root, child;
    {
        SceneEditScope scope(world, history, "Place Tree");
        root = Make("Root", {1.0f, 2.0f, 3.0f});
        child = Make("Leaf", {0.0f, 1.0f, 0.0f}, root);
        // Commit is not called here: the end of the block pushes the entry counted below, so the
        // tree has to be complete by then.
        scope.RecordCreated(root);  // the child comes with it
    }
    ASSERT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.GetUndoNames().front(), "Place Tree");
    history.Undo();
    EXPECT_FALSE(world.IsAlive(root));
    EXPECT_FALSE(world.IsAlive(child)) << "the whole hierarchy goes";
    history.Redo();
    ASSERT_EQ(Named("Root").size(), 1u);
    ASSERT_EQ(Named("Leaf").size(), 1u);
    // The ids in root and child date from before the undo, so the recreated pair is looked up by
    // name; the size checks above make index 0 valid.
    const EntityID newRoot = Named("Root")[0], newLeaf = Named("Leaf")[0];
    EXPECT_EQ(world.GetParent(newLeaf), newRoot) << "the parent reference follows the recreated root";
    EXPECT_EQ(world.GetComponent<Transform>(newRoot).position, glm::vec3(1.0f, 2.0f, 3.0f));
    // The recreated ids are kept: the next undo and redo find them.
    history.Undo();
    EXPECT_TRUE(Named("Root").empty());
    EXPECT_TRUE(Named("Leaf").empty());
    history.Redo();
    EXPECT_EQ(Named("Leaf").size(), 1u);
}

TEST_F(SceneEdit, OnlyRealChangesAreRecordedAndCommitRunsOnce) {
    const EntityID kept = Make("Kept"), moved = Make("Moved");
    {
        SceneEditScope scope(world, history, "Nothing");
        scope.RecordBefore(kept);
        scope.RecordBefore(EntityID{77, 3});  // dead: ignored
        EXPECT_FALSE(scope.Commit()) << "an untouched entity pushes nothing";
    }
    EXPECT_EQ(history.UndoCount(), 0u);
    {
        SceneEditScope scope(world, history, "Move");
        scope.RecordBefore(kept);
        scope.RecordBefore(moved);
        scope.RecordBefore(moved);  // one entry per entity: the first state stays
        // The change has to follow RecordBefore, which takes the state undo returns to: (0, 0, 0)
        // here, against (5, 0, 0) at commit. The other entity, kept, is the same both times.
        world.GetComponent<Transform>(moved).position = {5.0f, 0.0f, 0.0f};
        EXPECT_TRUE(scope.Commit());
        EXPECT_FALSE(scope.Commit());
    }
    ASSERT_EQ(history.UndoCount(), 1u) << "closing a committed scope pushes nothing more";
    history.Undo();
    EXPECT_EQ(world.GetComponent<Transform>(moved).position, glm::vec3(0.0f));
    history.Redo();
    EXPECT_EQ(world.GetComponent<Transform>(moved).position, glm::vec3(5.0f, 0.0f, 0.0f));
    {
        // Created and destroyed again inside the scope: no change, no entry.
        SceneEditScope scope(world, history, "Gone");
        const EntityID brief = Make("Brief");
        scope.RecordCreated(brief);
        scope.RecordDestroyed(brief);
        world.DestroyEntity(brief);
    }
    // The one entry is still "Move": its undo was followed by a redo, which put it back on the
    // undo side.
    EXPECT_EQ(history.UndoCount(), 1u);
}

TEST_F(SceneEdit, DestroyedTreesComeBackOnUndoIncludingOnesDestroyedBehindTheScope) {
    const EntityID parent = Make("Parent", {2.0f, 0.0f, 0.0f});
    Make("Child", {}, parent);
    const EntityID stray = Make("Stray");
    {
        SceneEditScope scope(world, history, "Delete");
        // Recorded while the tree still exists to be read. The child is never recorded itself; it
        // comes back below because its parent's record covers the whole tree.
        scope.RecordDestroyed(parent);
        scope.RecordBefore(stray);
        world.DestroyEntityRecursive(parent);
        world.DestroyEntity(stray);  // not announced as destroyed
    }
    ASSERT_EQ(history.UndoCount(), 1u);
    history.Undo();
    ASSERT_EQ(Named("Parent").size(), 1u);
    ASSERT_EQ(Named("Child").size(), 1u);
    EXPECT_EQ(Named("Stray").size(), 1u);
    EXPECT_EQ(world.GetParent(Named("Child")[0]), Named("Parent")[0]);
    history.Redo();
    EXPECT_TRUE(Named("Parent").empty());
    EXPECT_TRUE(Named("Child").empty());
    EXPECT_TRUE(Named("Stray").empty());
}

TEST_F(SceneEdit, DuplicateEntityCopiesTheTreeBesideItAndHandlesDeadAndBareEntities) {
    const EntityID holder = Make("Holder");
    const EntityID arm = Make("Arm", {1.0f, 0.0f, 0.0f}, holder);
    Make("Hand", {}, arm);
    const EntityID copy = DuplicateEntity(world, arm);
    ASSERT_TRUE(world.IsAlive(copy));
    EXPECT_NE(copy, arm);
    EXPECT_EQ(world.GetParent(copy), holder) << "a sibling of the original";
    ASSERT_EQ(world.GetChildren(copy).size(), 1u);
    EXPECT_EQ(core::TextOf(world.GetComponent<NameComponent>(world.GetChildren(copy)[0]).name), "Hand");
    EXPECT_EQ(Named("Hand").size(), 2u);

    // Five entities are alive here: holder, arm, its hand and the two copies. Making and
    // destroying gone leaves five again, so a different count below could only come from the
    // refused copy.
    const uint32_t before = world.GetEntityCount();
    const EntityID gone = Make("Gone");
    world.DestroyEntity(gone);
    EXPECT_EQ(DuplicateEntity(world, gone), EntityID{});
    EXPECT_EQ(world.GetEntityCount(), before) << "nothing made for a dead entity";

    const EntityID bare = world.CreateEntity();
    world.AddComponent(bare, NameComponent{});
    const EntityID empty = DuplicateEntity(world, bare);
    ASSERT_TRUE(world.IsAlive(empty));
    EXPECT_NE(empty, bare);
    EXPECT_FALSE(world.HasComponent<NameComponent>(empty)) << "a new empty entity";
}

}  // namespace
}  // namespace zorv::editor
