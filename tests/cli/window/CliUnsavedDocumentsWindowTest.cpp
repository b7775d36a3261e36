// The real editor on a copy of the demo project, its blackboard edited with
// the mouse: closing the window as the window manager does, and the console's
// quit, ask about it first (Cancel keeps the edit and the editor running,
// Don't Save exits 0 and leaves the file); opening the file again, with
// editor.open or a double-click in the Content Browser, asks first too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// The default layout of a 1280 x 720 editor window, as drawn.
constexpr const char* kWindow = "--window=0,0,1280,720";
constexpr const char* kAiFolder = "53 640";       // Content Browser's folder tree
constexpr const char* kBlackboardRow = "276 662";  // its list, inside AI
constexpr const char* kKeyRow = "90 142";          // the blackboard editor's only key
constexpr const char* kRemoveKey = "52 178";
constexpr const char* kTreeClose = "827 11";       // the behaviour-tree editor's header
// The Unsaved Changes question's buttons.
constexpr const char* kDontSave = "618 415";
constexpr const char* kCancel = "732 415";

constexpr const char* kAsking = "unsaved changes: answer with editor.confirm <1 Save|2 Don't Save|3 Cancel|close>";
constexpr const char* kBlackboard = "projects/DemoGame/AI/Enemy.zorvbb";

// Hover, press and release a frame apart each, as a hand does.
std::string Click(const std::string& at) {
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 2;";
}
// Two clicks sent together: a double-click by their own times.
std::string DoubleClick(const std::string& at) {
    const std::string one = "input.mouse " + at + " left down;input.mouse " + at + " left up;";
    return one + one;
}

struct DemoRun {
    std::vector<std::string> log;
    std::string original;  // the blackboard as shipped
    std::string after;     // and once the editor has ended
};

// The editor on a copy of the demo project, the Content Browser in its AI
// folder, the blackboard opened there by a double-click and its key removed
// with the mouse; then `exec`.
DemoRun RunOnEditedBlackboard(const std::string& exec, int frames) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = ws.root / "projects" / "DemoGame";
    fs::create_directories(project.parent_path());
    fs::copy(ZORV_DEMO_PROJECT_DIR, project, fs::copy_options::recursive);
    DemoRun run;
    run.original = ReadWholeFile(project / "AI" / "Enemy.zorvbb");
    const std::string edit = "wait 3;" + Click(kAiFolder) + DoubleClick(kBlackboardRow) + "wait 4;" + Click(kKeyRow) +
                             Click(kRemoveKey) + "editor.blackboard keys;";
    run.log = RunForLog(ws, program,
                        {"--project=projects/DemoGame/DemoGame.zorvproj", kWindow, "--frames=" + std::to_string(frames),
                         "--exec=" + edit + exec},
                        kSlowDeviceRun);
    run.after = ReadWholeFile(project / "AI" / "Enemy.zorvbb");
    return run;
}

// The window's close button and the console's quit: both ask, Cancel keeps
// the edit with the editor running, and Don't Save ends the program by itself.
TEST(CliUnsavedDocumentsWindow, QuittingAsksCancelKeepsTheEditAndDontSaveExits) {
    struct Row {
        const char* name;
        const char* quit;  // the console line that asks to quit
        const char* reply;
    };
    const Row rows[] = {{"the window's close", "input.close", "close requested"}, {"the console's quit", "quit", kAsking}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string quit = row.quit;
        const DemoRun run = RunOnEditedBlackboard(quit + ";wait 3;editor.drawn has unsaved changes;" + Click(kCancel) +
                                                      "editor.drawn has unsaved changes;editor.blackboard keys;" + quit +
                                                      ";wait 3;" + Click(kDontSave) + "wait 8;editor.blackboard keys",
                                                  120);
        ASSERT_FALSE(run.log.empty());
        const std::vector<std::string> keys = ExecReplies(run.log, "editor.blackboard keys");
        ASSERT_EQ(keys.size(), 2u) << "Don't Save ended the program before the last line\n" << ExecTrail(run.log, {"Quit"});
        EXPECT_EQ(keys[0], "0 keys:") << "the mouse removed the key";
        EXPECT_EQ(ExecReplies(run.log, row.quit), std::vector<std::string>(2, row.reply));
        const std::vector<std::string> asked = ExecReplies(run.log, "editor.drawn has unsaved changes");
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0], "'" + std::string(kBlackboard) + "' has unsaved changes. Save them before closing the editor?");
        EXPECT_EQ(asked[1], "no drawn text contains has unsaved changes") << "Cancel closed the question";
        EXPECT_EQ(keys[1], "0 keys:") << "Cancel kept the edit";
        EXPECT_TRUE(ContainsAny(run.log, "[Editor] Quit cancelled at '" + std::string(kBlackboard) + "'"));
        EXPECT_FALSE(ContainsAny(run.log, "--frames limit reached")) << "the answer ended the program";
        EXPECT_EQ(run.after, run.original) << "Don't Save wrote nothing";
    }
}

// With the edited blackboard behind the level (the behaviour tree opened and
// closed in front of it), opening it again by editor.open or by a double-click
// in the Content Browser brings it to the front with the question: Cancel
// keeps the edit, Don't Save reads the file again.
TEST(CliUnsavedDocumentsWindow, OpeningOverAnEditedDocumentAsksFirst) {
    struct Row {
        const char* name;
        std::string open;
    };
    const Row rows[] = {{"editor.open", "editor.open AI/Enemy.zorvbb;"}, {"a double-click", DoubleClick(kBlackboardRow)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string behind = "editor.open AI/Enemy.zorvbt;wait 3;" + Click(kTreeClose) + "wait 2;editor.drawn Content Browser;";
        const std::string ask = row.open + "wait 6;editor.drawn before opening;";
        const DemoRun run = RunOnEditedBlackboard(behind + ask + Click(kCancel) + "editor.drawn Blackboard Editor;editor.blackboard keys;" +
                                                      behind + ask + Click(kDontSave) + "wait 2;editor.blackboard keys",
                                                  150);
        ASSERT_FALSE(run.log.empty());
        EXPECT_EQ(ExecReply(run.log, "editor.drawn Content Browser", 1), "Content Browser") << "the level was in front";
        const std::vector<std::string> asked = ExecReplies(run.log, "editor.drawn before opening");
        ASSERT_EQ(asked.size(), 2u) << ExecTrail(run.log);
        for (const std::string& question : asked) {
            EXPECT_EQ(question, "'" + std::string(kBlackboard) + "' has unsaved changes. Save them before opening '" + kBlackboard + "'?");
        }
        if (row.open.starts_with("editor.open")) {
            EXPECT_EQ(ExecReplies(run.log, "editor.open AI/Enemy.zorvbb"), std::vector<std::string>(2, kAsking));
        }
        const std::vector<std::string> keys = ExecReplies(run.log, "editor.blackboard keys");
        ASSERT_EQ(keys.size(), 3u) << ExecTrail(run.log);
        EXPECT_EQ(keys[0], "0 keys:");
        EXPECT_EQ(keys[1], "0 keys:") << "Cancel kept the edit";
        EXPECT_NE(ExecReply(run.log, "editor.drawn Blackboard Editor").find("Blackboard Editor"), std::string::npos)
            << "the document asked about came to the front";
        EXPECT_EQ(keys[2].rfind("1 keys:", 0), 0u) << "Don't Save read the file again: " << keys[2];
        EXPECT_EQ(run.after, run.original);
    }
}

}  // namespace
