// The entity clipboard driven by the Edit menu's shortcuts in scripted frames:
// roots of the selection, paste offsets after copy and cut, parents, undo,
// duplicate and the status texts; the status bar's frame-rate figures and
// the Details window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>
#include <vector>

#include "editor/shell/scene/EntityCountMessage.h"
#include "editor/shell/commands/PasteEntitiesCommand.h"
#include "world/EntityJson.h"
#include "world/EntitySnapshot.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Transform.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

// Plays the editor in scripted frames: a test selects entities, sends a key chord, a console
// command or a menu click, and then reads the status text, the selection, the undo names and the
// world. Crate and Ground come from the scene file loaded in set-up. A paste creates new entities
// and selects them, which is how the tests find what was made. Undo and redo change the world but
// leave the clipboard's entries alone.
class EditorClipboard : public EditorFrames {
protected:
    void SetUp() override {
        // The base set-up comes first, since the load below uses app, world and scenePath from the
        // base class.
        EditorFrames::SetUp();
        // A fatal failure in set-up keeps the test body from running, so no test goes on without
        // its scene.
        ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
        Step();
    }
    // The default parent is an invalid id, which leaves the new entity a root.
    EntityID Named(const char* name, EntityID parent = {}) {
        const EntityID e = world.CreateEntity();
        world.AddComponent(e, Transform{});
        NameComponent n;
        std::strncpy(n.name, name, sizeof(n.name) - 1);
        world.AddComponent(e, n);
        if (parent.IsValid()) world.SetParent(e, parent);
        return e;
    }
    // Names are not unique: a pasted entity carries the name of its source, so tests count copies
    // by name.
    std::vector<EntityID> All(const char* name) {
        std::vector<EntityID> found;
        world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
            if (std::string(n.name) == name) found.push_back(e);
        });
        return found;
    }
    glm::vec3 Position(EntityID e) { return world.GetComponent<Transform>(e).position; }
};

TEST(EntityCountMessage, OneIsEntityOthersCountThemselves) {
    EXPECT_EQ(DescribeEntityCount(1, "copied"), "Entity copied");
    EXPECT_EQ(DescribeEntityCount(3, "deleted"), "3 entities deleted");
    // Only a count of exactly 1 gets the wording without a number; zero takes the plural form.
    EXPECT_EQ(DescribeEntityCount(0, "pasted"), "0 entities pasted");
}

TEST_F(EditorClipboard, CopyThenPastesStepAMetreEachOnXAndZ) {
    Console("editor.select Crate");
    Chord(KeyCode::C, true);
    EXPECT_EQ(app->StatusText(), "Entity copied");
    for (int k = 1; k <= 3; ++k) {
        Chord(KeyCode::V, true);
        EXPECT_EQ(app->StatusText(), "Entity pasted");
        const EntityID pasted = app->Selection().Primary();
        ASSERT_TRUE(world.IsAlive(pasted)) << k;
        // The step is measured from the copied entity, not from the last paste: with Crate at (0,
        // 0.5, 0) the third paste lands at (3, 0.5, 3). The height stays as it was.
        EXPECT_EQ(Position(pasted), glm::vec3(float(k), 0.5f, float(k))) << k;
        EXPECT_TRUE(world.HasComponent<MeshComponent>(pasted)) << "the whole entity is pasted";
    }
    // The original and three pastes.
    EXPECT_EQ(All("Crate").size(), 4u);
    // The newest step stands at the front of the undo names.
    EXPECT_EQ(app->History().GetUndoNames().front(), "Paste Entity");
    EXPECT_TRUE(app->Documents().IsModified());
    // Undo takes the last paste away; the clipboard is untouched.
    Chord(KeyCode::Z, true);
    EXPECT_EQ(All("Crate").size(), 3u);
    EXPECT_EQ(app->Clipboard().Entries().size(), 1u);
}

