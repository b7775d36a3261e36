// The World Outliner's rows and row edits: the icon of each kind of row,
// Group and Ungroup, Move to Layer, reparenting by drag and drop (never into
// the entity's own subtree), hide and lock, the prefab items, and undo for
// each edit that is a step of the history.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/commands/EditRequestQueue.h"
#include "editor/shell/scene/EditorLayers.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/windows/WorldOutliner.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "ui/Icons.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using ui::IconId;
namespace fs = std::filesystem;

class Outliner : public ::testing::Test {
protected:
    // Gives the entity a Transform and a name, and a mesh only on request. Several tests depend on
    // the difference: without a mesh there is nothing to hide. A name too long for the component's
    // field is cut by snprintf and still terminated.
    EntityID Make(const char* name, bool mesh = false) {
        const EntityID e = world.CreateEntity();
        world.AddComponent(e, Transform{});
        NameComponent n;
        std::snprintf(n.name, sizeof(n.name), "%s", name);
        world.AddComponent(e, n);
        if (mesh) world.AddComponent(e, MeshComponent{});
        return e;
    }
    // Reads a missing component as layer 0, so a test that cares whether the component is there
    // has to ask HasComponent as well.
    uint32_t Layer(EntityID e) { return world.HasComponent<LayerComponent>(e) ? world.GetComponent<LayerComponent>(e).layer : 0; }
    // The newest step is first in the list of names. The count is checked before, because front()
    // on an empty list is undefined.
    std::string LastStep() const { return history.UndoCount() ? history.GetUndoNames().front() : std::string(); }

    core::World world;
    EntitySelection selection;
    CommandHistory history;
    EditRequestQueue requests;
    EditorLayers layers;
    // Built from the members above, so it has to stay declared after them: members are initialised
    // in the order of their declaration.
    WorldOutliner::Context context{world, selection, history, requests, &layers};
    WorldOutliner outliner;
};

