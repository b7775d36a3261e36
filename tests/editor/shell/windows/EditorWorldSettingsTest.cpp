// World settings edits (the World Settings window and editor.gravity) reach
// the history through the edit request queue as one undoable step each, and
// the Layers window's switches change the layer table and mark the scene.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "editor/shell/commands/EditRequestQueue.h"
#include "editor/shell/commands/EditWorldSettingsCommand.h"
#include "editor/shell/windows/WorldSettingsPanel.h"
#include "tests/ui/GuiTestFixture.h"
#include "editor/shell/app/EditorApp.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/WorldSettings.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

// Asks before it reads, because GetOrAddResource would add the record to a world that has none.
// The copy returned for such a world holds the defaults, so a comparison with WorldSettings{}
// passes both for no record and for a record of defaults; tests that must tell them apart call
// HasResource.
WorldSettings Settings(core::World& world) {
    return world.HasResource<WorldSettings>() ? world.GetOrAddResource<WorldSettings>() : WorldSettings{};
}

// The command carries the whole settings as two texts. Execute applies the second and Undo the
// first, so neither depends on what the world holds at that moment.
TEST(EditWorldSettingsCommand, AppliesItsTextsAndKeepsTheWorldOnAMalformedOne) {
    core::World world;
    const std::string before = WorldSettingsText(world);
    WorldSettings changed;
    changed.overrideGravity = true;
    changed.gravity = {0.0f, -3.0f, 0.0f};
    changed.timeScale = 0.5f;
    const std::string after = core::WorldSettingsToJson(changed).dump();
    std::unique_ptr<EditorCommand> command = MakeEditWorldSettingsCommand(world, before, after);
    EXPECT_EQ(command->GetName(), "Edit World Settings");
    command->Execute();
    EXPECT_EQ(Settings(world), changed);
    command->Undo();
    EXPECT_EQ(Settings(world), WorldSettings{});

    // The world holds values other than the defaults here, so a command that fell back to the
    // defaults would be noticed. The texts fail in different ways: nothing to parse, a syntax
    // error, and valid JSON that is an array instead of an object.
    world.SetResource(changed);
    for (const char* text : {"", "{not json", "[1, 2]"}) {
        EditWorldSettingsCommand broken(world, text, text);
        broken.Execute();
        EXPECT_EQ(Settings(world), changed) << "'" << text << "' must not reset the settings";
    }
}

class EditorWorldSettings : public EditorFrames {
protected:
    bool Drawn(const std::string& text) const {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return true;
        }
        return false;
    }
    // The pointer leads into the drawn texts of the latest frame, so take what you need from it
    // before another frame is run.
    const ui::TextCmd* FindText(const std::string& text) const {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return t;
        }
        return nullptr;
    }
};

