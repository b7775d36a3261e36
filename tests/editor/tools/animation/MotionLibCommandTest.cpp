// The "anim.motionlib" editor command: it docks and focuses the Motion
// Matching window, loads the library, picks a clip by a part of its name and
// brings the asked-for tab to the front.

#include <gtest/gtest.h>

#include "editor/tools/animation/MotionMatchingWindow.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/tools/animation/MocapLibraryFixture.h"

namespace zorv::editor::frames {
namespace {

class MotionLibCommand : public EditorFrames {
protected:
    test::MocapFiles files;
    void SetUp() override {
        EditorFrames::SetUp();
        ASSERT_TRUE(files.Make());
    }
    bool Shown(const std::string& text) const {
        for (const ui::TextCmd* t : Texts())
            if (t->text == text) return true;
        return false;
    }
    bool ShownPrefix(const std::string& text) const {
        for (const ui::TextCmd* t : Texts())
            if (t->text.rfind(text, 0) == 0) return true;
        return false;
    }
};

TEST_F(MotionLibCommand, OpensTheWindowLoadsTheLibraryAndPicksClipAndTab) {
    EXPECT_EQ(Console("anim.motionlib"), "usage: anim.motionlib <asset.motionlib.json> [clip-name-part] [live]");
    EXPECT_FALSE(app->Dock().HasPanel("Motion Matching"));

    // A failed load still opens and focuses the window, which shows why.
    const std::string absent = (root / "absent.motionlib.json").string();
    EXPECT_EQ(Console("anim.motionlib " + absent), "failed: cannot read " + absent);
    EXPECT_TRUE(app->Dock().HasPanel("Motion Matching"));
    EXPECT_TRUE(app->Dock().GetPanelRect("Motion Matching").active);
    Step();
    EXPECT_TRUE(Shown("cannot read " + absent));

    // Only the asset: the first clip, not playing, the "Library" tab.
    const MotionMatchingPanel& panel = app->Registry().FindPanelAs<MotionMatchingWindow>("Motion Matching")->Panel();
    EXPECT_EQ(Console("anim.motionlib " + files.libraryPath), "loaded " + files.libraryPath);
    EXPECT_EQ(panel.SelectedClip(), 0);
    EXPECT_FALSE(panel.Playing());
    EXPECT_EQ(panel.RequestedTab(), 0);
    Step();
    EXPECT_EQ(panel.RequestedTab(), -1);
    EXPECT_TRUE(ShownPrefix("2 clips, "));  // the library tab's summary

    // A matching part selects and plays its clip; an unmatched one is ignored; "live" picks the other tab.
    EXPECT_EQ(Console("anim.motionlib " + files.libraryPath + " _mirror nothing-like-it live"),
              "loaded " + files.libraryPath);
    EXPECT_EQ(panel.SelectedClip(), 1);
    EXPECT_TRUE(panel.Playing());
    EXPECT_EQ(panel.RequestedTab(), 1);
    Step();
    Step();
    // The live tab's notice, wrapped to the window's width: its first line starts it.
    EXPECT_TRUE(ShownPrefix("(no running"));
    EXPECT_FALSE(ShownPrefix("2 clips, "));
}

}  // namespace
}  // namespace zorv::editor::frames
