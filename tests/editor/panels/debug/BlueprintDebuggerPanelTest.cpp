// The Blueprint Debugger window over a real runtime stopped at a breakpoint:
// what it shows of the stop (entity, blueprint, next node, variables), its
// Step, Continue and Show Node buttons, the breakpoint rows with their Show and
// Remove buttons and Remove All; then the window in a running editor, driven
// by its console command.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/content/BlueprintEditor.h"
#include "visualscript/VisualScriptRuntime.h"
#include "editor/panels/debug/BlueprintDebuggerPanel.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/EngineServicesHost.h"
#include "tests/visualscript/VisualScriptTestSupport.h"
#include "tests/ui/GuiTestFixture.h"
#include "world/FixedText.h"
#include "tests/editor/FakeEngineServices.h"

namespace zorv::editor {
namespace {

using test::GraphBuilder;
using test::K;
using test::ScratchFolder;
using test::SpawnScripted;

// Drives BlueprintDebuggerPanel in two settings: alone, drawn frame by frame by DebuggerFrames,
// and inside a whole editor by DebuggerWindow. In both, a small graph is saved as a blueprint file
// and given to an entity, a breakpoint is toggled under that file's path, and one Tick of the
// runtime stops on it. The tests then act through drawn buttons or console commands and compare
// the runtime's debug state, the drawn texts and the replies. Both fixtures hand out the runtime
// through a callback that reads runtimeRunning, so a test decides when there is one. Texts come
// from the last drawn frame, so a Draw or Step belongs between a change and a check of what is
// shown.
constexpr float kStep = 1.0f / 60.0f;

TEST(BlueprintDebuggerPanel, ValuesAndFileNamesAreShownAsTheWindowWritesThem) {
    struct Row {
        VScriptValue value;
        std::string text;
    };
    // The rows pin the edge cases of the text form: a very small float goes to exponent form,
    // quotes inside a string are not escaped, an entity shows its index without the second number,
    // and a four-float array, which has no text form here, gives "?".
    const std::vector<Row> rows = {
        {2.5f, "2.5"},
        {1e-7f, "1e-07"},
        {true, "true"},
        {false, "false"},
        {glm::vec3(1.0f, -0.5f, 3.0f), "(1, -0.5, 3)"},
        {std::string("say \"hi\""), "\"say \"hi\"\""},
        {EntityID(7, 3), "entity 7"},
        {std::array<float, 4>{1, 2, 3, 4}, "?"},
    };
    for (const Row& r : rows) EXPECT_EQ(BlueprintDebuggerPanel::ValueText(r.value), r.text);
    EXPECT_EQ(BlueprintDebuggerPanel::FileNamePart("Blueprints/AI/guard.zorvbp"), "guard.zorvbp");
    // Backslashes separate folders as well as slashes do, whatever platform the test runs on.
    EXPECT_EQ(BlueprintDebuggerPanel::FileNamePart("C:\\Game\\door.zorvbp"), "door.zorvbp");
    EXPECT_EQ(BlueprintDebuggerPanel::FileNamePart("plain.zorvbp"), "plain.zorvbp");
    // A path that ends in a separator has an empty name part; the folder's name is not used in its
    // place.
    EXPECT_EQ(BlueprintDebuggerPanel::FileNamePart("folder/"), "");
}

// On Update (node 0) -> Set Variable "n" = 1 (node 1) -> Set Variable "s" = "say \"hi\"" (node 3) -> Print Log (node 6).
class DebuggerFrames : public ui::test::GuiFrames {
protected:
    // Node numbers follow the order of creation, literals included: the float literal is node 2,
    // the "s" literal 4 and the "done" literal 5, since an argument is built before the call that
    // uses it. The tests name nodes by these numbers, so adding or reordering a node here shifts
    // the expected values below.
    void SetUp() override {
        GuiFrames::SetUp();
        GraphBuilder b;
        const uint32_t update = b.Add(K::OnUpdate);
        const uint32_t setN = b.Var(K::SetVariable, "n");
        b.Link(update, 0, setN, 0);
        // Pin 0 of a Set Variable node takes the execution link and pin 1 the value, so the
        // literal feeds the node without being a step of its own.
        b.Link(b.Literal(K::Float, 1.0f), 0, setN, 1);
        const uint32_t setS = b.Var(K::SetVariable, "s");
        b.Link(setN, 0, setS, 0);
        b.Link(b.Literal(K::String, std::string("say \"hi\"")), 0, setS, 1);
        b.Print(setS, 0, b.Literal(K::String, std::string("done")));
        path = folder.Save("mover.zorvbp", b.g);
        entity = SpawnScripted(world, path);
        NameComponent name;
        core::CopyText(name.name, "Mover");
        world.AddComponent(entity, name);
        // The editor that starts the panel keeps its preferences in the scratch folder.
        ::setenv("ZORV_USER_DATA_ROOT", (folder.Path() / "user").c_str(), 1);
        EditorEngineServices engine;
        // The callback looks at runtimeRunning when it is called, not when it is made, so a test
        // may clear the flag after SetUp and the panel then gets null.
        engine.scripts = std::make_shared<zorv::test::FakeScripts>([this] { return runtimeRunning ? &runtime : nullptr; });
        editor.Start(panel, std::move(engine));
    }
    void TearDown() override {
        // Members are destroyed in reverse order, panel before editor. Resetting the host here
        // ends it while the panel it was started with still exists and the preferences folder is
        // still set.
        editor.reset();
        ::unsetenv("ZORV_USER_DATA_ROOT");
    }
    // The window is opened by the caller and the panel fills it, which is why the window title is
    // among the drawn texts.
    void Draw() {
        Frame([&] {
            gui.Begin("Blueprint Debugger", {0.0f, 0.0f, width, height});
            panel.Draw(world, gui);
            gui.End();
        });
    }
    // Copies the texts of the last frame in drawing order and draws nothing itself.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const ui::TextCmd* t : Texts()) out.push_back(t->text);
        return out;
    }
    bool Shows(std::string_view text) const { return FindText(text) != nullptr; }
    // A click on the `index`th drawn text reading `label`.
    bool Click(std::string_view label, size_t index = 0) {
        // A fresh frame first, so the label is looked up where it stands now and not where an
        // earlier frame had it.
        Draw();
        size_t seen = 0;
        for (const ui::TextCmd* t : Texts()) {
            // The count goes up only on a matching label, as the || stops at a different text.
            // With index 1 the first match compares 0 with 1 and is passed over, and the second
            // compares 1 with 1 and is clicked.
            if (t->text != label || seen++ != index) continue;
            // The click draws further frames, so the loop over this frame's texts ends right after
            // it.
            ClickOn(*t, [this] { Draw(); });
            return true;
        }
        return false;
    }
    const VisualScriptRuntime::DebugState& State() const { return runtime.GetDebugState(); }