// Where an entity is of several kinds, the cases fix which one wins: a light before a mesh, a
// camera before a sound, a sound before a mesh. Only an entity with none of these is shown by its
// place in the tree, as a folder with children or a file without. Being hidden changes the colour
// and leaves the icon alone.
TEST_F(Outliner, EachKindOfRowGetsItsIconAndAHiddenRowIsDimmed) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can capture nothing and get the
        // world and the entity as arguments.
        void (*setUp)(core::World&, EntityID);
        IconId icon;
        ui::Color color;
    };
    const ui::Color dim{0.5f, 0.5f, 0.5f, 0.4f};
    const Case cases[] = {
        {"directional light", [](core::World& w, EntityID e) { w.AddComponent(e, DirectionalLightComponent{}); }, IconId::Lightbulb,
         {1.0f, 0.9f, 0.3f, 1.0f}},
        {"point light", [](core::World& w, EntityID e) { w.AddComponent(e, PointLightComponent{}); }, IconId::Lightbulb,
         {1.0f, 0.9f, 0.3f, 1.0f}},
        {"spot light", [](core::World& w, EntityID e) { w.AddComponent(e, SpotLightComponent{}); }, IconId::Lightbulb,
         {1.0f, 0.9f, 0.3f, 1.0f}},
        {"area light over a mesh",
         [](core::World& w, EntityID e) {
             w.AddComponent(e, AreaLightComponent{});
             w.AddComponent(e, MeshComponent{});
         },
         IconId::Lightbulb, {1.0f, 0.9f, 0.3f, 1.0f}},
        {"camera over a sound",
         [](core::World& w, EntityID e) {
             w.AddComponent(e, CameraComponent{});
             w.AddComponent(e, AudioSourceComponent{});
         },
         IconId::Camera, {0.75f, 0.6f, 1.0f, 1.0f}},
        {"sound over a mesh",
         [](core::World& w, EntityID e) {
             w.AddComponent(e, AudioSourceComponent{});
             w.AddComponent(e, MeshComponent{});
         },
         IconId::Audio, {0.4f, 0.8f, 1.0f, 1.0f}},
        {"mesh", [](core::World& w, EntityID e) { w.AddComponent(e, MeshComponent{}); }, IconId::Grid, {0.5f, 0.85f, 0.5f, 1.0f}},
        {"hidden mesh", [](core::World& w, EntityID e) { w.AddComponent(e, MeshComponent{0, 0, false, true}); }, IconId::Grid, dim},
        {"hidden light", [](core::World& w, EntityID e) {
             // The hidden state sits in the mesh component. A light is dimmed through the mesh
             // beside it, although its icon comes from the light.
             w.AddComponent(e, PointLightComponent{});
             w.AddComponent(e, MeshComponent{0, 0, false, true});
         },
         IconId::Lightbulb, dim},
        {"leaf", [](core::World&, EntityID) {}, IconId::File, {0.7f, 0.7f, 0.7f, 1.0f}},
        {"branch",
         [](core::World& w, EntityID e) {
             // The child is made inside the set-up, because having a child is all that separates
             // this case from the leaf above.
             const EntityID child = w.CreateEntity();
             w.AddComponent(child, Transform{});
             ASSERT_TRUE(w.SetParent(child, e));
         },
         IconId::Folder, {0.9f, 0.75f, 0.3f, 1.0f}},
    };
    for (const Case& c : cases) {
        // The entities of earlier cases stay in the world. That does no harm, as IconFor is asked
        // about one entity at a time.
        const EntityID e = Make(c.what);
        c.setUp(world, e);
        const WorldOutliner::RowIcon row = WorldOutliner::IconFor(world, e);
        EXPECT_EQ(row.icon, static_cast<uint8_t>(c.icon)) << c.what;
        EXPECT_FLOAT_EQ(row.color.r, c.color.r) << c.what;
        EXPECT_FLOAT_EQ(row.color.g, c.color.g) << c.what;
        EXPECT_FLOAT_EQ(row.color.b, c.color.b) << c.what;
        EXPECT_FLOAT_EQ(row.color.a, c.color.a) << c.what;
    }
    // The numbers the row icons have in the icon set.
    EXPECT_EQ(static_cast<int>(IconId::Lightbulb), 57);
    EXPECT_EQ(static_cast<int>(IconId::Camera), 58);
    EXPECT_EQ(static_cast<int>(IconId::Audio), 59);
    EXPECT_EQ(static_cast<int>(IconId::Grid), 40);
    EXPECT_EQ(static_cast<int>(IconId::File), 3);
    EXPECT_EQ(static_cast<int>(IconId::Folder), 1);
}

