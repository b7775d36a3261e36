// The Build menu in the running editor: its entries in order and when each is
// enabled, each entry reaching its real operation (navigation, reflection
// captures, Build All in the progress window; Build and Run, Cancel Build,
// Clean Build Output..., Build Settings...), clicked in the menu and pressed
// through "editor.menu".

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/ConsoleSystem.h"
#include "editor/project/BuildSettingsWindow.h"
#include "project/ProjectManager.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using frames::Console;

// Drives the same menu through two doors, mouse clicks and the console command editor.menu, and
// reads the outcome from the BuildSettingsWindow, the status text and the disk. The project
// manager and the console system are process-wide singletons, so whatever a test does to them
// outlives this fixture's editor unless it is undone.
class BuildMenu : public frames::EditorFrames {
protected:
    void TearDown() override {
        ProjectManager::Get().Close();
        // The command's lambda holds a reference to a counter local to a test body, which is gone
        // by now. Left registered, a later call would write to a dead variable.
        core::ConsoleSystem::Instance().UnregisterCommand("r.reflection.probe.refresh");
        EditorFrames::TearDown();
    }
    // Dereferences the lookup directly, so the window must be registered with the editor. It need
    // not be open: the last test still finds it closed after using it throughout.
    BuildSettingsWindow& Window() { return *app->Registry().FindWindowAs<BuildSettingsWindow>(); }
    // For the name Crates this writes root/Crates/Crates.zorvproj holding {"name": "Crates"} and
    // opens it. The ASSERT returns only from this helper, so after a failed open the calling test
    // still goes on.
    void OpenProject(const std::string& name) {
        fs::create_directories(root / name);
        const std::string file = (root / name / (name + ".zorvproj")).string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before OpenProject reads it.
        std::ofstream(file) << R"({"name": ")" << name << R"("})";
        ASSERT_TRUE(ProjectManager::Get().OpenProject(file));
    }
    // The texts of the open Build menu, top to bottom.
    std::vector<std::string> OpenMenu() {
        EXPECT_TRUE(ClickText("Build"));
        Step();
        std::vector<std::string> entries;
        bool inMenu = false;
        // The list holds the text of the whole frame, so the menu is cut out between its first and
        // last entry, both included. Anything drawn in between is collected too, which makes an
        // unexpected extra entry fail the comparison.
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == "Build Navigation Mesh") inMenu = true;
            if (inMenu) entries.push_back(t->text);
            if (t->text == "Build Settings...") break;
        }
        return entries;
    }
};

TEST_F(BuildMenu, EntriesComeInOrderAndBuildAndRunWaitsForAProject) {
    // Compared once without a project and once with one: enabling an entry must not move or hide
    // the others.
    const std::vector<std::string> order = {"Build Navigation Mesh", "Build Reflection Captures", "Build All", "Build and Run",
                                            "Cancel Build", "Clean Build Output...", "Build Settings..."};
    EXPECT_EQ(OpenMenu(), order);
    // The command's answer also carries what the drawn texts do not: a bar between groups, a comma
    // within a group, and the disabled state after an entry.
    EXPECT_EQ(Console("editor.menu Build list"),
              "Build Navigation Mesh, Build Reflection Captures, Build All | Build and Run (disabled) | Cancel Build (disabled), "
              "Clean Build Output... | Build Settings...");

    // Greyed out: hovering says why, clicking asks for nothing.
    const ui::TextCmd* run = FindText("Build and Run");
    ASSERT_NE(run, nullptr);
    // A point on the entry itself, three units in from the text's left and half its size down: a
    // text at (100, 40) of size 14 gives (103, 47).
    const glm::vec2 at{run->position.x + 3.0f, run->position.y + run->size * 0.5f};
    MoveMouse(at.x, at.y);
    Step();
    EXPECT_NE(FindText("Open a project to package and run it"), nullptr);
    ClickAt(at);
    Step();
    EXPECT_FALSE(Window().buildRequested);
    // The console door obeys the same enabled state as the mouse. A disabled entry answers
    // differently from an unknown one, which gets "no entry" at the end of this test.
    EXPECT_EQ(Console("editor.menu Build Build and Run"), "disabled: Build and Run");

    // With a project open it asks for a packaging run that starts the game, and no longer explains itself.
    OpenProject("Crates");
    EXPECT_EQ(OpenMenu(), order);
    run = FindText("Build and Run");
    ASSERT_NE(run, nullptr);
    // The text record goes with the frame's draw list: keep its point, not the record.
    const glm::vec2 enabledAt{run->position.x + 3.0f, run->position.y + run->size * 0.5f};
    MoveMouse(enabledAt.x, enabledAt.y);
    Step();
    EXPECT_EQ(FindText("Open a project to package and run it"), nullptr);
    ClickAt(enabledAt);
    // The click only raises two flags on the window; runAfterBuild is what separates this entry
    // from a plain build request.
    EXPECT_TRUE(Window().buildRequested);
    EXPECT_TRUE(Window().runAfterBuild);
    EXPECT_EQ(app->StatusText(), "Build and Run started...");
    Window().buildRequested = false;  // the packaging run itself is the build pipeline's test
    EXPECT_EQ(Console("editor.menu Build Nothing Here"), "no entry Nothing Here in Build");
}