    ScratchFolder folder;
    core::World world;
    VisualScriptRuntime runtime;
    bool runtimeRunning = true;
    zorv::test::EngineServicesHost editor;
    BlueprintDebuggerPanel panel;
    // The path as Save returned it. Breakpoints are set and looked up under this same string.
    std::string path;
    EntityID entity;
};

TEST_F(DebuggerFrames, WithoutARuntimeOnlyThatIsSaid) {
    runtimeRunning = false;
    Draw();
    // Comparing the whole list proves that no button or breakpoint heading is drawn beside the
    // message.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Blueprint Debugger", "No blueprint runtime."}));
}

TEST_F(DebuggerFrames, AStopShowsItsEntityNodeAndVariablesAndTheButtonsStepContinueAndShow) {
    runtime.ToggleBreakpoint(path, 0);
    Draw();
    EXPECT_TRUE(Shows("Running. A blueprint that reaches a breakpoint stops here."));
    EXPECT_TRUE(Shows("Breakpoints (1)"));
    EXPECT_TRUE(Shows("mover.zorvbp   node #0"));

    runtime.Tick(world, kStep);
    // The stop comes before the marked node runs: with the breakpoint on node 0 nothing has
    // executed yet, hence "not run yet" and no variables in the texts below.
    ASSERT_TRUE(State().paused);
    Draw();
    for (const std::string& line : {std::string("Stopped at a breakpoint"), std::string("Entity      Mover"),
                                    "Blueprint   " + path, std::string("Next node   #0  On Update (not run yet)"),
                                    std::string("(none set yet)")})
        EXPECT_TRUE(Shows(line)) << line;

    // A step runs the node it stands on and stops at the next one in the execution chain. Three
    // steps go 0 to 1, 1 to 3 and 3 to 6, passing over the literals 2, 4 and 5; after the third
    // both variables are set.
    ASSERT_TRUE(Click("Step (F10)"));
    EXPECT_EQ(State().nodeIndex, 1);
    ASSERT_TRUE(Click("Step (F10)"));
    EXPECT_EQ(State().nodeIndex, 3) << "past the literal: the next executed node";
    ASSERT_TRUE(Click("Step (F10)"));
    // Click ends with the frames of the click itself; one more draw gives the texts of the state
    // after the step.
    Draw();
    EXPECT_TRUE(Shows("Next node   #6  Print Log (not run yet)"));
    // Name and value of a variable are separate texts, so they are looked up one by one.
    ASSERT_TRUE(Shows("n") && Shows("s"));
    EXPECT_TRUE(Shows("1"));
    EXPECT_TRUE(Shows("\"say \"hi\"\"")) << "the inner quotes stay as they are";

    ASSERT_TRUE(Click("Show Node"));
    // The button opens nothing by itself. It leaves a request in the panel for its owner to
    // collect, and PendingShowRequest looks at it without taking it.
    EXPECT_EQ(panel.PendingShowRequest().file, path);
    EXPECT_EQ(panel.PendingShowRequest().node, 6u);
    // Held by value, so the file can still be compared after the panel has dropped its own
    // request. An empty file name is what marks "no request".
    const BlueprintDebuggerPanel::ShowRequest taken = panel.TakeShowRequest();
    EXPECT_EQ(taken.file, path);
    EXPECT_TRUE(panel.PendingShowRequest().file.empty()) << "taking the request leaves none";

    // The entity destroyed while stopped is named by its index.
    world.DestroyEntity(entity);
    Draw();
    // The first "Entity" is the row's caption, the second belongs to the fallback name used once
    // the NameComponent is gone.
    EXPECT_TRUE(Shows("Entity      Entity " + std::to_string(entity.index)));

    // Continuing works although the stopped entity no longer exists, and no Tick follows that
    // could reach the breakpoint again.
    ASSERT_TRUE(Click("Continue (F5)"));
    EXPECT_FALSE(State().paused);
    Draw();
    EXPECT_TRUE(Shows("Running. A blueprint that reaches a breakpoint stops here."));
}

TEST_F(DebuggerFrames, RowsOfSameNamedFilesStayApartAndRemoveAllKeepsThisFramesRows) {
    std::filesystem::create_directories(folder.Path() / "other");
    // An empty graph has no node 1, yet a breakpoint there is accepted and listed: rows come from
    // the runtime's breakpoints and not from the file's nodes.
    const std::string other = folder.Save("other/mover.zorvbp", GraphBuilder{}.g);
    runtime.ToggleBreakpoint(path, 1);
    runtime.ToggleBreakpoint(other, 1);
    runtime.ToggleBreakpoint(path, 4);
    Draw();
    const std::vector<std::string> shown = Shown();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "mover.zorvbp   node #1"), 2) << "the same label for both files";

    // The rows' narrow buttons show their captions cut.
    ASSERT_TRUE(Click("Sh\u2026", 1)) << ::testing::PrintToString(Shown());
    // The rows stand in the order they were toggled here, so index 1 is the other folder's file.
    // The full path in the request tells the two equal labels apart.
    EXPECT_EQ(panel.TakeShowRequest().file, other) << "the second row's own button";
    ASSERT_TRUE(Click("Rem\u2026", 1)) << ::testing::PrintToString(Shown());
    // Showing changed no rows, so index 1 was still the other file; one of three breakpoints is
    // gone and both of the first file remain.
    ASSERT_EQ(runtime.GetBreakpoints().size(), 2u);
    EXPECT_FALSE(runtime.HasBreakpoint(other, 1));
    EXPECT_TRUE(runtime.HasBreakpoint(path, 1));
    EXPECT_TRUE(runtime.HasBreakpoint(path, 4));

    // The release frame runs Remove All after its own rows were listed; they are drawn from the copy.
    Draw();
    // This click is made by hand and not through Click, so that the frame examined afterwards is
    // the release frame itself.
    const ui::TextCmd* all = FindText("Remove...");
    ASSERT_NE(all, nullptr);
    // A few units right and half the text size down puts the pointer inside the caption. Moving,
    // pressing and releasing then get a frame apiece, as the button has to see the pointer over it
    // before the press.
    MoveMouse(all->position.x + 3.0f, all->position.y + all->size * 0.5f);
    Draw();
    Press();
    Draw();
    Release();
    Draw();
    // The breakpoints are already gone from the runtime while the same frame still shows their
    // rows; the rows disappear with the next Draw.
    EXPECT_TRUE(runtime.GetBreakpoints().empty());
    EXPECT_TRUE(Shows("mover.zorvbp   node #4")) << "this frame's rows come from the copy";
    Draw();
    EXPECT_FALSE(Shows("mover.zorvbp   node #4"));
    EXPECT_TRUE(Shows("Breakpoints (0)"));
    EXPECT_TRUE(Shows("Open a blueprint, select a node and press F9."));
}

