// The toolbar: its strip lays out without overlap at every UI scale, each
// button shows and does what the editor state says, and pilot mode follows
// and gives the camera back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BuildInfo.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/app/EditorToolbar.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

// The helpers work on the item list the toolbar leaves behind after a frame. A test therefore runs
// a frame after changing state and before reading an item, while app, gizmo and world state can be
// read right after a click.
class Toolbar : public EditorFrames {
protected:
    // Returns the first item with this id, or null when the strip does not show it. Separators all
    // carry the id "|", so this finds only the first of them. The pointer leads into the toolbar's
    // own list, so look the item up again after a frame instead of keeping it.
    const ToolbarItem* Item(const std::string& id) const {
        for (const ToolbarItem& item : app->Toolbar().Items()) {
            if (item.id == id) return &item;
        }
        return nullptr;
    }
    // Separators and the platform label are included, so a comparison also covers the grouping.
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const ToolbarItem& item : app->Toolbar().Items()) ids.push_back(item.id);
        return ids;
    }
    // The tooltip a frame with the mouse resting on the item asks for.
    std::string HoverTooltip(const std::string& id) {
        // Two frames are needed: this one brings the item's rectangle up to date, and the one
        // after the mouse move sees the pointer at the item's centre. An item at x 100 and 24 wide
        // is hovered at x 112.
        Step();
        const ToolbarItem* item = Item(id);
        EXPECT_NE(item, nullptr) << id;
        if (!item) return {};
        MoveMouse(item->rect.x + item->rect.w * 0.5f, item->rect.y + item->rect.h * 0.5f);
        Step();
        // An empty result means that no tooltip was asked for, which is how a test checks that a
        // button stays silent.
        return gui.tooltipRequested ? gui.tooltipText : std::string();
    }
    // True says only that the item was on the strip and the click was sent. A disabled button
    // gives true as well, so callers check the effect themselves.
    bool Click(const std::string& id) {
        Step();
        const ToolbarItem* item = Item(id);
        if (!item) return false;
        ClickAt({item->rect.x + item->rect.w * 0.5f, item->rect.y + item->rect.h * 0.5f});
        return true;
    }
};

// Left to right with no two items touching, inside the strip, at 1.0, 1.5 and
// 2.0 and in both play states (the playing strip is the longer one).
TEST_F(Toolbar, LaysOutWithoutOverlapAtEveryUiScale) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    // A small display makes the check strict: at scale 2.0 the longer playing strip still has to
    // end within 1024.
    width = 1024.0f;
    height = 576.0f;
    Step();  // the preferences' appearance is applied once; the scale is set over it
    for (const float scale : {1.0f, 1.5f, 2.0f}) {
        gui.SetUiScale(scale);
        for (const bool playing : {false, true}) {
            // Play starts after the idle pass and is stopped at the end of the playing pass, so
            // the next scale begins idle again.
            if (playing) app->StartPlayInEditor(world);
            Step();
            Step();
            // The strip lies directly under the menu bar. Both heights are read inside the loop so
            // that they belong to the scale now set.
            const float top = gui.style.menuBarHeight, bottom = top + gui.style.toolbarHeight;
            const std::vector<ToolbarItem>& items = app->Toolbar().Items();
            // A lower bound that keeps the loop below from passing on an empty or cut-off strip.
            // The exact lists are checked in the next test: 18 items when idle, 20 when playing,
            // as pause, stop and step replace play.
            ASSERT_GE(items.size(), playing ? 19u : 17u) << scale;
            for (size_t i = 0; i < items.size(); ++i) {
                const ui::Rect& r = items[i].rect;
                SCOPED_TRACE(items[i].id + " at scale " + std::to_string(scale) + (playing ? " playing" : ""));
                EXPECT_GT(r.w, 0.0f);
                EXPECT_GE(r.x, 0.0f);
                EXPECT_LE(r.x + r.w, width);
                EXPECT_GE(r.y, top);
                EXPECT_LE(r.y + r.h, bottom);
                // Strictly less, so neighbours may not even share an edge. Separators and the
                // platform label count as items here too.
                if (i > 0) EXPECT_LT(items[i - 1].rect.x + items[i - 1].rect.w, r.x) << "after " << items[i - 1].id;
            }
            // The buttons grow with the scale.
            EXPECT_NEAR(Item("##tb_save")->rect.w, 16.0f * scale + 8.0f, 1.0f);
            if (playing) app->StopPlayInEditor(world);
        }
    }
}

