// The Modes window: picking a tool mode brings up its tool window in the next
// frame, and the modelling rows show only in modelling mode.

#include <gtest/gtest.h>

#include <string>

#include "editor/shell/app/EditorApp.h"
#include "editor/shell/windows/ModesPanel.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

class EditorModes : public EditorFrames {
protected:
    // Compares the whole text, not a part of it: "Active: Landscape" does not count as "Landscape"
    // being drawn.
    bool Drawn(const std::string& text) const {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return true;
        }
        return false;
    }
    // Looked up again on each call and dereferenced at once, so the editor must be running with a
    // "Modes" panel of this type registered.
    const ModesPanel& Modes() const { return *app->Registry().FindPanelAs<ModesPanel>("Modes"); }
};

// 6 is the first value past the named modes and 255 the largest a uint8_t holds, so both ends of
// the unnamed range are covered.
TEST(ModesPanelNames, EachModeHasItsNameAndOtherValuesAQuestionMark) {
    const std::pair<uint8_t, const char*> cases[] = {{0, "Select"},     {1, "Modeling"}, {2, "Landscape"}, {3, "Foliage"},
                                                     {4, "Mesh Paint"}, {5, "Brush"},    {6, "?"},         {255, "?"}};
    // The cast makes a failure print the mode as a number; a uint8_t would be streamed as a
    // character.
    for (const auto& [mode, name] : cases) EXPECT_STREQ(EditorModeName(mode), name) << int(mode);
}

TEST_F(EditorModes, PickingLandscapeDocksItsWindowBesideDetailsInTheNextFrame) {
    Step();
    ASSERT_TRUE(app->ShowPanel("Modes", "World Outliner"));
    // Without this check the docking test below could pass on a window that was there from the
    // start.
    ASSERT_FALSE(app->Dock().HasPanel("Landscape"));
    ASSERT_TRUE(ClickText("Landscape"));
    // The click alone changes the mode; the window is looked for only after another frame.
    EXPECT_EQ(Modes().ToolMode(), static_cast<uint8_t>(EditorToolMode::Landscape));
    Step();
    EXPECT_TRUE(app->Dock().HasPanel("Landscape"));
    EXPECT_TRUE(app->Dock().GetPanelRect("Landscape").active);
    // Equal left edges show that the window opened in the column of "Details".
    EXPECT_EQ(app->Dock().GetPanelRect("Landscape").rect.x, app->Dock().GetPanelRect("Details").rect.x);
    (void)app->ShowPanel("Modes", "World Outliner");
    Step();
    EXPECT_TRUE(Drawn("Active: Landscape"));

    EXPECT_EQ(Console("editor.mode foliage"), "mode foliage");
    Step();
    EXPECT_TRUE(app->Dock().HasPanel("Foliage"));
    EXPECT_EQ(Console("editor.mode sculpt"), "unknown mode sculpt");
    EXPECT_EQ(Console("editor.mode"), "usage: editor.mode <select|modeling|landscape|foliage>");
}

TEST_F(EditorModes, ModellingRowsShowInModellingModeAndKeepTheirChoices) {
    Step();
    ASSERT_TRUE(app->ShowPanel("Modes", "World Outliner"));
    Console("editor.mode modeling");
    Step();
    // Also gives the later check that "Extrude" is gone its meaning: the row was really drawn
    // before.
    ASSERT_TRUE(Drawn("Extrude"));
    ASSERT_TRUE(ClickText("Face"));
    ASSERT_TRUE(ClickText("Extrude"));
    // Repeating the click while the request is pending must neither add to it nor cancel it, so
    // the value stays 1.
    ASSERT_TRUE(ClickText("Extrude"));
    EXPECT_EQ(Modes().PendingMeshOperation(), 1) << "one request, not two";
    EXPECT_EQ(Modes().MeshElementKind(), 2);
    Console("editor.mode select");
    Step();
    Step();
    EXPECT_FALSE(Drawn("Extrude"));
    // The 2 set by clicking "Face" outlives the rows that showed it.
    EXPECT_EQ(Modes().MeshElementKind(), 2);
}

}  // namespace
}  // namespace zorv::editor