// Each component is held to -100..100 on its own: 500 becomes 100, -1e9 becomes -100 and 7 stays.
// The reply already shows the held values, although the world is only checked after the next
// frame.
TEST_F(EditorWorldSettings, GravityCommandIsOneUndoStepHeldToTheRange) {
    struct Case {
        const char* line;
        const char* reply;
        glm::vec3 gravity;
    };
    const Case cases[] = {
        {"editor.gravity 0 -3.5 0", "gravity 0.00 -3.50 0.00", {0.0f, -3.5f, 0.0f}},
        {"editor.gravity 500 -1e9 7", "gravity 100.00 -100.00 7.00", {100.0f, -100.0f, 7.0f}},
    };
    for (const Case& c : cases) {
        Step();
        const size_t undoBefore = app->History().UndoCount();
        EXPECT_EQ(Console(c.line), c.reply);
        Step();  // the queue is drained at the start of a frame
        ASSERT_EQ(app->History().UndoCount(), undoBefore + 1) << c.line;
        EXPECT_EQ(app->History().GetUndoNames().front(), "Edit World Settings");
        EXPECT_TRUE(Settings(world).overrideGravity);
        EXPECT_EQ(Settings(world).gravity, c.gravity) << c.line;
        EXPECT_TRUE(app->Documents().IsModified());
    }
    // These are the values the second case was held to, not the ones it typed. The comparison is
    // with the world's current settings, so the command queues nothing and the count stays at the
    // two steps of the loop.
    EXPECT_EQ(Console("editor.gravity 100 -100 7"), "unchanged");
    Step();
    EXPECT_EQ(app->History().UndoCount(), 2u) << "no edit, no history entry";
    // Too few numbers, a word in place of a number, and nan. The last one parses as a float in
    // many readers, so it needs a refusal of its own; a range check by comparison would not catch
    // it.
    for (const char* bad : {"editor.gravity 1 2", "editor.gravity x 0 0", "editor.gravity 0 nan 0"}) {
        EXPECT_EQ(Console(bad), "usage: editor.gravity <x> <y> <z> | off") << bad;
    }

    // Two steps lie on the history. The first undo returns to the first case's gravity, the second
    // to a world with default settings, and the redo brings back the first case alone.
    Console("editor.undo");
    EXPECT_EQ(Settings(world).gravity, glm::vec3(0.0f, -3.5f, 0.0f));
    Console("editor.undo");
    EXPECT_EQ(Settings(world), WorldSettings{});
    Console("editor.redo");
    EXPECT_EQ(Settings(world).gravity, glm::vec3(0.0f, -3.5f, 0.0f));
    EXPECT_EQ(Console("editor.gravity off"), "gravity from project settings");
    Step();
    EXPECT_FALSE(Settings(world).overrideGravity);
}

TEST_F(EditorWorldSettings, WindowTickRecordsOneEditAndShowsTheGravityField) {
    Step();
    ASSERT_TRUE(app->ShowPanel("World Settings", "Details"));
    Step();
    // This line is drawn only while the override is off, so it shows the window is up and in its
    // starting state before the click.
    ASSERT_TRUE(Drawn("Gravity comes from Project Settings."));
    const size_t undoBefore = app->History().UndoCount();
    ASSERT_TRUE(ClickText("Override Gravity"));
    Step();  // the tick is handed over once the mouse is up and the box no longer active
    Step();  // and recorded at the start of the next frame
    EXPECT_TRUE(Settings(world).overrideGravity);
    EXPECT_FALSE(Drawn("Gravity comes from Project Settings."));
    ASSERT_EQ(app->History().UndoCount(), undoBefore + 1);
    EXPECT_EQ(app->History().GetUndoNames().front(), "Edit World Settings");
    Console("editor.undo");
    EXPECT_FALSE(Settings(world).overrideGravity);
    // Two frames are what the tick above needed to be handed over and recorded. A window that took
    // the undone value for a new edit would have added its step by now.
    Step();
    Step();
    EXPECT_EQ(app->History().UndoCount(), undoBefore) << "the undone state is not handed over again";
}

TEST_F(EditorWorldSettings, LayersWindowSwitchesHideAndLockALayer) {
    Step();
    ASSERT_TRUE(app->ShowPanel("Layers", "Details"));
    Step();
    ASSERT_FALSE(app->Documents().IsModified());
    const ui::TextCmd* row = FindText("Layer 3");
    ASSERT_NE(row, nullptr);
    // Both coordinates are copied out before the first click, since the clicks run frames and
    // `row` belongs to the frame drawn before them.
    const float x = app->Dock().GetPanelRect("Layers").rect.x;
    const float y = row->position.y + row->size * 0.5f;
    ClickAt({x + 30.0f + 7.0f, y});  // the "V" column
    EXPECT_FALSE(app->Layers()[3].visible);
    EXPECT_TRUE(app->Layers()[3].locked == false) << "the visible box is not the locked box";
    // Layer 3 is bit 3 of the mask, value 8, and a hidden layer has its bit cleared.
    EXPECT_EQ(app->Layers().VisibleMask() & (1u << 3), 0u);
    ClickAt({x + 54.0f + 7.0f, y});  // the "L" column
    EXPECT_TRUE(app->Layers()[3].locked);
    Step();
    EXPECT_TRUE(app->Documents().IsModified());
    EXPECT_TRUE(app->Layers()[0].visible && !app->Layers()[0].locked) << "other rows untouched";
}