TEST_F(BuildMenu, TheOneStepBuildsFinishTheProgressWindowAndNameWhatWasNotBuilt) {
    // The scene supplies the entity named Crate. It has no rigid body at first, which is why the
    // early rows find no static collider.
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    int refreshes = 0;
    struct Case {
        const char* entry;
        // Means that the command r.reflection.probe.refresh is registered, not that anything is
        // really rendered.
        bool renderer;
        bool collider;  // the crate is a static collider to walk on
        bool success;
        // The report is matched in two halves because the elapsed time between them differs from
        // run to run.
        std::string report;  // editor.build.progress afterwards, from its start
        const char* end;     // ... and its end
        // Null where the status text is not checked.
        const char* status;
    };
    // Row order matters: the command and the collider are added when a row first asks for them and
    // stay until the end, so a row with false must come before the rows with true. Reflection
    // captures alone finish as a success without a renderer, with one error counted, while Build
    // All treats the same lack as a failed part and names it.
    const Case cases[] = {
        {"Build Navigation Mesh", false, false, false, "Building Navigation...: 100%, Elapsed: ",
         ", failed: Navigation: nothing to build (no static colliders), 1 log line(s)",
         "Navigation: nothing to build (no static colliders)"},
        {"Build Reflection Captures", false, false, true, "Building Reflections...: 100%, Elapsed: ",
         ", finished: Reflection captures queued, 0 warning(s), 1 error(s), 0 log line(s)", nullptr},
        {"Build All", false, false, false, "Building All...: 100%, Elapsed: ",
         ", failed: Build All incomplete, not built: navigation (no static colliders); reflection captures (no renderer), "
         "0 warning(s), 1 error(s), Navigation Failed, Reflection captures Failed, 1 log line(s)",
         "Build All incomplete, not built: navigation (no static colliders); reflection captures (no renderer)"},
        {"Build Reflection Captures", true, false, true, "Building Reflections...: 100%, Elapsed: ",
         ", finished: Reflection captures queued, 1 log line(s)", "Reflection captures rebuilt"},
        {"Build All", true, false, false, "Building All...: 100%, Elapsed: ",
         ", failed: Build All incomplete, not built: navigation (no static colliders), Navigation Failed, "
         "Reflection captures Done, 2 log line(s)",
         "Build All incomplete, not built: navigation (no static colliders)"},
        {"Build Navigation Mesh", true, true, true, "Building Navigation...: 100%, Elapsed: ",
         ", finished: Navigation built, 1 log line(s)", nullptr},
        {"Build All", true, true, true, "Building All...: 100%, Elapsed: ",
         ", finished: Navigation and reflection captures built, Navigation Done, Reflection captures Done, 2 log line(s)",
         "Build All complete (navigation + reflection captures)"},
    };
    bool registered = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.renderer ? " with a renderer" : "") + (c.collider ? " over a collider" : ""));
        if (c.renderer && !registered) {
            registered = true;
            core::ConsoleSystem::Instance().RegisterCommand("r.reflection.probe.refresh", "test stand-in",
                                                             [&refreshes](const std::vector<std::string>&) {
                                                                 ++refreshes;
                                                                 return std::string();
                                                             });
        }
        // The last two rows both want the collider; the second finds it already there and must not
        // add it again. Half extents of 2, 0.5 and 2 make a slab 4 wide, 1 high and 4 deep.
        if (c.collider && !world.HasComponent<RigidBodyComponent>(Find("Crate"))) {
            RigidBodyComponent body;
            body.shape.type = shape_type::Box;
            body.shape.half = glm::vec3(2.0f, 0.5f, 2.0f);
            world.AddComponent(Find("Crate"), body);
        }
        // The counter runs on across the rows, so each row checks only its own increase.
        const int before = refreshes;
        EXPECT_EQ(Console(std::string("editor.menu Build ") + c.entry), std::string("pressed ") + c.entry);
        const std::string report = Console("editor.build.progress");
        // rfind with position 0 can match only at the very start, so this is a "starts with" test.
        EXPECT_EQ(report.rfind(c.report, 0), 0u) << report;
        EXPECT_TRUE(report.ends_with(c.end)) << report;
        // No Step comes between the press and this check: a one-step build has to be finished when
        // the press returns.
        EXPECT_TRUE(Window().Progress().finished);
        EXPECT_EQ(Window().Progress().success, c.success);
        if (c.status) {
            EXPECT_EQ(app->StatusText(), c.status);
        }
        // Over the seven rows the expected increases are 0, 0, 0, 1, 1, 0, 1: the navigation entry
        // leaves the captures alone even when the command exists.
        const bool refreshed = c.renderer && std::string(c.entry) != "Build Navigation Mesh";
        EXPECT_EQ(refreshes - before, refreshed ? 1 : 0);
    }
    // The menu click is the same entry.
    ASSERT_TRUE(ClickText("Build"));
    ASSERT_TRUE(ClickText("Build Navigation Mesh"));
    // The last row left the title "Building All...", so the changed title proves that the click
    // started a build of its own. The collider is still there, hence the success text.
    EXPECT_EQ(Window().Progress().title, "Building Navigation...");
    EXPECT_EQ(Window().Progress().status, "Navigation built");
}