TEST_F(Outliner, GroupAndUngroupAreStepsThatUndoAndRedo) {
    // A starts under a parent and B at the top level, so the undo of the grouping has to restore a
    // different place for each of them.
    const EntityID parent = Make("Parent");
    const EntityID a = Make("A", true);
    const EntityID b = Make("B");
    ASSERT_TRUE(world.SetParent(a, parent));

    selection.Select(a);
    EXPECT_FALSE(outliner.GroupSelection(context).IsValid()) << "one entity is not a group";
    EXPECT_EQ(history.UndoCount(), 0u);

    test::CapturedLog log;
    // Select replaces the selection, while Toggle adds B to it; the group is made of both.
    selection.Toggle(b);
    const EntityID group = outliner.GroupSelection(context);
    ASSERT_TRUE(group.IsValid());
    EXPECT_TRUE(log.Has("Grouped 2 entities"));
    EXPECT_STREQ(world.GetComponent<NameComponent>(group).name, "Group");
    EXPECT_EQ(world.GetComponent<Transform>(group).position, glm::vec3(0.0f));
    EXPECT_EQ(world.GetParent(a), group);
    EXPECT_EQ(world.GetParent(b), group);
    // The group is placed at the top level, even though A comes from under another parent.
    EXPECT_FALSE(world.GetParent(group).IsValid());
    EXPECT_EQ(selection.Primary(), group);
    EXPECT_EQ(LastStep(), "Group Selection");

    history.Undo();
    EXPECT_FALSE(world.IsAlive(group));
    EXPECT_EQ(world.GetParent(a), parent) << "back under the parent it had";
    EXPECT_FALSE(world.GetParent(b).IsValid());
    history.Redo();
    // Undo destroyed the group and redo makes a new one, so the old id is not used again. The new
    // group is found as A's parent, and both members must be under the same one.
    const EntityID again = world.GetParent(a);
    ASSERT_TRUE(world.IsAlive(again));
    EXPECT_STREQ(world.GetComponent<NameComponent>(again).name, "Group");
    EXPECT_EQ(world.GetParent(b), again);

    // Ungroup takes a single entity out of its group to the top level; it does not dissolve the
    // group.
    EXPECT_TRUE(outliner.Ungroup(context, b));
    EXPECT_TRUE(log.Has("Ungrouped entity " + std::to_string(b.index)));
    EXPECT_FALSE(world.GetParent(b).IsValid());
    EXPECT_EQ(LastStep(), "Ungroup");
    EXPECT_FALSE(outliner.Ungroup(context, b)) << "a top-level entity has no group to leave";
    // This undo must take back the ungrouping that worked. Had the refused call left a step, the
    // undo would use that one up and B would stay at the top level.
    history.Undo();
    EXPECT_EQ(world.GetParent(b), again);
    history.Redo();
    EXPECT_FALSE(world.GetParent(b).IsValid());
}

TEST_F(Outliner, MoveToLayerTakesTheSelectionAndTheRowAndUndoesAsOneStep) {
    const EntityID a = Make("A");
    const EntityID b = Make("B");
    const EntityID c = Make("C");
    // A has no layer component, B is on layer 5 and C on the target layer already. A and C are
    // selected and B is the row acted on, so three entities are considered and two change.
    world.AddComponent(b, LayerComponent{5});
    world.AddComponent(c, LayerComponent{3});
    selection.Select(a);
    selection.Toggle(c);
    EXPECT_EQ(outliner.MoveToLayer(context, b, 3), 2u) << "C is on layer 3 already";
    EXPECT_EQ(Layer(a), 3u);
    EXPECT_EQ(Layer(b), 3u);
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(LastStep(), "Move to Layer");
    history.Undo();
    EXPECT_EQ(Layer(a), 0u);
    // The undo removes the component that the move added. Writing 0 into it would read the same
    // through Layer, which is why the component itself is checked.
    EXPECT_FALSE(world.HasComponent<LayerComponent>(a)) << "an entity without a layer is on layer 0";
    EXPECT_EQ(Layer(b), 5u);
    EXPECT_EQ(Layer(c), 3u);
    history.Redo();
    EXPECT_EQ(Layer(a), 3u);
    EXPECT_EQ(Layer(b), 3u);
    // Valid layers run from 0 to kCount - 1, so kCount is the first one refused. Zero entities
    // moved also means no step, and the count stays at the one redone above.
    EXPECT_EQ(outliner.MoveToLayer(context, b, EditorLayers::kCount), 0u) << "past the layer table";
    EXPECT_EQ(history.UndoCount(), 1u);
}