// The World Settings window alone over a world, frame by frame.
class WorldSettingsWindow : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        width = 900.0f;
        height = 900.0f;
    }
    // Only the panel runs here. No editor drains the queue, so handed-over commands wait in
    // `requests` until TakeCommands, and any change seen in the world before that was made by the
    // panel itself.
    void Step() {
        Frame([&] {
            gui.Begin("World Settings", {0.0f, 0.0f, width, height});
            panel.Draw(world, gui, requests);
            gui.End();
        });
    }
    // Replaces `taken`, which destroys the commands of the previous call, so undo or redo through
    // `taken` before calling this again.
    size_t TakeCommands() {
        bool modified = false;
        taken = requests.TakeCommands(modified);
        return taken.size();
    }
    bool Shows(const std::string& text) const { return FindText(text) != nullptr; }
    // Only starts the gesture; it advances with the frames run by Step, and one more frame is
    // needed to let go. For the tick boxes `to` is not the state wanted: the gesture flips the
    // box, so 0 turns an unticked one on.
    void Gesture(const char* word, float to, int32_t frames) {
        std::string why;
        ASSERT_TRUE(panel.BeginScriptedGesture(world, word, to, frames, why)) << why;
    }

    core::World world;
    EditRequestQueue requests;
    WorldSettingsPanel panel;
    std::vector<std::unique_ptr<EditorCommand>> taken;
};

TEST_F(WorldSettingsWindow, ALongDragIsLiveAndOneCommandThatUndoesToTheStart) {
    // Kill Z has to be enabled first, because its height field is not shown otherwise and a
    // gesture on a hidden field is refused.
    WorldSettings start;
    start.killZEnabled = true;
    world.SetResource(start);
    Step();
    Gesture("killz.height", -50.0f, 120);  // two seconds at 60 frames a second
    // The drag goes up to -50, so the strict growth checked below relies on the default height
    // lying under -50.
    float last = start.killZ;
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        const float now = Settings(world).killZ;
        ASSERT_GT(now, last) << "the world follows the drag frame by frame (" << frame << ")";
        last = now;
        ASSERT_TRUE(panel.IsEditInProgress());
        ASSERT_EQ(TakeCommands(), 0u) << "nothing is recorded while the field is held";
    }
    EXPECT_FLOAT_EQ(Settings(world).killZ, -50.0f);
    Step();  // let go
    EXPECT_FALSE(panel.IsEditInProgress());
    ASSERT_EQ(TakeCommands(), 1u);
    EXPECT_EQ(taken[0]->GetName(), "Edit World Settings");
    // The undo must reach the state before the first dragged frame, not the one before the last.
    // That is why the panel has to keep the settings from the start of the edit while the world
    // already changes.
    taken[0]->Undo();
    EXPECT_EQ(Settings(world), start);
    taken[0]->Execute();
    EXPECT_FLOAT_EQ(Settings(world).killZ, -50.0f);
    Step();
    EXPECT_EQ(TakeCommands(), 0u) << "a redone state is not recorded again";
}

// The held mouse button keeps both ticks inside one edit. Gravity override goes from off to on to
// off, the end equals the start, and no command is made. Without the button held, each tick is let
// go by itself and gives its own command, as the fog test shows.
TEST_F(WorldSettingsWindow, AnEditThatEndsWhereItBeganRecordsNothing) {
    Step();
    next.mouseDown[0] = 1;  // held through both ticks
    Gesture("overridegravity", 0.0f, 1);
    Step();
    EXPECT_TRUE(Settings(world).overrideGravity) << "live while held";
    Step();
    Gesture("overridegravity", 0.0f, 1);
    Step();
    Step();
    EXPECT_TRUE(panel.IsEditInProgress());
    // The button goes up and the release is reported in the same frame; this is what ends the
    // edit.
    next.mouseDown[0] = 0;
    next.mouseReleased[0] = 1;
    Step();
    EXPECT_FALSE(panel.IsEditInProgress());
    EXPECT_EQ(TakeCommands(), 0u);
    EXPECT_FALSE(Settings(world).overrideGravity);
}

