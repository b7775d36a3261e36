// Entity edits in the running editor, driven from "--exec": a reflected field
// write, a bare entity's creation, a move, a paste and the delete of an entity
// with a child, each undone and redone from the console; then the Console
// window after more lines than it keeps arrived within one frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Two kinds of evidence are used: the ordered log shows that each command reported success, and
// the describe replies show the state the entities were really left in. The log alone would accept
// an undo that reports success but restores nothing.
TEST(CliEntityEdit, EachEditIsUndoneAndRedoneFromTheConsole) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    // The script opens the scene by its bare name, so the copy has to be in the workspace root
    // before the run. copy_file throws if the sample is missing or the target already exists.
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    // The steps share one undo history, so their order matters: each undo must meet the edit just
    // before it. The fov write names a component Crate lacks and must be refused. The paste ends
    // undone, leaving no copy behind. Sun is put under Crate before the delete, so selecting Sun
    // tells whether the child went too: 0 selected after the delete, found again after the undo, 0
    // again after the redo.
    const std::string exec =
        "wait 3;editor.open Main.json;editor.select Crate;"
        "editor.entity set MeshComponent.visible false;editor.entity get MeshComponent.visible;editor.undo;"
        "editor.entity get MeshComponent.visible;editor.redo;editor.entity get MeshComponent.visible;"
        "editor.entity set CameraComponent.fov 10;"
        "editor.entity create;editor.undo;editor.redo;"
        "editor.translate 1 0 0;editor.entity describe;editor.undo;editor.entity describe;"
        "editor.copy;editor.paste;editor.undo;editor.redo;editor.undo;"
        "editor.outliner reparent Sun Crate;editor.select Crate;editor.delete;editor.select Sun;editor.undo;"
        "editor.select Crate;editor.entity describe;editor.select Sun;editor.entity describe;editor.redo;editor.select Sun";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // Order carries the meaning here, since several expected lines occur twice with the same text,
    // such as the visible = false reply after the set and again after the redo. Entity lines stop
    // at "(index=" so that no particular index is required.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.select Crate -> selected 1",
         "[App] --exec: editor.entity set MeshComponent.visible false -> set MeshComponent.visible = false",
         "[App] --exec: editor.entity get MeshComponent.visible -> MeshComponent.visible = false",
         "[App] --exec: editor.undo -> undone Set MeshComponent.visible",
         "[App] --exec: editor.entity get MeshComponent.visible -> MeshComponent.visible = true",
         "[App] --exec: editor.redo -> redone Set MeshComponent.visible",
         "[App] --exec: editor.entity get MeshComponent.visible -> MeshComponent.visible = false",
         "[App] --exec: editor.entity set CameraComponent.fov 10 -> Crate has no CameraComponent",
         "[Editor] Created entity (index=", "[App] --exec: editor.entity create -> created entity (index=",
         "[Editor] Undo: destroyed entity (index=", "[App] --exec: editor.undo -> undone Create Entity",
         "[Editor] Created entity (index=", "[App] --exec: editor.redo -> redone Create Entity",
         "[App] --exec: editor.translate 1 0 0 -> moved",
         "[App] --exec: editor.undo -> undone Transform Entity",
         "[App] --exec: editor.paste -> Entity pasted", "[App] --exec: editor.undo -> undone Paste Entity",
         "[App] --exec: editor.redo -> redone Paste Entity", "[App] --exec: editor.undo -> undone Paste Entity",
         "[App] --exec: editor.outliner reparent Sun Crate -> reparented Sun under Crate",
         "[Editor] Destroyed entity (index=", "[App] --exec: editor.delete -> Entity deleted",
         "[App] --exec: editor.select Sun -> selected 0",
         "[Editor] Undo destroy: restored entity (index=", "[App] --exec: editor.undo -> undone Delete Entity",
         "[App] --exec: editor.redo -> redone Delete Entity", "[App] --exec: editor.select Sun -> selected 0"},
        &missing))
        << missing << "\n" << ExecTrail(log);

    const std::vector<std::string> described = ExecReplies(log, "editor.entity describe");
    // Two replies come from the move and two from the restored pair. A fatal check is needed
    // because the lines below index up to described[3].
    ASSERT_EQ(described.size(), 4u) << ExecTrail(log);
    // The move adds 1 on x: 0 0.5 0 becomes 1 0.5 0, and the undo must bring back 0 0.5 0.
    EXPECT_NE(described[0].find(" at 1 0.5 0, parent none"), std::string::npos) << described[0];
    EXPECT_NE(described[1].find(" at 0 0.5 0, parent none"), std::string::npos) << described[1];
    // The deleted crate is back with the child it had.
    EXPECT_EQ(described[2].rfind("Crate (index=", 0), 0u) << described[2];
    EXPECT_NE(described[2].find(", 1 children"), std::string::npos) << described[2];
    EXPECT_EQ(described[3].rfind("Sun (index=", 0), 0u) << described[3];
    // The link is checked from both ends, as a restored parent could count a child that no longer
    // points back to it.
    EXPECT_NE(described[3].find("parent Crate, 0 children"), std::string::npos) << described[3];
}

TEST(CliEntityEdit, TheConsoleWindowKeepsTheNewestLinesAfterAFloodWithinOneFrame) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    // Each echo adds at least three lines: the echo, its reply and the --exec line.
    std::string exec = "wait 2;editor.panel Console;editor.console run echo firstmarker;";
    // No wait separates the echoes, so they land together. At three lines each, 1000 echoes add at
    // least 3000, more than the 2048 kept, which pushes firstmarker out.
    for (int i = 0; i < 1000; ++i) exec += "editor.console run echo flood" + std::to_string(i) + ";";
    exec += "editor.console run echo lastmarker;wait 2;editor.console lines;editor.console search lastmarker;"
            "editor.console search firstmarker";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=12", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // Only the prefix is compared, leaving the number shown free.
    EXPECT_EQ(ExecReply(log, "editor.console lines").rfind("2048 lines, ", 0), 0u) << ExecTrail(log);
    // The newest lines are all there; the oldest were dropped.
    const std::string newest = ExecReply(log, "editor.console search lastmarker");
    EXPECT_EQ(newest.rfind("2048 lines, ", 0), 0u) << newest;
    // The prefix above would also match a search that found nothing, so zero hits are ruled out
    // separately.
    EXPECT_NE(newest, "2048 lines, 0 shown");
    // Here the whole reply must match: a full buffer and no hit.
    EXPECT_EQ(ExecReply(log, "editor.console search firstmarker"), "2048 lines, 0 shown") << ExecTrail(log);
}

}  // namespace