TEST_F(EditorClipboard, CutThenPasteLandsInPlaceAndUndoOfTheCutRestores) {
    Console("editor.select Crate");
    Chord(KeyCode::X, true);
    EXPECT_EQ(app->StatusText(), "Entity cut");
    EXPECT_TRUE(All("Crate").empty());
    EXPECT_TRUE(app->Selection().Empty());
    EXPECT_EQ(app->History().GetUndoNames().front(), "Cut Entity");

    Chord(KeyCode::Z, true);
    ASSERT_EQ(All("Crate").size(), 1u) << "undo of a cut restores the entity";
    // The undo puts the entity back in the world but does not take it out of the clipboard.
    EXPECT_EQ(app->Clipboard().Entries().size(), 1u);
    // The redo removes the Crate again, so the single one found after the paste can only be the
    // pasted one.
    Chord(KeyCode::Y, true);
    EXPECT_TRUE(All("Crate").empty());

    Chord(KeyCode::V, true);
    ASSERT_EQ(All("Crate").size(), 1u);
    EXPECT_EQ(Position(All("Crate")[0]), glm::vec3(0.0f, 0.5f, 0.0f)) << "the first paste after a cut is in place";
    Chord(KeyCode::V, true);
    // The steps begin one later than after a copy: the first paste after a cut has offset 0, the
    // second has 1.
    EXPECT_EQ(Position(app->Selection().Primary()), glm::vec3(1.0f, 0.5f, 1.0f));
}

TEST_F(EditorClipboard, ParentAndChildCopyOnceAndPastesKeepALiveParent) {
    const EntityID holder = Named("Holder");
    const EntityID arm = Named("Arm", holder);
    Named("Hand", arm);
    Console("editor.select Arm Hand");
    // Hand is selected too, but its parent Arm already brings it along. Listing both would paste
    // Hand twice.
    EXPECT_EQ(app->Clipboard().CollectSelectedRoots(world), std::vector<EntityID>{arm});
    Chord(KeyCode::C, true);
    ASSERT_EQ(app->Clipboard().Entries().size(), 1u);
    // The entry remembers the parent even though Holder itself was not selected.
    EXPECT_EQ(app->Clipboard().Entries()[0].parent, holder);

    Chord(KeyCode::V, true);
    const EntityID pasted = app->Selection().Primary();
    EXPECT_EQ(world.GetParent(pasted), holder) << "the former parent still lives";
    ASSERT_EQ(world.GetChildren(pasted).size(), 1u) << "the child comes along";
    // One original and one pasted with its Arm.
    EXPECT_EQ(All("Hand").size(), 2u);

    // Without the parent the pasted tree is a root.
    world.DestroyEntityRecursive(holder);
    Chord(KeyCode::V, true);
    EXPECT_FALSE(world.GetParent(app->Selection().Primary()).IsValid());
    // Destroying Holder took the original Arm and the first paste with it, as both were its
    // children. Only the latest paste is left.
    EXPECT_EQ(All("Arm").size(), 1u);
}

TEST_F(EditorClipboard, DuplicateAndDeleteAreOneStepEachAndLeaveTheClipboard) {
    Console("editor.select Crate Ground");
    Chord(KeyCode::D, true);
    EXPECT_EQ(app->StatusText(), "2 entities duplicated");
    EXPECT_EQ(app->History().GetUndoNames().front(), "Duplicate");
    EXPECT_EQ(All("Crate").size(), 2u);
    EXPECT_EQ(All("Ground").size(), 2u);
    // The selection holds one Crate and one Ground, so the delete below leaves one of each pair.
    EXPECT_EQ(app->Selection().Selected().size(), 2u);
    EXPECT_TRUE(app->Clipboard().Entries().empty()) << "duplicate does not touch the clipboard";

    Chord(KeyCode::Delete, false);
    EXPECT_EQ(app->StatusText(), "2 entities deleted");
    EXPECT_EQ(app->History().GetUndoNames().front(), "Delete Entities");
    EXPECT_EQ(All("Crate").size(), 1u);
    // A single undo brings back what the delete removed, so deleting several entities is one step.
    Chord(KeyCode::Z, true);
    EXPECT_EQ(All("Crate").size(), 2u);
}

TEST_F(EditorClipboard, EmptySelectionOrClipboardOnlySaySo) {
    struct Case {
        KeyCode key;
        const char* status;
    };
    const Case cases[] = {{KeyCode::C, "Nothing to copy: select an entity first"},
                          {KeyCode::X, "Nothing to cut: select an entity first"},
                          {KeyCode::V, "Nothing to paste: cut or copy an entity first"},
                          {KeyCode::D, "Nothing to duplicate: select an entity first"}};
    // Taken before any key is sent, so the check does not depend on what loading the scene left in
    // the history.
    const size_t undo = app->History().UndoCount();
    for (const Case& c : cases) {
        Chord(c.key, true);
        EXPECT_EQ(app->StatusText(), c.status);
    }
    // A marker text: if the delete wrote any status of its own, this would be replaced.
    app->Context().Toasts().SetStatusMessage("kept");
    Chord(KeyCode::Delete, false);
    EXPECT_EQ(app->StatusText(), "kept") << "delete with nothing selected is silent";
    EXPECT_EQ(app->History().UndoCount(), undo);
    EXPECT_EQ(All("Crate").size(), 1u);
}