TEST_F(WorldSettingsWindow, AWorldWithoutSettingsShowsTheDefaultsAndGetsAWholeRecord) {
    Step();
    ASSERT_FALSE(world.HasResource<WorldSettings>()) << "drawing adds nothing";
    for (const char* text : {"Gravity comes from Project Settings.", "Build Navigation stays inside these bounds.",
                             "Ambient light comes from the weather system.",
                             "Fog uses the renderer settings (r.fog, r.fog.density).", "Game speed while playing (1 = real time)."}) {
        EXPECT_TRUE(Shows(text)) << text;
    }
    EXPECT_FALSE(Shows("Kill Z Height"));
    std::string why;
    // Gravity's fields are hidden while the override is off, so the gesture is refused with the
    // reason and the world stays without a record. An unknown word is refused too.
    EXPECT_FALSE(panel.BeginScriptedGesture(world, "gravity.y", -3.0f, 4, why));
    EXPECT_EQ(why, "Gravity is not shown");
    EXPECT_FALSE(panel.BeginScriptedGesture(world, "nothing", 0.0f, 4, why));
    Gesture("timescale", 9.0f, 3);  // held to the slider's range
    // Three frames of dragging and one to let go.
    for (int i = 0; i < 4; ++i) Step();
    ASSERT_TRUE(world.HasResource<WorldSettings>());
    WorldSettings expected;
    expected.timeScale = 4.0f;
    // 9 was held to 4, the upper end of the slider. The rest of the new record equals the
    // defaults, so touching one field must fill in all the others.
    EXPECT_EQ(Settings(world), expected);
    EXPECT_EQ(core::WorldSettingsToJson(Settings(world)).size(), 14u);
    ASSERT_EQ(TakeCommands(), 1u);
    taken[0]->Undo();
    EXPECT_EQ(Settings(world), WorldSettings{});
}

// Fields that are not drawn must still be carried through each edit. A panel that rebuilt the
// record from its visible widgets would lose density 0.05 and falloff 1.5 as soon as fog is off.
TEST_F(WorldSettingsWindow, HiddenFogValuesStayInTheRecord) {
    WorldSettings start;
    start.overrideFog = true;
    start.fogEnabled = false;
    start.fogDensity = 0.05f;
    start.fogHeightFalloff = 1.5f;
    world.SetResource(start);
    Step();
    EXPECT_TRUE(Shows("Enable Fog"));
    EXPECT_FALSE(Shows("Density"));
    EXPECT_FALSE(Shows("Height Falloff"));
    Gesture("fog", 0.0f, 1);
    // One frame for the tick and one for letting go. Both ticks stay in the queue until the
    // TakeCommands at the end, which finds two.
    Step();
    Step();
    EXPECT_TRUE(Shows("Density"));
    EXPECT_FLOAT_EQ(Settings(world).fogDensity, 0.05f);
    EXPECT_FLOAT_EQ(Settings(world).fogHeightFalloff, 1.5f);
    Gesture("overridefog", 0.0f, 1);
    Step();
    Step();
    EXPECT_TRUE(Shows("Fog uses the renderer settings (r.fog, r.fog.density)."));
    EXPECT_TRUE(Settings(world).fogEnabled);
    EXPECT_FLOAT_EQ(Settings(world).fogDensity, 0.05f);
    EXPECT_EQ(TakeCommands(), 2u) << "one per tick";
}

}  // namespace
}  // namespace zorv::editor