TEST_F(Toolbar, ShowsTheButtonsInOrderWithThePlatformAfterBuild) {
    Step();
    const std::vector<std::string> idle = {"##tb_save", "##tb_undo", "##tb_redo", "|", "##tb_move", "##tb_rotate", "##tb_scale",
                                           "##tb_space", "##tb_snap", "|", "##tb_pilot", "|", "##tb_play", "|", "##tb_build",
                                           "platform", "|", "##tb_search"};
    // Comparing whole lists catches a missing, an extra and a misplaced item alike.
    EXPECT_EQ(Ids(), idle);
    bool platform = false;
    // The item list proves only that a platform slot exists; this looks for its text among what
    // the frame drew.
    for (const ui::TextCmd* text : Texts()) platform |= text->text == core::BuildInfo::GetPlatform();
    EXPECT_TRUE(platform);
    // Pins the exact wording, so this line holds only for a Linux x64 build.
    EXPECT_STREQ(core::BuildInfo::GetPlatform(), "Linux x64");

    app->StartPlayInEditor(world);
    Step();
    const std::vector<std::string> playing = {"##tb_save", "##tb_undo", "##tb_redo", "|", "##tb_move", "##tb_rotate",
                                              "##tb_scale", "##tb_space", "##tb_snap", "|", "##tb_pilot", "|", "##tb_pause",
                                              "##tb_stop", "##tb_step", "|", "##tb_build", "platform", "|", "##tb_search"};
    EXPECT_EQ(Ids(), playing);
    app->StopPlayInEditor(world);
}

TEST_F(Toolbar, UndoAndRedoAreDisabledOnEmptyStacksAndActWhenClicked) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    EXPECT_FALSE(Item("##tb_undo")->enabled);
    EXPECT_FALSE(Item("##tb_redo")->enabled);
    // The two disabled buttons differ: undo asks for no tooltip, while redo still shows its own.
    EXPECT_EQ(HoverTooltip("##tb_undo"), "");
    EXPECT_EQ(HoverTooltip("##tb_redo"), "Redo (Ctrl+Y)");
    // The console command gives one answer for both cases: undo is on the strip but disabled, stop
    // is not on the strip at all.
    EXPECT_EQ(Console("editor.toolbar undo"), "not pressed (not shown or disabled): undo");
    EXPECT_EQ(Console("editor.toolbar stop"), "not pressed (not shown or disabled): stop") << "not shown outside play";
    // The list names every button the command knows, whatever is shown now: pause, stop and step
    // appear next to play although no session runs.
    EXPECT_EQ(Console("editor.toolbar list"), "save, undo, redo, move, rotate, scale, space, snap, pilot, pause, stop, step, play, "
                                              "build, search");

    // Selecting adds no undo step: after the move, a single undo leaves the stack empty again. The
    // crate starts at y 0.5, so moving it by 2 gives 2.5.
    Console("editor.select Crate");
    Console("editor.translate 0 2 0");
    const EntityID crate = Find("Crate");
    ASSERT_FLOAT_EQ(world.GetComponent<Transform>(crate).position.y, 2.5f);
    EXPECT_EQ(HoverTooltip("##tb_undo"), "Undo (Ctrl+Z)");
    ASSERT_TRUE(Click("##tb_undo"));
    EXPECT_FLOAT_EQ(world.GetComponent<Transform>(crate).position.y, 0.5f);
    // The enabled flags belong to the last frame drawn, so one more is run before they are read.
    Step();
    EXPECT_FALSE(Item("##tb_undo")->enabled);
    EXPECT_TRUE(Item("##tb_redo")->enabled);
    ASSERT_TRUE(Click("##tb_redo"));
    EXPECT_FLOAT_EQ(world.GetComponent<Transform>(crate).position.y, 2.5f);
    // The command also takes the full button id and repeats it as given. It acts at once: the
    // crate is back at 0.5 with no frame in between.
    EXPECT_EQ(Console("editor.toolbar ##tb_undo"), "pressed ##tb_undo");
    EXPECT_FLOAT_EQ(world.GetComponent<Transform>(crate).position.y, 0.5f);
}

