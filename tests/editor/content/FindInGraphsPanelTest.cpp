// The Find in Blueprints window drawn in the running editor shell: its hint
// while the query is empty, the result rows, a row's Go button bringing the
// Blueprint Editor forward on the node, and a Go on a node deleted since the
// search leaving the editor where it was.

#include <gtest/gtest.h>

#include "editor/content/BlueprintEditor.h"
#include "editor/content/FindInGraphsPanel.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

class FindInGraphsFrames : public EditorFrames {
protected:
    FindInGraphsPanel& Panel() { return *app->Registry().FindPanelAs<FindInGraphsPanel>("Find in Blueprints"); }
    BlueprintEditor& Blueprints() { return AssetEditor<BlueprintEditor>(AssetEditorKind::Blueprint); }
};

TEST_F(FindInGraphsFrames, RowsGoToTheirNodeAndAStaleRowDoesNothing) {
    ASSERT_NE(app->Registry().FindPanelAs<FindInGraphsPanel>("Find in Blueprints"), nullptr);
    Console("editor.blueprint open door.zorvbp");
    Console("editor.blueprint add On Update");
    Console("editor.blueprint add Print Log 400 100");
    // The graph is never written: its close asks, and Don't Save keeps it only in memory.
    Console("editor.blueprint close");
    Step();
    Console("editor.confirm 2");
    Console("editor.panel Find in Blueprints");
    Step();
    Step();
    EXPECT_NE(FindText("Type a query and press Find. Searches Material Editor + Blueprint Editor in-memory graphs. "
                       "Persisted graphs land in Phases 4-7."),
              nullptr);

    // The new file's starter graph holds a Print Log (node 2) before the one added.
    Panel().SetQuery("print");
    ASSERT_TRUE(ClickText("Find"));
    ASSERT_EQ(Panel().Results().size(), 2u);
    EXPECT_EQ(Panel().Results()[0].nodeId, 2u);
    Step();
    EXPECT_NE(FindText("2 results"), nullptr);
    EXPECT_NE(FindText("Print Log"), nullptr);
    ASSERT_TRUE(ClickText("Go"));  // the last row's
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Blueprint));
    EXPECT_EQ(Blueprints().SelectedNode(), Panel().Results()[1].nodeId);

    // The first row's node goes; the row stays until the next search, and its Go changes nothing.
    ASSERT_EQ(Console("editor.blueprint delete 2"), "deleted 2");
    Console("editor.blueprint close");
    Step();
    Console("editor.confirm 2");
    Step();
    ASSERT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));
    ASSERT_EQ(Panel().Results().size(), 2u);
    EXPECT_EQ(Console("editor.findbp go 0"), "went to row 0 (Blueprint Editor)");
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));
    ASSERT_TRUE(ClickText("Clear"));
    EXPECT_TRUE(Panel().Results().empty());
    EXPECT_STREQ(Panel().Query(), "");
}

}  // namespace
}  // namespace zorv::editor::frames