TEST_F(Outliner, ReparentRefusesWhatWouldBreakTheTreeAndUndoesWhatItDid) {
    const EntityID root = Make("Root");
    const EntityID child = Make("Child");
    const EntityID grandchild = Make("Grandchild");
    const EntityID other = Make("Other");
    const EntityID dead = Make("Dead");
    ASSERT_TRUE(world.SetParent(child, root));
    ASSERT_TRUE(world.SetParent(grandchild, child));
    // `dead` keeps its old value after this and stands for an id that outlived its entity, as a
    // drag or a command can hold one.
    world.DestroyEntity(dead);

    test::CapturedLog log;
    struct Case {
        const char* what;
        EntityID dropped, target;
    };
    // With Root under Grandchild, Root would be its own ancestor and a walk up the parents would
    // never end. The drop onto the current parent is harmless but changes nothing, so it is
    // refused too and leaves no empty step.
    const Case refused[] = {{"onto itself", root, root},
                            {"onto its child", root, child},
                            {"onto its grandchild", root, grandchild},
                            {"onto its current parent", grandchild, child},
                            {"a dead entity", dead, other},
                            {"onto a dead entity", other, dead}};
    for (const Case& c : refused) {
        EXPECT_FALSE(outliner.Reparent(context, c.dropped, c.target)) << c.what;
    }
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_EQ(world.GetParent(child), root);
    EXPECT_EQ(world.GetParent(grandchild), child);
    EXPECT_FALSE(world.GetParent(root).IsValid());
    // The descendant case tells the user why nothing moved, with the numbers of both entities.
    EXPECT_TRUE(log.Has("Reparent Entity: entity " + std::to_string(root.index) + " not moved under " +
                        std::to_string(grandchild.index) + ": that is one of its descendants"));

    ASSERT_TRUE(outliner.Reparent(context, child, other));
    EXPECT_TRUE(log.Has("Reparented entity " + std::to_string(child.index) + " under " + std::to_string(other.index)));
    EXPECT_EQ(world.GetParent(child), other);
    EXPECT_EQ(world.GetParent(grandchild), child) << "the subtree comes along";
    EXPECT_EQ(LastStep(), "Reparent Entity");
    // A former ancestor may now go under it.
    ASSERT_TRUE(outliner.Reparent(context, root, grandchild));
    // Steps must be undone newest first here. Root has to leave Grandchild before Child can return
    // under Root; the other way round the tree would close into a ring.
    history.Undo();
    EXPECT_FALSE(world.GetParent(root).IsValid());
    history.Undo();
    EXPECT_EQ(world.GetParent(child), root);
    history.Redo();
    EXPECT_EQ(world.GetParent(child), other);
}

TEST_F(Outliner, HideAndShowAreUndoableAndLockIsNot) {
    const EntityID crate = Make("Crate", true);
    const EntityID empty = Make("Empty");
    EXPECT_FALSE(outliner.ToggleVisible(context, empty)) << "nothing to hide without a mesh";
    // The step is named after what the toggle did, so the same call records "Hide Entity" first
    // and "Show Entity" the next time.
    ASSERT_TRUE(outliner.ToggleVisible(context, crate));
    EXPECT_FALSE(world.GetComponent<MeshComponent>(crate).visible);
    EXPECT_EQ(LastStep(), "Hide Entity");
    ASSERT_TRUE(outliner.ToggleVisible(context, crate));
    EXPECT_EQ(LastStep(), "Show Entity");
    // This takes back the showing, so the crate is hidden again; the next undo takes back the
    // hiding.
    history.Undo();
    EXPECT_FALSE(world.GetComponent<MeshComponent>(crate).visible);
    history.Undo();
    EXPECT_TRUE(world.GetComponent<MeshComponent>(crate).visible);

    // After the two undos the history has nothing to undo but two steps to redo. The change
    // counter is compared as well, since the count alone would not show every change to the
    // history.
    const uint64_t changes = history.ChangeCounter();
    outliner.ToggleLock(context, crate);
    EXPECT_TRUE(world.HasComponent<LockedComponent>(crate));
    // The lock is more than a mark on the row: a locked entity can no longer be picked.
    EXPECT_FALSE(layers.IsEntityPickable(world, crate));
    outliner.ToggleLock(context, crate);
    EXPECT_FALSE(world.HasComponent<LockedComponent>(crate));
    EXPECT_EQ(history.ChangeCounter(), changes);
    EXPECT_EQ(history.UndoCount(), 0u);
}