TEST_F(Toolbar, GizmoButtonsSetTheModeAndFlipSpaceAndSnap) {
    Step();
    EXPECT_TRUE(Item("##tb_move")->toggled);
    ASSERT_TRUE(Click("##tb_rotate"));
    // Mode 1 is rotate. The second click below must leave it there.
    EXPECT_EQ(app->Gizmo().mode, 1);
    ASSERT_TRUE(Click("##tb_rotate"));
    EXPECT_EQ(app->Gizmo().mode, 1) << "a tool button sets, it does not toggle";
    EXPECT_TRUE(Item("##tb_rotate")->toggled);
    EXPECT_FALSE(Item("##tb_move")->toggled);
    // A shortcut shows on the toolbar at once.
    Chord(KeyCode::R, false);
    EXPECT_TRUE(Item("##tb_scale")->toggled);

    // The tooltip names the space in use first and then the one a click switches to, so both
    // halves swap after the click.
    EXPECT_EQ(HoverTooltip("##tb_space"), "World Space (click for Local)");
    ASSERT_TRUE(Click("##tb_space"));
    EXPECT_FALSE(app->Gizmo().worldSpace);
    EXPECT_EQ(HoverTooltip("##tb_space"), "Local Space (click for World)");
    // The starting value is read and not assumed, so the test holds whether snapping begins on or
    // off.
    const bool snap = app->Gizmo().snapEnabled;
    ASSERT_TRUE(Click("##tb_snap"));
    EXPECT_EQ(app->Gizmo().snapEnabled, !snap);
    Step();
    EXPECT_EQ(Item("##tb_snap")->toggled, !snap);
}

TEST_F(Toolbar, PlayControlsFollowTheSession) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    EXPECT_EQ(HoverTooltip("##tb_play"), "Play in Editor (F5)");
    // The mode changes what the play button offers, seen here through its tooltip alone. It is set
    // back to 0 before the click so that the click starts the editor's own session.
    app->MultiplayerSettings().mode = 1;
    EXPECT_EQ(HoverTooltip("##tb_play"), "Play multiplayer (F5; Play > Play Settings)");
    app->MultiplayerSettings().mode = 0;
    ASSERT_TRUE(Click("##tb_play"));
    ASSERT_TRUE(app->Play().IsPlaying());
    Step();
    // Stepping makes sense only while paused: the button is shown during play but enabled once the
    // session is paused.
    EXPECT_FALSE(Item("##tb_step")->enabled);
    EXPECT_EQ(HoverTooltip("##tb_pause"), "Pause (F6)");
    ASSERT_TRUE(Click("##tb_pause"));
    ASSERT_TRUE(app->Play().IsPaused());
    Step();
    EXPECT_TRUE(Item("##tb_pause")->toggled);
    EXPECT_TRUE(Item("##tb_step")->enabled);
    EXPECT_EQ(HoverTooltip("##tb_pause"), "Resume (F6)");
    EXPECT_EQ(HoverTooltip("##tb_step"), "Step Frame");
    // Stop is clicked while still paused, so it must end the session without a resume first.
    ASSERT_TRUE(Click("##tb_stop"));
    EXPECT_FALSE(app->Play().IsPlaying());
    Step();
    EXPECT_NE(Item("##tb_play"), nullptr);
    EXPECT_EQ(Item("##tb_pause"), nullptr);
}

// Multiplayer Play's children without a session of the editor's own: stop and
// a disabled step, no pause; the pilot button says only its own tooltip.
TEST_F(Toolbar, MultiplayerChildrenAloneShowStopAndADisabledStep) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    ASSERT_EQ(Console("editor.mp listen 2"), "started");
    // These two checks establish the case under test: child sessions exist while the editor itself
    // is not playing. Without them the strip below could be the ordinary one.
    ASSERT_FALSE(app->Play().IsPlaying());
    ASSERT_FALSE(app->Multiplayer().Empty());
    Step();
    EXPECT_EQ(Item("##tb_pause"), nullptr);
    EXPECT_EQ(Item("##tb_play"), nullptr);
    ASSERT_NE(Item("##tb_step"), nullptr);
    EXPECT_FALSE(Item("##tb_step")->enabled);
    EXPECT_EQ(HoverTooltip("##tb_pilot"), "Pilot selected entity \u2014 viewport camera follows its Transform");
    // With no session of the editor's own to end, stop closes the children, and the next frame
    // shows play again.
    ASSERT_TRUE(Click("##tb_stop"));
    EXPECT_TRUE(app->Multiplayer().Empty());
    Step();
    EXPECT_NE(Item("##tb_play"), nullptr);
}

