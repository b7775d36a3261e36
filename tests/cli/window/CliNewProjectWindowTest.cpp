// The New Project page driven from the console in a windowed editor: a blank
// project and a copy of a sample are created and opened with their folders,
// starter scene, default bindings and project file; a refused name, a taken
// folder and a read-only location give the page's message and write nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/core/ReadOnlyFolder.h"

namespace zorv::test {
namespace {

using nlohmann::json;

// GoogleTest builds a new fixture object for each test, so each one starts with its own workspace
// and its own copy of the sample, and projects created by one test cannot make a name taken in
// another.
class CliNewProject : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test sees an empty program
        // path.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        fs::create_directories(ws.root / "projects");
        // The folder name matters: "from Sample" in the commands refers to this copy under
        // projects.
        fs::copy(ZORV_SAMPLE_PROJECT_DIR, ws.root / "projects" / "Sample", fs::copy_options::recursive);
    }
    // Everything a test wants done goes into one command string and one editor run. Files are
    // checked after the run has ended.
    std::vector<std::string> Run(const std::string& exec) {
        return RunForLog(ws, program, {"--window=0,0,640,360", "--frames=40", "--exec=" + exec});
    }
    // With exceptions turned off, empty or broken text gives a discarded value instead of a throw.
    // Asserting is_object or is_array before indexing turns that into a plain test failure.
    json ReadJson(const fs::path& path) const { return json::parse(ReadWholeFile(path), nullptr, false); }

    Workspace ws;
    fs::path program;
};

TEST_F(CliNewProject, ABlankProjectIsCreatedAndOpenedWithItsFoldersSceneAndBindings) {
    const std::vector<std::string> log = Run("wait 2;editor.newproject MyGame;wait 4");
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] No --project supplied; engine running with empty world.",
                                 "[Editor] Project 'MyGame' created at MyGame",
                                 "[App] --exec: editor.newproject MyGame -> creating MyGame/MyGame.zorvproj",
                                 "[Editor] Opening project: MyGame/MyGame.zorvproj", "[Editor] Project 'MyGame' opened from MyGame",
                                 "[App] Project 'MyGame' opened (no gameModule set).", "[App] Project input: 5 actions, 4 axes"},
                                &missing))
        << missing;
    // This line is looked for on its own, which leaves its place among the ordered lines above
    // open.
    EXPECT_TRUE(ContainsAny(log, "Scene loaded from 'MyGame/Scenes/Main.scene' (3 entities)"));
    const fs::path root = ws.root / "MyGame";
    for (const char* folder : {"Assets/Meshes", "Assets/Textures", "Assets/Audio", "Assets/Scripts", "Scenes", "Config", "Saved/Logs",
                               "Saved/SaveGames"})
        EXPECT_TRUE(fs::is_directory(root / folder)) << folder;
    const json scene = ReadJson(root / "Scenes" / "Main.scene");
    ASSERT_TRUE(scene.is_object());
    EXPECT_EQ(scene["entities"].size(), 3u);
    const json project = ReadJson(root / "MyGame.zorvproj");
    ASSERT_TRUE(project.is_object());
    EXPECT_EQ(project["name"], "MyGame");
    EXPECT_EQ(project["engineVersion"], "1.7.0");
    // The startup scene is stored with the project folder in front, relative to the workspace root
    // and not to the project file.
    EXPECT_EQ(project["settings"]["startupScene"], "MyGame/Scenes/Main.scene");
    EXPECT_EQ(project["settings"]["inputBindings"].size(), 21u);
    const json recent = ReadJson(ws.root / "userdata" / "Quarnel" / "recent_projects.json");
    ASSERT_TRUE(recent.is_array());
    // The recent list holds absolute paths, unlike the log's relative ones, so the expected path
    // is made canonical first. The project just created must be at the front.
    EXPECT_EQ(recent.front(), fs::weakly_canonical(ws.root / "MyGame/MyGame.zorvproj").generic_string());
}