TEST_F(Outliner, PrefabItemsLinkRevertAndUnlinkAsSteps) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const fs::path folder = fs::temp_directory_path() / ("zorv_outliner_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "crate.prefab").string();
    const EntityID crate = Make("Props:Crate", true);
    const EntityID lid = Make("Lid");
    ASSERT_TRUE(world.SetParent(lid, crate));
    // The name after the colon is used: "Props:Crate" gives "Crate.prefab". "Trailing:" has
    // nothing after it, so the file is called after the fallback word "entity".
    EXPECT_EQ(WorldOutliner::DefaultPrefabName(world, crate), "Crate.prefab");
    EXPECT_EQ(WorldOutliner::DefaultPrefabName(world, lid), "Lid.prefab");
    EXPECT_EQ(WorldOutliner::DefaultPrefabName(world, Make("Trailing:")), "entity.prefab");

    // An empty path stands for a cancelled dialog and must leave the entity without a link.
    EXPECT_FALSE(outliner.SaveAsPrefab(context, crate, "")) << "a cancelled dialog";
    ASSERT_TRUE(outliner.SaveAsPrefab(context, crate, path));
    ASSERT_TRUE(world.HasComponent<PrefabComponent>(crate));
    EXPECT_EQ(std::string(world.GetComponent<PrefabComponent>(crate).path), path);
    EXPECT_EQ(LastStep(), "Save as Prefab");

    // An edited instance goes back to the file's state, and undo brings the edit back.
    world.GetComponent<Transform>(crate).scale = glm::vec3(3.0f);
    // Both edits are written straight into the components, past the history. To bring them back,
    // the revert step itself has to keep the state it replaces. The 4 also serves below to find
    // the restored entity.
    world.GetComponent<MeshComponent>(crate).meshID = 4;
    const EntityID reverted = outliner.RevertToPrefab(context, crate);
    ASSERT_TRUE(reverted.IsValid());
    // Reverting replaces the tree instead of overwriting it, so the old id is dead and callers
    // have to go on with the returned one. The selection is moved to the new entity for the same
    // reason.
    EXPECT_FALSE(world.IsAlive(crate));
    EXPECT_EQ(world.GetComponent<MeshComponent>(reverted).meshID, 0u);
    EXPECT_EQ(world.GetChildren(reverted).size(), 1u);
    EXPECT_EQ(selection.Primary(), reverted);
    EXPECT_EQ(LastStep(), "Revert to Prefab");
    history.Undo();
    EXPECT_FALSE(world.IsAlive(reverted));
    // The undo gives the tree back under new ids, so neither `crate` nor `reverted` can be used.
    // The entity is found by the mesh number 4 set before the revert; the prefab's own crate has
    // 0.
    EntityID restored;
    world.Each<MeshComponent>([&](EntityID e, MeshComponent& m) {
        if (m.meshID == 4) restored = e;
    });
    ASSERT_TRUE(restored.IsValid());
    EXPECT_EQ(world.GetChildren(restored).size(), 1u) << "the whole tree comes back";
    history.Redo();
    EXPECT_FALSE(world.IsAlive(restored));

    // A new instance is one step with its subtree.
    const uint32_t before = world.GetEntityCount();
    const EntityID copy = outliner.InstantiatePrefab(context, path);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(world.GetEntityCount(), before + 2);
    history.Undo();
    EXPECT_EQ(world.GetEntityCount(), before);
    history.Redo();
    EXPECT_EQ(world.GetEntityCount(), before + 2);
    // A file that does not exist gives an invalid id, which the caller has to check before using
    // it.
    EXPECT_FALSE(outliner.InstantiatePrefab(context, (folder / "none.prefab").string()).IsValid());

    EntityID instance;
    // The walk overwrites `instance` each time, so the last linked entity visited is kept. Any of
    // them will do, since unlinking only needs an entity with a link.
    world.Each<PrefabComponent>([&](EntityID e, PrefabComponent&) { instance = e; });
    ASSERT_TRUE(outliner.UnlinkPrefab(context, instance));
    EXPECT_FALSE(world.HasComponent<PrefabComponent>(instance));
    EXPECT_EQ(LastStep(), "Unlink from Prefab");
    // There is no link left to remove. The undo that follows must bring the link back, so this
    // refused call may not have recorded a step.
    EXPECT_FALSE(outliner.UnlinkPrefab(context, instance));
    history.Undo();
    EXPECT_TRUE(world.HasComponent<PrefabComponent>(instance));
    fs::remove_all(folder);
}