TEST_F(Toolbar, SaveBuildAndPaletteButtons) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Console("editor.select Crate");
    Console("editor.translate 1 0 0");
    Step();
    // Without this check the one after the save would pass on a document that was never modified.
    ASSERT_TRUE(app->Documents().IsModified());
    ASSERT_TRUE(Click("##tb_save"));
    EXPECT_FALSE(app->Documents().IsModified());

    // Must exist before the click, because the build reports while the click is handled. The same
    // sentence is expected in the status bar and in the log.
    test::CapturedLog log;
    ASSERT_TRUE(Click("##tb_build"));
    // Nothing here to walk on and no renderer: Build All says what it could not build.
    const std::string incomplete = "Build All incomplete, not built: navigation (no static colliders); reflection captures (no renderer)";
    EXPECT_EQ(app->StatusText(), incomplete);
    EXPECT_TRUE(log.Has(incomplete));

    ASSERT_TRUE(Click("##tb_search"));
    Step();  // a popup asked for opens at the next frame
    Step();
    bool palette = false;
    // The palette is recognised by its title among the drawn texts; the flag gathers over all of
    // them because the title may stand anywhere in the list.
    for (const ui::TextCmd* text : Texts()) palette |= text->text == "Command Palette";
    EXPECT_TRUE(palette);
}

TEST_F(Toolbar, PilotFollowsTheSelectionAndEjectGivesTheCameraBack) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    EXPECT_EQ(HoverTooltip("##tb_pilot"), "Pilot selected entity \u2014 viewport camera follows its Transform");
    // Nothing selected: no pilot, a warning toast.
    ASSERT_TRUE(Click("##tb_pilot"));
    EXPECT_FALSE(app->IsPiloting());
    EXPECT_EQ(app->Toasts().back().text, "Pilot Actor: nothing selected");

    // A copy taken before piloting starts. Every later check that the camera came back compares
    // with it.
    const EditorCameraState before = app->Camera();
    const EntityID crate = Find("Crate");
    // The transform is written directly, with values unlike the camera's, so that following it is
    // plain to see.
    Transform& t = world.GetComponent<Transform>(crate);
    t.position = {3.0f, 4.0f, 5.0f};
    // A quarter turn about y: forward +z becomes +x.
    t.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    Console("editor.select Crate");
    ASSERT_TRUE(Click("##tb_pilot"));
    ASSERT_TRUE(app->IsPiloting());
    EXPECT_EQ(app->Toasts().back().text, "Piloting actor (Esc to eject)");
    Step();
    EXPECT_TRUE(Item("##tb_pilot")->toggled);
    EXPECT_EQ(app->Camera().position, glm::vec3(3.0f, 4.0f, 5.0f));
    // The yaw is worked out from the rotation, so it gets a tolerance: 90 degrees is about 1.5708
    // radians. The position above is compared exactly.
    EXPECT_NEAR(app->Camera().yaw, glm::radians(90.0f), 1e-4f);
    EXPECT_NEAR(app->Camera().pitch, 0.0f, 1e-4f);
    EXPECT_EQ(HoverTooltip("##tb_pilot"), "Eject (Esc) \u2014 restore pre-pilot camera");

    // The toolbar ejects; the camera is exactly where it was.
    ASSERT_TRUE(Click("##tb_pilot"));
    EXPECT_FALSE(app->IsPiloting());
    EXPECT_EQ(app->Toasts().back().text, "Pilot ejected");
    // Exact comparison, unlike while piloting: the saved state has to be put back as it was, not
    // worked out again from the entity.
    EXPECT_EQ(app->Camera().position, before.position);
    EXPECT_EQ(app->Camera().pivot, before.pivot);
    EXPECT_EQ(app->Camera().yaw, before.yaw);
    EXPECT_EQ(app->Camera().pitch, before.pitch);
    EXPECT_EQ(app->Camera().fovDegrees, before.fovDegrees);
    // Ejecting again does nothing.
    const size_t toasts = app->Toasts().size();
    // An eject that did anything would add another "Pilot ejected" toast. No frame runs between
    // the two counts, so they can differ only through this call.
    app->EjectPilot();
    EXPECT_EQ(app->Toasts().size(), toasts);

    // Escape ejects; so does losing the entity, at the next frame.
    ASSERT_TRUE(app->StartPilot(crate));
    Chord(KeyCode::Escape, false);
    EXPECT_FALSE(app->IsPiloting());
    ASSERT_TRUE(app->StartPilot(crate));
    Step();
    // Destroying the entity does not eject by itself in this test's terms; the frame that follows
    // has to notice that it is gone.
    world.DestroyEntity(crate);
    Step();
    EXPECT_FALSE(app->IsPiloting());
    EXPECT_EQ(app->Toasts().back().text, "Pilot ejected");
    // The camera still returns to its first place, although the pilot was started twice more since
    // and the entity no longer exists.
    EXPECT_EQ(app->Camera().position, before.position);
}

}  // namespace
}  // namespace zorv::editor
