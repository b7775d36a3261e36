// The Skeleton Editor drawn in the editor: its window in front of the level,
// the toolbar's name and changed mark, the bone tree whose rows select bones,
// the socket list's add button that needs a selected bone, and the clip bar.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/tools/animation/SkeletonEditor.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

class SkeletonEditorFrames : public frames::EditorFrames {
protected:
    bool Drawn(const std::string& text) { return FindText(text) != nullptr; }
    // The words drawn in order, maybe over lines that wrap them at the column's width.
    bool DrawnWrapped(const std::string& text) {
        std::string words;
        for (const ui::TextCmd* t : Texts()) words += t->text + " ";
        return words.find(text + " ") != std::string::npos;
    }
    SkeletonEditor& Editor() { return AssetEditor<SkeletonEditor>(AssetEditorKind::Skeleton); }
};

TEST_F(SkeletonEditorFrames, TheWindowListsTheBonesAndAddsASocketToTheClickedOne) {
    EXPECT_EQ(frames::Console("editor.skeleton open"), "opened (no skeleton) (0 bones, 0 sockets, 0 clips)");
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Skeleton));
    Step();
    EXPECT_TRUE(Drawn("(no skeleton)"));
    EXPECT_TRUE(Drawn("No skeleton open. Import from a rigged model, or double-click a .zorvskel."));
    EXPECT_TRUE(DrawnWrapped("No bones. Import from a rigged model."));

    const std::string path = (root / "arm.zorvskel").string();
    std::ofstream(path) << R"({"type": "skeleton", "bones": [{"name": "Root"}, {"name": "Hand", "parent": 0, "position": [0, 1, 0]}]})";
    EXPECT_EQ(frames::Console("editor.open " + path), "opened " + path);
    EXPECT_EQ(app->StatusText(), "Opened " + path);
    Step();
    EXPECT_TRUE(Drawn("arm.zorvskel"));
    EXPECT_TRUE(Drawn("Bones: 2  Sockets: 0  Clips: 0"));
    EXPECT_TRUE(Drawn("(no clips)"));
    EXPECT_TRUE(Drawn("Select a bone to add a socket."));
    EXPECT_FALSE(Drawn("Hand")) << "the child stays hidden while its parent is closed";
    ASSERT_TRUE(ClickText("+ Add Socket"));
    EXPECT_TRUE(Editor().Document().sockets.empty());

    // A click on the closed parent opens it and keeps the selection; a click on the child selects it.
    ASSERT_TRUE(ClickText("Root"));
    EXPECT_EQ(Editor().SelectedBone(), -1);
    Step();
    ASSERT_TRUE(ClickText("Hand"));
    EXPECT_EQ(Editor().SelectedBone(), 1);
    Step();
    EXPECT_TRUE(Drawn("Adds to the selected bone."));
    ASSERT_TRUE(ClickText("+ Add Socket"));
    ASSERT_EQ(Editor().Document().sockets.size(), 1u);
    EXPECT_EQ(Editor().Document().sockets[0].bone, "Hand");
    Step();
    EXPECT_TRUE(Drawn("Socket_0 @ Hand"));
    EXPECT_TRUE(Drawn("arm.zorvskel *"));
    // The preview's lines went to the frame's preview: the bone and the socket's axes.
    EXPECT_EQ(frames::Console("editor.skeleton preview"), "preview 4 lines, yaw 30 pitch 20 zoom 1");

    ASSERT_TRUE(ClickText("Save"));
    Step();
    EXPECT_TRUE(Drawn("arm.zorvskel"));
    EXPECT_FALSE(Drawn("arm.zorvskel *"));
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_EQ(app->UiMode(), 0);
}

}  // namespace
}  // namespace zorv::editor