// A selected entity without a Transform is not cut: it cannot be put back in its
// place, so it stays, whole, and the clipboard and the history are as they were.
TEST_F(EditorClipboard, AnEntityWithoutAPlacementIsNotCut) {
    const EntityID loose = world.CreateEntity();
    NameComponent n;
    std::strncpy(n.name, "Loose", sizeof(n.name) - 1);
    world.AddComponent(loose, n);
    // The mesh is there to show that the entity stays whole and is not stripped on the way to a
    // refused cut.
    world.AddComponent(loose, MeshComponent{});
    app->Selection().Select(loose);
    const size_t undo = app->History().UndoCount();
    Chord(KeyCode::X, true);
    // The message is the one for an empty selection, though an entity is selected: none of the
    // selected ones can be cut.
    EXPECT_EQ(app->StatusText(), "Nothing to cut: select an entity first");
    ASSERT_TRUE(world.IsAlive(loose));
    EXPECT_TRUE(world.HasComponent<MeshComponent>(loose));
    EXPECT_EQ(app->History().UndoCount(), undo);
    Chord(KeyCode::V, true);
    // The refused cut put nothing in the clipboard, so the paste finds it empty.
    EXPECT_EQ(app->StatusText(), "Nothing to paste: cut or copy an entity first");
}

TEST_F(EditorClipboard, TheEditMenuRunsTheOperations) {
    Console("editor.select Crate");
    ASSERT_TRUE(ClickText("Edit"));
    ASSERT_TRUE(ClickText("Copy"));
    EXPECT_EQ(app->StatusText(), "Entity copied");
    // The menu is opened again for each item.
    ASSERT_TRUE(ClickText("Edit"));
    ASSERT_TRUE(ClickText("Paste"));
    EXPECT_EQ(All("Crate").size(), 2u);
}

TEST_F(EditorClipboard, ConsoleCommandsReplyWithTheStatus) {
    // Selecting answers with a count, while copy and paste answer with the same text the status
    // bar would show.
    EXPECT_EQ(Console("editor.select Crate"), "selected 1");
    EXPECT_EQ(Console("editor.copy"), "Entity copied");
    EXPECT_EQ(Console("editor.paste"), "Entity pasted");
    EXPECT_EQ(All("Crate").size(), 2u);
}

TEST_F(EditorClipboard, APlayedWorldIsNotEdited) {
    Console("editor.select Crate");
    // Selection and clipboard are both filled before play starts, so neither paste nor duplicate
    // can fail merely for lack of something to work on.
    Chord(KeyCode::C, true);
    app->StartPlayInEditor(world);
    // Play is given a frame before the keys are sent.
    Step();
    ASSERT_TRUE(app->Play().IsPlaying());
    Chord(KeyCode::V, true);
    Chord(KeyCode::D, true);
    EXPECT_EQ(All("Crate").size(), 1u);
    app->StopPlayInEditor(world);
}

TEST(PasteEntitiesCommand, SkipsBrokenEntriesAndRedoPastesAgain) {
    core::World world;
    // The first entry is not JSON at all; the second parses but is an array, not an entity. Both
    // must be passed over without stopping the command.
    PasteEntitiesCommand broken(world, {{"{not json", {}}, {"[]", {}}}, {});
    // Asked before Execute, so the plural comes from the two entries given and not from what was
    // made.
    EXPECT_EQ(broken.GetName(), "Paste Entities");
    broken.Execute();
    EXPECT_TRUE(broken.Created().empty());
    EXPECT_EQ(world.GetEntityCount(), 0u);

    const EntityID source = world.CreateEntity();
    world.AddComponent(source, Transform{});
    const std::string tree = core::DumpDocument(core::SnapshotSubtree(world, source), -1);
    // The source serves twice, as the tree to paste and as the parent of the paste. The last
    // argument is the offset, which gives x = 2 below.
    PasteEntitiesCommand paste(world, {{"{not json", {}}, {tree, source}}, {2.0f, 0.0f, 0.0f});
    paste.Execute();
    ASSERT_EQ(paste.Created().size(), 1u) << "the good entry survives the broken one";
    const EntityID first = paste.Created()[0];
    EXPECT_EQ(world.GetComponent<Transform>(first).position.x, 2.0f);
    EXPECT_EQ(world.GetParent(first), source);
    paste.Undo();
    EXPECT_FALSE(world.IsAlive(first));
    paste.Execute();
    // Created holds only the latest run: the entity removed by the undo is no longer listed.
    ASSERT_EQ(paste.Created().size(), 1u);
    EXPECT_NE(paste.Created()[0], first) << "a redo makes new entities";
    // The source and the one paste; neither the broken entries nor the undone paste left anything
    // behind.
    EXPECT_EQ(world.GetEntityCount(), 2u);
}

