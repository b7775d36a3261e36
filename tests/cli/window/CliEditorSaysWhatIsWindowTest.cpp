// Small things a person meets in the running editor, read off what it draws: the last-crash notice
// names the report's files that are there; the Content Browser's tree names its root as its path bar
// does; a Project Settings search shows the page of the one tab it leaves; Add Component's list has a
// search that takes the letters typed as it opens; New Project says what it needs before it names a folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliHand.h"

namespace {

using namespace zorv::test;
using namespace zorv::test::hand;

// The default layout of a 1280 x 720 window.
constexpr int kFileMenu[2] = {27, 15};
constexpr int kProjectSettingsItem[2] = {98, 307};
constexpr int kNewProjectItem[2] = {84, 374};
constexpr int kSettingsClose[2] = {1079, 87};     // Project Settings
constexpr int kProjectName[2] = {298, 190};       // the New Project page's name field
constexpr int kCameraRow[2] = {1069, 242};        // World Outliner
constexpr int kDetailsTop[2] = {1125, 386};       // the splitter above the Details panel
constexpr int kAddComponent[2] = {1053, 601};     // below the camera's sections once the splitter is at y 200

class EditorSaysWhatIs : public ::testing::Test {
protected:
    void SetUp() override { program = InstallWindowed(ws, ZORV_ENGINE_EXE); }
    // The shipped Sample in a folder of another name than its project's.
    void CopySampleAs(const std::string& folder) {
        fs::create_directories(ws.root / "projects");
        fs::copy(ZORV_SAMPLE_PROJECT_DIR, ws.root / "projects" / folder, fs::copy_options::recursive);
        project = "projects/" + folder + "/Sample.zorvproj";
    }
    std::vector<std::string> Run(int frames, const std::string& exec) {
        fs::remove(ws.EngineLog());  // the log keeps earlier runs
        return RunForLog(ws, program,
                         {"--project=" + project, "--window=0,0,1280,720", "--max-fps=5", "--frames=" + std::to_string(frames),
                          "--exec=" + exec},
                         kSlowDeviceRun);
    }

    Workspace ws;
    fs::path program;
    std::string project;
};

TEST_F(EditorSaysWhatIs, TheCrashNoticeNamesTheOneFileOfAReportOfOneJson) {
    CopySampleAs("Sample");
    const fs::path crashes = ws.root / "bin" / "Saved" / "Crashes";
    fs::create_directories(crashes);
    std::ofstream(crashes / "crash_2026-02-03_10-20-30.json") << R"({"reason": "test"})";
    const std::vector<std::string> log = Run(12, "wait 4;editor.drawn crash_2026;editor.drawn .dmp;quit");
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(ContainsAny(log, "The previous session crashed: crash_2026-02-03_10-20-30")) << ExecTrail(log, {"Editor]"});
    EXPECT_EQ(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn crash_2026")), "crash_2026-02-03_10-20-30.json");
    EXPECT_EQ(ExecReply(log, "editor.drawn .dmp"), "no drawn text contains .dmp") << "no dump is named where there is none";
}

TEST_F(EditorSaysWhatIs, TheTreeTheSettingsSearchAndAddComponentShowWhatTheyHold) {
    CopySampleAs("Lakeside");
    // The Details panel made taller by its splitter, as a person gives a list room.
    const std::string tallerDetails = "input.mouse " + At(kDetailsTop[0], kDetailsTop[1]) + ";wait;input.mouse " +
                                      At(kDetailsTop[0], kDetailsTop[1]) + " left down;wait;input.mouse " +
                                      At(kDetailsTop[0], 300) + ";wait;input.mouse " + At(kDetailsTop[0], 200) +
                                      ";wait;input.mouse " + At(kDetailsTop[0], 200) + " left up;wait 2;";
    const std::vector<std::string> log =
        Run(100, "wait 3;editor.drawn Lakeside;editor.drawn Sample/;" +
                    // Project Settings from the File menu, "grav" typed as it opens.
                    Click(kFileMenu[0], kFileMenu[1]) + Click(kProjectSettingsItem[0], kProjectSettingsItem[1]) + Type("grav") +
                    "wait 2;editor.drawn Solver Iterations;editor.drawn Project Name;" +
                    Click(kSettingsClose[0], kSettingsClose[1]) +
                    // The camera's Add Component list, "light" typed as it opens.
                    Click(kCameraRow[0], kCameraRow[1]) + tallerDetails + Click(kAddComponent[0], kAddComponent[1]) +
                    Type("light") + "wait 2;editor.drawn Light;editor.drawn light;editor.drawn Audio Source;editor.drawn Rigid Body;" +
                    Tap("Escape") + "wait 2;" +
                    // New Project with its fields empty, then a name typed.
                    Click(kFileMenu[0], kFileMenu[1]) + Click(kNewProjectItem[0], kNewProjectItem[1]) +
                    "editor.drawn Creates;editor.drawn Needs;" + Click(kProjectName[0], kProjectName[1]) + Type("Tower") +
                    "wait 2;editor.drawn Creates;quit");
    ASSERT_FALSE(log.empty());
    // The tree's root as the path bar names it: the folder's name, never the project's with a slash.
    const std::vector<std::string> root = EditorDrawnTexts(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn Lakeside")));
    EXPECT_EQ(std::count(root.begin(), root.end(), "Lakeside"), 2) << "the path bar and the tree";
    EXPECT_EQ(std::count(root.begin(), root.end(), "Lakeside/"), 1) << "the listing's header";
    EXPECT_EQ(ExecReply(log, "editor.drawn Sample/"), "no drawn text contains Sample/");

    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn Solver Iterations"), "Solver Iterations"))
        << "the Physics page, the one tab the search leaves: " << ExecReply(log, "editor.drawn Solver Iterations");
    EXPECT_EQ(ExecReply(log, "editor.drawn Project Name"), "no drawn text contains Project Name") << "General's page is not drawn";

    EXPECT_EQ(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn Light")),
              "Lighting; Point Light; Directional Light; Spot Light; Area Light");
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn light"), "light")) << "the typed search in its field";
    EXPECT_EQ(ExecReply(log, "editor.drawn Audio Source"), "no drawn text contains Audio Source") << "the search leaves it out";
    EXPECT_EQ(ExecReply(log, "editor.drawn Rigid Body"), "no drawn text contains Rigid Body");

    EXPECT_EQ(ExecReply(log, "editor.drawn Creates", 0), "no drawn text contains Creates") << "no folder named without a name";
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn Needs"), "Needs a project name: the project is made in a new folder of that name."))
        << ExecReply(log, "editor.drawn Needs");
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn Creates", 1), "Creates Tower/")) << ExecReply(log, "editor.drawn Creates", 1);
}

}  // namespace