using frames::Console;
using frames::EditorFrames;

class OutlinerFrames : public EditorFrames {
protected:
    // Searches all drawn texts, so it finds menu items and tooltips as well as rows. The pointer
    // is good until the next frame is drawn.
    const ui::TextCmd* Row(const char* text) {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return t;
        }
        return nullptr;
    }
    // Press on one row's text, move onto another's and release there.
    void Drag(const char* from, const char* to) {
        // Hover, press, move and release each get a frame of their own, as the window has to see
        // them one after the other to take them for a drag.
        Step();
        const ui::TextCmd* source = Row(from);
        ASSERT_NE(source, nullptr) << from;
        MoveMouse(source->position.x + 3.0f, source->position.y + source->size * 0.5f);
        Step();
        Press();
        Step();
        // Looked up only now, because the frames run since the press have replaced the draw list
        // that `source` came from.
        const ui::TextCmd* target = Row(to);
        ASSERT_NE(target, nullptr) << to;
        MoveMouse(target->position.x + 3.0f, target->position.y + target->size * 0.5f);
        Step();
        Release();
        Step();
        Step();
    }
    // A right click on the row's text.
    bool OpenRowMenu(const char* row) {
        Step();
        const ui::TextCmd* text = Row(row);
        if (!text) return false;
        MoveMouse(text->position.x + 3.0f, text->position.y + text->size * 0.5f);
        Step();
        // Index 1 is the right button. It is set by hand, down and pressed in one frame, up and
        // released in the next.
        next.mouseDown[1] = 1;
        next.mousePressed[1] = 1;
        Step();
        next.mouseDown[1] = 0;
        next.mouseReleased[1] = 1;
        Step();
        return true;
    }
    // Clicks the button on `row`'s line whose tooltip reads `tooltip`, found by hovering from the right edge.
    bool ClickRowButton(const char* row, const char* tooltip) {
        Step();
        const ui::TextCmd* text = Row(row);
        if (!text) return false;
        // Points, not the text record: the next frame replaces the draw list.
        const float y = text->position.y + text->size * 0.5f, left = text->position.x;
        // Steps of 2 pixels are finer than any button that could be clicked sensibly, and the
        // search ends at the row's name, so it never leaves the row's right-hand part.
        for (float x = width - 1.0f; x > left; x -= 2.0f) {
            MoveMouse(x, y);
            Step();
            // The tooltip has to be drawn in the frame right after the move, or the search passes
            // over the button.
            if (Row(tooltip) == nullptr) continue;
            Press();
            Step();
            Release();
            Step();
            return true;
        }
        // Reached when no button on the row shows this tooltip. The tests use it as an answer too:
        // the ground has no "Hide".
        return false;
    }
};

