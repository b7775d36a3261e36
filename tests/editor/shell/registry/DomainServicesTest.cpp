// What one domain's windows serve the others through the context: served
// while the editor runs, and nothing of it outlives the windows at shutdown.

#include <gtest/gtest.h>

#include <string>

#include "editor/panels/content/ContentBrowser.h"
#include "editor/shell/app/EditorApp.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

using DomainServicesFrames = EditorFrames;

// Asks the editor's context for services its windows provide, first with the editor running and
// again after Shutdown. The same context reference is used throughout: it stays usable, while the
// services behind it answer with empty, false or missing values.
TEST_F(DomainServicesFrames, TheWindowsServeWhileTheEditorRunsAndNothingOutlivesThem) {
    EditorContext& context = app->Context();
    const ContentBrowser* browser = app->Registry().FindPanelAs<ContentBrowser>("Content Browser");
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(context.Browsing().Served());
    EXPECT_EQ(context.Browsing().CurrentFolder().value_or("none"), browser->CurrentFolder());
    EXPECT_TRUE(context.BlueprintNodes().Served());
    EXPECT_TRUE(context.NetworkProfile().Summary().has_value());
    // Entering foliage mode is what makes Brushing true, so the false after shutdown is a real
    // change and not the starting state.
    EXPECT_EQ(Console("editor.mode foliage"), "mode foliage");
    EXPECT_TRUE(context.ToolModes().Brushing());

    app->Shutdown();
    EXPECT_FALSE(context.Browsing().Served());
    EXPECT_FALSE(context.Browsing().CurrentAssetFolder().has_value());
    EXPECT_EQ(context.Browsing().SelectedPath(), "");
    // There is no result to check: the call only has to return with no window left to receive the
    // move.
    context.Browsing().PathMoved("Assets/a.png", "Assets/b.png", false);
    EXPECT_FALSE(context.BlueprintNodes().Request("Assets/a.zorvbp", 1));
    EXPECT_FALSE(context.NetworkProfile().ResetStats().has_value());
    EXPECT_FALSE(context.ToolModes().Brushing());
}

}  // namespace
}  // namespace zorv::editor