// The status bar, the viewport's stats line and its "stat" overlay all show the
// frame rate the engine measured, never a rate of their own.
TEST_F(EditorClipboard, EveryFrameRateReadoutShowsTheEnginesMeasuredFrames) {
    EXPECT_FALSE(app->FrameRate().started) << "no frame measured yet";
    // The first frame shows at once; the third latches the average, 231.5 ms, at 0.3 s.
    ui::FrameRateMeter measured;
    // The plain mean of these frames would be 183.3 ms, so 231.5 is a weighted average that leans
    // on the first. It gives 1000 / 231.5 = 4.32, shown as 4.3 or 4.
    for (const float seconds : {0.25f, 0.1f, 0.2f}) measured.Update(seconds);
    app->SetFrameRate(measured, 0.2);
    app->Preferences().showFPS = true;
    app->Preferences().showStats = true;
    Console("stat.game");
    Step();
    Step();
    // The last frame alone, 0.2 s, would read as 200 ms and 5 FPS; a readout with its own measure
    // could not match these texts.
    const std::vector<std::string> readouts = {"4.3 FPS | 231.5 ms", "FPS: 4  (231.50 ms)", "FPS     4.3   231.50 ms",
                                               "Frame 231.50  Game  0.00  Draw  0.00  GPU  0.00"};
    // Gathers the rate and time texts that were drawn, so a failure shows what stood there
    // instead.
    std::string drawn;
    for (const ui::TextCmd* t : Texts())
        if (t->text.find("FPS") != std::string::npos || t->text.find(" ms") != std::string::npos) drawn += t->text + "; ";
    for (const std::string& text : readouts) {
        bool shown = false;
        for (const ui::TextCmd* t : Texts()) shown = shown || t->text == text;
        EXPECT_TRUE(shown) << text << " among " << drawn;
    }
}

// The Details window: name, transform with rotation, and a section per
// component kind; an edit there is one "Edit Properties" step.
TEST_F(EditorClipboard, DetailsShowTheComponentsAndARenameIsOneUndoStep) {
    Console("editor.select Crate");
    Step();
    // The panel's texts start at 76 percent of the width. The same label may be drawn elsewhere in
    // the window, so the lookup below skips what lies further left.
    const float detailsLeft = width * 0.76f;
    // Searches the drawn texts anew on each call and gives null when the label is not in the
    // panel.
    auto detailsText = [&](const std::string& label) -> const ui::TextCmd* {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == label && t->position.x >= detailsLeft) return t;
        }
        return nullptr;
    };
    for (const char* label : {"ID: 1", "Position", "Rotation", "Scale", "Transform", "Mesh", "Add Component..."}) {
        EXPECT_NE(detailsText(label), nullptr) << label;
    }
    const EntityID crate = app->Selection().Primary();
    const ui::TextCmd* id = detailsText("ID: 1");
    ASSERT_NE(id, nullptr);
    // The height is taken from the drawn id, half a text size down, so the click hits that row
    // wherever the layout puts it.
    ClickAt({detailsLeft + 40.0f, id->position.y + id->size * 0.5f});  // the name field left of the id
    // Typed text is set on the input of the coming frame, so a Step has to follow.
    next.text = "7";
    Step();
    Key(ui::GuiKey::Enter);
    Step();
    Step();  // Enter left the field, so the edit is finished
    ASSERT_TRUE(world.IsAlive(crate));
    const std::string renamed = world.GetComponent<NameComponent>(crate).name;
    // Where the 7 lands depends on the caret or selection after the click, so only its presence is
    // checked.
    EXPECT_NE(renamed.find('7'), std::string::npos) << renamed;
    ASSERT_FALSE(app->History().GetUndoNames().empty());
    EXPECT_EQ(app->History().GetUndoNames().front(), "Edit Properties");
    // One undo gives back the exact old name, so typing and Enter together made a single step.
    Chord(KeyCode::Z, true);
    EXPECT_EQ(All("Crate").size(), 1u);
}

}  // namespace
}  // namespace zorv::editor