TEST_F(OutlinerFrames, TheEyeButtonHidesAsAStepAndTheLockButtonLocksOutsideTheHistory) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    const EntityID crate = Find("Crate");
    ASSERT_TRUE(ClickRowButton("Crate", "Hide"));
    EXPECT_FALSE(world.GetComponent<MeshComponent>(crate).visible);
    EXPECT_EQ(app->History().GetUndoNames().front(), "Hide Entity");
    // The tooltip names what the next click will do, so the same button is found under "Show" once
    // the crate is hidden.
    ASSERT_TRUE(ClickRowButton("Crate", "Show"));
    EXPECT_TRUE(world.GetComponent<MeshComponent>(crate).visible);
    EXPECT_EQ(app->History().GetUndoNames().front(), "Show Entity");

    // Locking is compared against this count: two clicks on the lock, and still the same number of
    // steps.
    const size_t steps = app->History().UndoCount();
    ASSERT_TRUE(ClickRowButton("Crate", "Lock"));
    EXPECT_TRUE(world.HasComponent<LockedComponent>(crate));
    ASSERT_TRUE(ClickRowButton("Crate", "Unlock"));
    EXPECT_FALSE(world.HasComponent<LockedComponent>(crate));
    EXPECT_EQ(app->History().UndoCount(), steps);
    // The ground has no mesh: no eye button on its row, only the lock. A click on it
    // is the button's alone: the row neither takes the selection nor folds its children away.
    ASSERT_TRUE(world.SetParent(crate, Find("Ground")));
    // Crate is selected so that a click falling through to the ground's row would show as a
    // changed selection.
    EXPECT_EQ(Console("editor.select Crate"), "selected 1");
    EXPECT_FALSE(ClickRowButton("Ground", "Hide"));
    EXPECT_TRUE(ClickRowButton("Ground", "Lock"));
    EXPECT_TRUE(world.HasComponent<LockedComponent>(Find("Ground")));
    EXPECT_EQ(app->Selection().Primary(), crate);
    Step();
    // Crate is a child of Ground now and is drawn only while that row is unfolded.
    EXPECT_NE(Row("Crate"), nullptr) << "the ground's row is still open";
}

TEST_F(OutlinerFrames, TheRowMenuGroupsUngroupsAndMovesToANamedLayer) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    // Layer 3 needs a name of its own, because the menu leaves out layers that still have their
    // default name.
    std::snprintf(app->Layers()[3].name.data(), app->Layers()[3].name.size(), "%s", "Props");
    const EntityID crate = Find("Crate");
    const EntityID ground = Find("Ground");
    EXPECT_EQ(Console("editor.select Ground Crate"), "selected 2");
    // Crate belongs to the selection already, and the right click must keep both entities
    // selected, or the grouping below would have only one.
    ASSERT_TRUE(OpenRowMenu("Crate"));
    EXPECT_EQ(Row("Ungroup"), nullptr) << "a top-level row has no group to leave";
    ASSERT_TRUE(ClickText("Group Selection"));
    const EntityID group = world.GetParent(crate);
    ASSERT_TRUE(world.IsAlive(group));
    EXPECT_EQ(world.GetParent(ground), group);
    EXPECT_EQ(app->History().GetUndoNames().front(), "Group Selection");

    ASSERT_TRUE(OpenRowMenu("Crate"));
    ASSERT_TRUE(ClickText("Ungroup"));
    EXPECT_FALSE(world.GetParent(crate).IsValid());
    // Only the row's entity leaves; Ground stays behind in the group.
    EXPECT_EQ(world.GetParent(ground), group);

    // Moving to a layer takes the selection along with the row, so the selection is narrowed to
    // Crate to have a single entity moved.
    EXPECT_EQ(Console("editor.select Crate"), "selected 1");
    ASSERT_TRUE(OpenRowMenu("Crate"));
    ASSERT_TRUE(ClickText("Move to Layer"));
    EXPECT_EQ(Row("Layer 2"), nullptr) << "layers with their default names are left out";
    ASSERT_NE(Row("Default"), nullptr);
    ASSERT_TRUE(ClickText("Props"));
    ASSERT_TRUE(world.HasComponent<LayerComponent>(crate));
    EXPECT_EQ(world.GetComponent<LayerComponent>(crate).layer, 3u);
    EXPECT_EQ(Console("editor.undo"), "undone Move to Layer");
    EXPECT_FALSE(world.HasComponent<LayerComponent>(crate));

    // Focus frames the row's entity, whatever is selected.
    EXPECT_EQ(Console("editor.select Ground"), "selected 1");
    ASSERT_TRUE(OpenRowMenu("Crate"));
    ASSERT_TRUE(ClickText("Focus in Viewport"));
    Step();
    const glm::vec3 target = app->Camera().target;
    EXPECT_NEAR(target.y, world.GetComponent<Transform>(crate).position.y, 1e-3f);
    EXPECT_EQ(app->Selection().Primary(), ground);
}

