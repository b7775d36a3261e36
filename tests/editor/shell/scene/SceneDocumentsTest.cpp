// The scene document's recent-scenes list, the unsaved-changes prompt's
// request, answer and waiting action, and what a new scene clears.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/scene/SceneDocuments.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::editor {
namespace {

// Exercises SceneDocuments as a list helper, as a prompt handshake and as the owner of scene
// replacement. AddRecentScene works in place on a list the caller passes in, so it is tested
// without a document. The prompt stores an action and a path, raises a request that can be taken
// once, and then waits for an answer that can also be taken once; the stored action outlives both.
// NewScene changes the world it is given and reaches the selection through the host, which has to
// be set beforehand.
TEST(SceneDocuments, RecentScenesPutTheNewestFirstWithoutRepeatsAndKeepTen) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::string added;
        std::vector<std::string> after;
    };
    std::vector<std::string> ten, tenAfter;
    for (int i = 0; i < 10; ++i) ten.push_back("s" + std::to_string(i));
    // Expected result for a full list: "new" takes the front, s0 to s8 move down by one and s9,
    // the last entry, falls off.
    tenAfter = {"new"};
    tenAfter.insert(tenAfter.end(), ten.begin(), ten.end() - 1);
    const Case cases[] = {
        {"empty", {}, "a", {"a"}},
        {"new one first", {"a", "b"}, "c", {"c", "a", "b"}},
        {"a repeat moves to the front", {"a", "b", "c"}, "c", {"c", "a", "b"}},
        {"the oldest of ten drops", ten, "new", tenAfter},
        {"a repeat in a full list drops none", ten, "s9", {"s9", "s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8"}},
        {"another letter case is another scene", {"Maps/a.json"}, "maps/A.json", {"maps/A.json", "Maps/a.json"}},
        {"another slash is another scene", {"Maps/a.json"}, "Maps\\a.json", {"Maps\\a.json", "Maps/a.json"}},
        {"an empty path is kept like any other", {"a"}, "", {"", "a"}},
    };
    for (const Case& c : cases) {
        // The list is edited in place, so each case works on a copy and the table stays constant.
        std::vector<std::string> list = c.before;
        SceneDocuments::AddRecentScene(list, c.added);
        EXPECT_EQ(list, c.after) << c.what;
    }
}

TEST(SceneDocuments, ThePromptOpensOnceAndItsAnswerClosesItAndIsTakenOnce) {
    SceneDocuments documents;
    EXPECT_FALSE(documents.TakePromptRequest());
    // Set before any prompt exists, this Cancel is a stale answer; opening the prompt has to reset
    // it to None, or the new question would be answered before it is shown.
    documents.SetPromptAnswer(UnsavedChangesAnswer::Cancel);
    documents.PromptUnsavedChanges(PendingSceneAction::OpenScene, "b.scene");
    EXPECT_EQ(documents.Pending(), PendingSceneAction::OpenScene);
    EXPECT_EQ(documents.PendingPath(), "b.scene");
    EXPECT_EQ(documents.PromptAnswer(), UnsavedChangesAnswer::None) << "an old answer does not answer a new prompt";
    EXPECT_TRUE(documents.IsPromptOpen());
    EXPECT_TRUE(documents.TakePromptRequest());
    EXPECT_FALSE(documents.TakePromptRequest());
    documents.SetPromptAnswer(UnsavedChangesAnswer::DontSave);
    // Setting an answer leaves the prompt open. Taking it is what closes the prompt and resets the
    // answer, so a second take returns None.
    EXPECT_TRUE(documents.IsPromptOpen());
    EXPECT_EQ(documents.TakePromptAnswer(), UnsavedChangesAnswer::DontSave);
    EXPECT_FALSE(documents.IsPromptOpen());
    EXPECT_EQ(documents.TakePromptAnswer(), UnsavedChangesAnswer::None);
    EXPECT_EQ(documents.Pending(), PendingSceneAction::OpenScene) << "the waiting action is run by its owner";
}

// Entities without a Transform are never part of a scene file; whoever made
// them still holds them after the scene is replaced. The selection goes with the scene.
TEST(SceneDocuments, ANewSceneRemovesTheSceneEntitiesSettingsAndSelectionAndKeepsThoseWithoutATransform) {
    core::World world;
    const EntityID placed = world.CreateEntity();
    world.AddComponent(placed, Transform{});
    const EntityID child = world.CreateEntity();
    world.AddComponent(child, Transform{});
    world.SetParent(child, placed);
    const EntityID kept = world.CreateEntity();
    world.AddComponent(kept, NameComponent{});
    WorldSettings changed;
    changed.overrideGravity = true;
    changed.gravity = {0.0f, -2.0f, 0.0f};
    world.SetResource(changed);

    EntitySelection selection;
    selection.Select(placed);
    // The host holds a plain pointer to the selection, which is declared before the documents
    // object and therefore outlives it.
    SceneDocumentHost host;
    host.selection = &selection;
    SceneDocuments documents;
    documents.SetHost(std::move(host));
    documents.NewScene(world);
    EXPECT_TRUE(selection.Selected().empty()) << "nothing selected is left of the old scene";
    EXPECT_FALSE(world.IsAlive(placed));
    EXPECT_FALSE(world.IsAlive(child));
    EXPECT_TRUE(world.IsAlive(kept));
    // Checked before the reads below, because GetOrAddResource could supply a default resource
    // itself and hide that NewScene had left none behind.
    ASSERT_TRUE(world.HasResource<WorldSettings>());
    EXPECT_FALSE(world.GetOrAddResource<WorldSettings>().overrideGravity);
    EXPECT_FLOAT_EQ(world.GetOrAddResource<WorldSettings>().gravity.y, -9.81f);
}

}  // namespace
}  // namespace zorv::editor