TEST_F(CliNewProject, ACopyOfASampleIsCreatedInTheLocationAndOpened) {
    // The first command fails on an unknown sample and the second reuses its name and location.
    // That works only if the failure left no games/MyCopy folder behind, since a folder that
    // exists is refused. The games folder itself is not there beforehand either.
    const std::vector<std::string> log = Run("wait 2;editor.newproject MyCopy in games/ from Nope;editor.newproject MyCopy in games/ from Sample;wait 4");
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.newproject MyCopy in games/ from Nope -> no sample Nope",
                                 "[Editor] Project 'MyCopy' created from projects/Sample (2 files",
                                 "[App] --exec: editor.newproject MyCopy in games/ from Sample -> creating games/MyCopy/MyCopy.zorvproj",
                                 "[Editor] Opening project: games/MyCopy/MyCopy.zorvproj",
                                 "[Editor] Project 'MyCopy' opened from games/MyCopy",
                                 "[App] Project 'MyCopy' opened (no gameModule set).", "[App] Project input: 5 actions, 4 axes",
                                 "[App] Scene 'games/MyCopy/Scenes/Main.json' loaded"},
                                &missing))
        << missing;
    const fs::path root = ws.root / "games" / "MyCopy";
    EXPECT_TRUE(fs::is_regular_file(root / "Scenes" / "Main.json"));
    // The sample's project file must turn up under the new name only; a second project file left
    // in the copy would fail here.
    EXPECT_FALSE(fs::exists(root / "Sample.zorvproj"));
    const json project = ReadJson(root / "MyCopy.zorvproj");
    ASSERT_TRUE(project.is_object());
    EXPECT_EQ(project["name"], "MyCopy");
    // The copy starts with no recent scenes, while the description is carried over from the sample
    // unchanged.
    EXPECT_EQ(project["recentScenes"], json::array());
    EXPECT_EQ(project["settings"]["description"], ReadJson(ws.root / "projects/Sample/Sample.zorvproj")["settings"]["description"]);
}

// A sample with a compiled game module is a starter too: the copy names the
// same module, which the editor carries, and plays it.
TEST_F(CliNewProject, ACopyOfASampleWithAGameModuleOpensWithThatModule) {
    // SetUp provides only the plain sample, so this test adds the one with a module itself, before
    // the editor starts.
    fs::copy(ZORV_DEMO_PROJECT_DIR, ws.root / "projects" / "DemoGame", fs::copy_options::recursive);
    const std::vector<std::string> log = Run("wait 2;editor.newproject MyDemo in games/ from DemoGame;wait 4");
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Project 'MyDemo' created from projects/DemoGame (",
                                 "[App] --exec: editor.newproject MyDemo in games/ from DemoGame -> creating "
                                 "games/MyDemo/MyDemo.zorvproj",
                                 "[Editor] Project 'MyDemo' opened from games/MyDemo",
                                 "[App] Project 'MyDemo' opened; game module 'DemoGame' loaded"},
                                &missing))
        << missing;
    // A file from a subfolder shows that the copy takes in the sample's content and not just its
    // project file.
    EXPECT_TRUE(fs::is_regular_file(ws.root / "games" / "MyDemo" / "AI" / "Enemy.zorvbt"));
    // The module keeps the name DemoGame although the project is now MyDemo, because the name has
    // to match a module the editor carries.
    EXPECT_EQ(ReadJson(ws.root / "games" / "MyDemo" / "MyDemo.zorvproj")["settings"]["gameModule"], "DemoGame");
}