TEST_F(BuildMenu, CancelBuildStopsARunningBuildWhoseWindowTheOneStepBuildsLeaveAlone) {
    const std::string output = (root / "out").string();
    std::snprintf(Window().outputDir, sizeof(Window().outputDir), "%s", output.c_str());
    EXPECT_EQ(Console("editor.menu Build Cancel Build"), "disabled: Cancel Build") << "no build has run yet";
    EXPECT_EQ(Console("editor.build"), "build requested");
    // The command only files a request; it takes a frame for the pipeline to start.
    Step();
    ASSERT_TRUE(Window().Pipeline().IsRunning());
    // The entry stays enabled and answers as pressed, yet neither the title nor the finished flag
    // of the running build may change.
    EXPECT_EQ(Console("editor.menu Build Build All"), "pressed Build All");
    EXPECT_EQ(Window().Progress().title, "Building Project...") << "the running build keeps its window";
    EXPECT_FALSE(Window().Progress().finished);

    // Pressed before the next frame: this small build would finish during a click's frames.
    EXPECT_EQ(Console("editor.menu Build list"),
              "Build Navigation Mesh, Build Reflection Captures, Build All | Build and Run (disabled) | Cancel Build, "
              "Clean Build Output... | Build Settings...");
    EXPECT_EQ(Console("editor.menu Build Cancel Build"), "pressed Cancel Build");
    // A cancelled build ends in the same stage as a failed one; the status text tells them apart.
    EXPECT_EQ(Window().Pipeline().stage, BuildStage::Failed);
    EXPECT_EQ(Window().Progress().status, "Build cancelled");
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(app->StatusText(), "Build cancelled");
    ASSERT_FALSE(app->Toasts().empty());
    EXPECT_EQ(app->Toasts().back().text, "Build cancelled");
    EXPECT_EQ(app->Toasts().back().kind, 2);
    // Holds the full time only as long as no frame has counted it down, so it is read straight
    // after the press.
    EXPECT_FLOAT_EQ(app->Toasts().back().secondsLeft, 4.0f);
    EXPECT_EQ(Console("editor.menu Build Cancel Build"), "disabled: Cancel Build") << "nor after a cancel";
}

TEST_F(BuildMenu, CleanBuildOutputOffersThePackagersFolderAndBuildSettingsOpensTheWindow) {
    struct Case {
        const char* project;  // empty: none open
        const char* output;
        std::string offered;
    };
    // Only the exact text "Build/" together with an open project is replaced, by dist/ and the
    // project's name. "Build" without the slash counts as a folder the user chose and is offered
    // as it stands.
    const Case cases[] = {
        {"", "Build/", "Build/"},
        {"Demo", "Build/", "dist/Demo"},
        {"Demo", "out/game", "out/game"},
        {"Demo", "Build", "Build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.project) + " " + c.output);
        // Each row starts without a project, so Demo from one row cannot decide the answer of the
        // next.
        ProjectManager::Get().Close();
        if (*c.project) OpenProject(c.project);
        std::snprintf(Window().outputDir, sizeof(Window().outputDir), "%s", c.output);
        EXPECT_EQ(Console("editor.menu Build Clean Build Output..."), "pressed Clean Build Output...");
        EXPECT_EQ(Window().CleanDialog().Folder(), c.offered);
        // Whether the folder can be deleted depends on what is on disk, which is not the point
        // here: either the question or a refusal will do, as long as it concerns the offered
        // folder.
        EXPECT_TRUE(Window().CleanDialog().IsOpen() || !Window().CleanDialog().Refusal().empty());
        Window().CleanDialog().Close();
    }
    // Cleaning has its own dialog and must not bring up the settings window, so the window is
    // still closed when its own entry is clicked.
    EXPECT_FALSE(Window().open);
    ASSERT_TRUE(ClickText("Build"));
    ASSERT_TRUE(ClickText("Build Settings..."));
    EXPECT_TRUE(Window().open);
}

}  // namespace
}  // namespace zorv::editor
