// The queue windows hand their edits through, and its drain at the start of
// a frame: the outliner's row menu, commands applied elsewhere, and what a
// play session or a new scene does to queued work.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/shell/commands/EditRequestQueue.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/commands/SpawnEntityCommand.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

// Counts its runs; the queue only records, it never runs a command.
struct CountingCommand : EditorCommand {
    explicit CountingCommand(int& runs) : runs(runs) {}
    void Execute() override { ++runs; }
    void Undo() override { --runs; }
    std::string GetName() const override { return "Counting"; }
    int& runs;
};

TEST(EditRequestQueue, TakingEmptiesItAndReportsTheModifiedFlagOnce) {
    EditRequestQueue queue;
    int runs = 0;
    queue.PushCommand(nullptr);
    EXPECT_TRUE(queue.Empty()) << "a null command is no edit";
    queue.PushCommand(std::make_unique<CountingCommand>(runs));
    queue.PushAction(EditAction::Copy);
    queue.PushAction(EditAction::Delete);
    bool modified = false;
    // A command reaches the history, which tells the document it changed; the flag is for edits beside it.
    EXPECT_EQ(queue.TakeCommands(modified).size(), 1u);
    EXPECT_FALSE(modified);
    queue.MarkModified();
    EXPECT_EQ(queue.TakeCommands(modified).size(), 0u);
    EXPECT_TRUE(modified);
    EXPECT_EQ(queue.TakeCommands(modified).size(), 0u);
    EXPECT_FALSE(modified);
    EXPECT_EQ(queue.TakeActions(), (std::vector<EditAction>{EditAction::Copy, EditAction::Delete}));
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(runs, 0);
}

TEST_F(EditorFrames, TheOutlinerRowMenuCutsThroughTheQueue) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    const ui::TextCmd* row = nullptr;
    for (const ui::TextCmd* t : Texts()) {
        if (t->text == "Crate") row = t;
    }
    ASSERT_NE(row, nullptr);
    MoveMouse(row->position.x + 3.0f, row->position.y + row->size * 0.5f);
    Step();
    next.mouseDown[1] = 1;
    next.mousePressed[1] = 1;
    Step();
    next.mouseDown[1] = 0;
    next.mouseReleased[1] = 1;
    ASSERT_TRUE(ClickText("Cut"));
    Step();
    EXPECT_FALSE(Find("Crate").IsValid());
    ASSERT_EQ(app->Clipboard().Entries().size(), 1u);
    EXPECT_TRUE(app->Documents().IsModified());
    EXPECT_EQ(app->History().GetUndoNames().front(), "Cut Entity");
}

TEST_F(EditorFrames, QueuedEditsAreRecordedOrDroppedAsThePlaySessionAndTheSceneSay) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    Console("editor.select Crate");
    int runs = 0;
    app->Context().Editing().requests.PushCommand(std::make_unique<CountingCommand>(runs));
    Step();
    EXPECT_EQ(app->History().GetUndoNames().front(), "Counting");
    EXPECT_TRUE(app->Documents().IsModified());
    EXPECT_EQ(runs, 0) << "recorded as applied, not run again";

    // A load in between: the applied edit belonged to the old world.
    app->Context().Editing().requests.PushCommand(std::make_unique<CountingCommand>(runs));
    app->Context().Editing().requests.PushAction(EditAction::Copy);
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Console("editor.select Crate");
    Step();
    EXPECT_EQ(app->History().UndoCount(), 0u);
    EXPECT_FALSE(app->Documents().IsModified());
    EXPECT_EQ(app->Clipboard().Entries().size(), 1u) << "queued actions stay";

    // While playing, selection actions are dropped.
    Console("editor.play");
    ASSERT_TRUE(app->Play().IsPlaying());
    const uint32_t count = world.GetEntityCount();
    app->Context().Editing().requests.PushAction(EditAction::Paste);
    app->Context().Editing().requests.PushAction(EditAction::Delete);
    Step();
    EXPECT_EQ(world.GetEntityCount(), count);
    Console("editor.stop");
}

}  // namespace
}  // namespace zorv::editor