// Every refusal is the page's message as the command's answer; nothing is
// created, nothing is opened and the files already there stay as they were.
TEST_F(CliNewProject, RefusedEntriesGiveTheirMessageAndWriteNothing) {
    // Both folders and the kept file have to exist before the run: one stands for a location that
    // cannot be written, the other for a name already in use.
    fs::create_directories(ws.root / "locked");
    fs::create_directories(ws.root / "Taken");
    std::ofstream(ws.root / "Taken" / "keep.txt") << "kept";
    ReadOnlyFolder locked(ws.root / "locked");
    // Without a folder that really refuses new entries, the two commands aimed at locked would
    // succeed and their expected answers would never appear.
    if (!locked.Refuses()) GTEST_SKIP() << "this file system lets new entries into a read-only folder";
    // The command text serves twice, as input to the editor and as the echo expected in front of
    // the answer in the log, so it must be spelled exactly as the log repeats it.
    struct Case {
        std::string command;
        std::string answer;
    };
    // In these literals \\\" becomes a backslash and a quote, and the log is expected to show
    // both. The answer for locked/Copy/ ends at the slash, which leaves open the file at which the
    // copy fails.
    const Case cases[] = {
        // A quote in a word is written \" (a bare one opens a quoted part).
        {"editor.newproject My\\\"Game", "Project names use letters, digits, _ and -, and start with a letter"},
        {"editor.newproject Quoted\\\" from Sample", "Project names use letters, digits, _ and -, and start with a letter"},
        {"editor.newproject Taken", "A folder named Taken already exists"},
        {"editor.newproject Taken from Sample", "A folder named Taken already exists"},
        {"editor.newproject Blank in locked", "Could not create locked/Blank (see the log)"},
        {"editor.newproject Copy in locked from Sample", "Could not write locked/Copy/"},
        {"editor.newproject", "usage: editor.newproject <Name> [in <Folder>] [from <Sample>]"},
        {"editor.newproject Odd in", "usage: editor.newproject <Name> [in <Folder>] [from <Sample>]"},
    };
    std::string exec = "wait 2";
    // The commands are joined with semicolons into one run, as in "wait 2;editor.newproject
    // Taken;...;wait 3", so each refusal must also leave the editor able to answer the next
    // command.
    for (const Case& c : cases) exec += ";" + c.command;
    const std::vector<std::string> log = Run(exec + ";wait 3");
    // Each case is searched for separately, so one wrong answer is reported with its command and
    // does not hide the others.
    for (const Case& c : cases)
        EXPECT_TRUE(ContainsAny(log, "[App] --exec: " + c.command + " -> " + c.answer)) << c.command;
    EXPECT_TRUE(ContainsAny(log, "[Editor] Failed to create project directory: locked/Blank ("));
    EXPECT_FALSE(ContainsAny(log, "Opening project"));
    EXPECT_TRUE(fs::is_empty(ws.root / "locked"));
    EXPECT_EQ(ReadWholeFile(ws.root / "Taken" / "keep.txt"), "kept");
    // A project with no location given is created directly under the workspace root, so a name
    // with a quote that slipped through would show up here.
    for (const auto& entry : fs::directory_iterator(ws.root)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.find('"') == std::string::npos && name != "Blank" && name != "Copy") << name;
    }
}

// The page reached from the keyboard, as in the project browser's own test:
// under each starter its explanation, the blank one's fixed text and the
// sample's description from its project file, with no text over another.
TEST_F(CliNewProject, EachStarterIsExplainedUnderItsChoice) {
    // One press of Tab becomes "input.key Tab down;wait;input.key Tab up;wait;". The waits
    // separate pressing from releasing, and the closing semicolon lets the results be joined
    // without a separator.
    const auto press = [](const std::string& key, int times) {
        std::string keys;
        for (int i = 0; i < times; ++i) keys += "input.key " + key + " down;wait;input.key " + key + " up;wait;";
        return keys;
    };
    // The four Tabs depend on the order in which the browser's controls take the focus. A control
    // added ahead of the one wanted here changes the count, and Enter would then act on something
    // else.
    const std::string exec = "wait 2;editor.sample Nope;wait 2;" + press("Tab", 4) + press("Enter", 1) +
                             "wait 2;editor.drawn Start from;editor.drawn A starter;editor.drawn A minimal;editor.textclash";
    // Run always opens a 640x360 window, so this test calls RunForLog itself to get a larger one.
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=40", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const json sample = ReadJson(ws.root / "projects" / "Sample" / "Sample.zorvproj");
    ASSERT_TRUE(sample.is_object());
    std::string missing;
    // Each editor.drawn command gives the beginning of a text and is answered with the whole text
    // as drawn. The last expected answer is read from the sample's project file, so editing that
    // description needs no change here as long as it still begins with "A minimal". A project
    // without one would give "?" and fail the comparison.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.drawn Start from -> Start from",
                                 "[App] --exec: editor.drawn A starter -> A starter scene (sun, ground, a cube), the default input "
                                 "bindings, and empty folders.",
                                 "[App] --exec: editor.drawn A minimal -> " + sample["settings"].value("description", std::string("?")),
                                 "[App] --exec: editor.textclash -> no text clashes"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"drawn", "textclash"});
}

}  // namespace
}  // namespace zorv::test