// In a running editor: the window is a dock window, its console command acts as its buttons do.
class DebuggerWindow : public frames::EditorFrames {
protected:
    void SetUp() override {
        // The program's runtime starts after the editor.
        engineServices.scripts = std::make_shared<zorv::test::FakeScripts>([this] { return runtimeRunning ? &runtime : nullptr; });
        // The base SetUp goes last, so that the editor it brings up finds the script service
        // already in engineServices.
        EditorFrames::SetUp();
    }
    VisualScriptRuntime runtime;
    bool runtimeRunning = false;
};

TEST_F(DebuggerWindow, TheConsoleCommandStepsContinuesRemovesAndTheShowRequestIsCarriedOut) {
    zorv::test::CapturedLog log;
    auto* panel = app->Registry().FindPanelAs<BlueprintDebuggerPanel>("Blueprint Debugger");
    ASSERT_NE(panel, nullptr);
    // runtimeRunning is still false, so the command meets an editor without a runtime and has to
    // answer instead of reading a state.
    EXPECT_EQ(frames::Console("editor.bpdebug"), "no blueprint runtime");
    ScratchFolder folder;
    GraphBuilder b;
    // Creation order gives On Update 0, Set Variable 1, its literal 2, the "ran" literal 3 and
    // Print Log 4, the numbers the replies below use.
    const uint32_t update = b.Add(K::OnUpdate);
    const uint32_t setN = b.Var(K::SetVariable, "n");
    b.Link(update, 0, setN, 0);
    b.Link(b.Literal(K::Float, 4.0f), 0, setN, 1);
    b.Print(setN, 0, b.Literal(K::String, std::string("ran")));
    const std::string path = folder.Save("door.zorvbp", b.g);
    const EntityID e = SpawnScripted(world, path);
    runtimeRunning = true;
    ASSERT_TRUE(app->ShowPanel("Blueprint Debugger", "Details"));

    runtime.ToggleBreakpoint(path, 0);
    runtime.ToggleBreakpoint(path, 4);
    runtime.Tick(world, kStep);
    const std::string entity = "Entity " + std::to_string(e.index);
    struct Row {
        std::string line, reply;
    };
    // The rows are one session, each command working on what the earlier ones left. Continue from
    // node 1 sets n and stops at the second breakpoint, node 4. After "remove 0" the remaining row
    // and the stop both name node 4. Removing the last breakpoint does not end the stop; that
    // takes the second continue, after which step has nothing to act on.
    const std::vector<Row> rows = {
        {"editor.bpdebug", "stopped: " + entity + " " + path + " node #0 On Update; variables: (none set yet); 2 breakpoints"},
        {"editor.bpdebug step", "stopped: " + entity + " " + path + " node #1 Set Variable; variables: (none set yet); 2 breakpoints"},
        {"editor.bpdebug continue", "stopped: " + entity + " " + path + " node #4 Print Log; variables: n=4; 2 breakpoints"},
        {"editor.bpdebug list", "door.zorvbp node #0, door.zorvbp node #4"},
        {"editor.bpdebug show 9", "no breakpoint row 9"},
        {"editor.bpdebug remove x", "no breakpoint row x"},
        {"editor.bpdebug remove 0", "removed door.zorvbp node #0; 1 breakpoints"},
        {"editor.bpdebug show", "show " + path + " node #4"},
        {"editor.bpdebug removeall", "stopped: " + entity + " " + path + " node #4 Print Log; variables: n=4; 0 breakpoints"},
        {"editor.bpdebug continue", "running; 0 breakpoints"},
        {"editor.bpdebug step", "not stopped"},
        {"editor.bpdebug jump", "usage: editor.bpdebug status | continue | step | show [row] | remove <row> | removeall | list"},
    };
    for (const Row& r : rows) EXPECT_EQ(frames::Console(r.line), r.reply) << r.line;
    // The show command above only left a request. One editor frame draws the panel and then
    // carries the request out, even though the breakpoints have been removed since.
    Step();
    EXPECT_TRUE(log.Contains("Blueprint Debugger: show " + path + " node #4"));
    EXPECT_TRUE(panel->PendingShowRequest().file.empty()) << "carried out after the draw";
    // The Blueprint Editor comes to the front on that file with node #4 selected.
    auto& blueprints = AssetEditor<BlueprintEditor>(AssetEditorKind::Blueprint);
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Blueprint));
    EXPECT_TRUE(blueprints.IsOpen());
    EXPECT_EQ(blueprints.Path(), path);
    ASSERT_NE(blueprints.Graph(), nullptr);
    // Asserted before nodes[4] is read, so a graph that failed to load ends the test instead of
    // reading past the end.
    ASSERT_GT(blueprints.Graph()->nodes.size(), 4u);
    // The request carries a node's index while the editor's selection holds a node id, so the two
    // are compared through the loaded graph.
    EXPECT_EQ(blueprints.SelectedNode(), blueprints.Graph()->nodes[4].id);
    // Print Log's own message: the node was the stop's next node until the last continue let it
    // run.
    EXPECT_TRUE(log.Contains("[VisualScript] ran"));
}

}  // namespace
}  // namespace zorv::editor