TEST_F(OutlinerFrames, DraggingARowOntoAnotherMakesItAChildAsOneStep) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    test::CapturedLog log;
    Drag("Crate", "Ground");
    const EntityID ground = Find("Ground");
    // The scene's entities are looked up by name and keep their ids through the drag, so the same
    // two values serve for the rest of the test.
    const EntityID crate = Find("Crate");
    ASSERT_EQ(world.GetParent(crate), ground);
    EXPECT_TRUE(log.Has("Reparented entity " + std::to_string(crate.index) + " under " + std::to_string(ground.index)));
    EXPECT_EQ(app->History().GetUndoNames().front(), "Reparent Entity");
    EXPECT_TRUE(app->Documents().IsModified());

    // Onto the parent it has already: nothing to do, no step.
    Drag("Crate", "Ground");
    EXPECT_EQ(world.GetParent(crate), ground);
    // The second drag goes through the same gesture, but the parent would not change, so the count
    // stays at the one step of the first.
    EXPECT_EQ(app->History().UndoCount(), 1u);

    EXPECT_EQ(Console("editor.undo"), "undone Reparent Entity");
    EXPECT_FALSE(world.GetParent(crate).IsValid());
}

TEST_F(OutlinerFrames, TheConsoleListsTheRowsAndRunsTheRowActions) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    // Each row is listed as its name and icon number: Ground shows 3 for a file, as it has neither
    // mesh nor children, and Crate 40 for the grid of a mesh.
    EXPECT_EQ(Console("editor.outliner rows"), "Ground:3, Crate:40");
    EXPECT_EQ(Console("editor.select Crate"), "selected 1");
    EXPECT_EQ(Console("editor.outliner hide"), "hidden Crate");
    EXPECT_EQ(Console("editor.outliner lock"), "locked Crate");
    EXPECT_EQ(Console("editor.outliner rows"), "Ground:3, Crate:40 hidden locked");
    // The lock came after the hiding, but it is no step of the history. The undo therefore takes
    // back the hiding, and the next listing still says "locked".
    EXPECT_EQ(Console("editor.undo"), "undone Hide Entity");
    EXPECT_EQ(Console("editor.outliner rows"), "Ground:3, Crate:40 locked");
    EXPECT_EQ(Console("editor.select Crate Ground"), "selected 2");
    EXPECT_EQ(Console("editor.outliner group"), "grouped 2");
    // The children stand in brackets after their parent, which has the folder icon, 1. The lock
    // stays on Crate through the grouping.
    EXPECT_EQ(Console("editor.outliner rows"), "Group:1 [Crate:40 locked, Ground:3]");
    // After grouping, the new group is the selection, so one entity moves; its two children are
    // not counted with it.
    EXPECT_EQ(Console("editor.outliner layer 2"), "moved 1 to Layer 2");
    // An unknown action is answered with the whole usage text, so this line has to change along
    // with the list of actions.
    EXPECT_EQ(Console("editor.outliner bogus"),
              "usage: editor.outliner rows | create | group | ungroup | layer <0-31> | reparent <child> <parent> | hide | lock | "
              "prefab <save <path>|open <path>|apply|revert|unlink>");
}

}  // namespace
}  // namespace zorv::editor
