// The project browser driven from the keyboard as a user without a mouse does,
// file dialogs answered through ZORV_FILE_DIALOG_ANSWER: a project opened by
// path through Browse and Open, a missing recent entry removed, a shipped
// sample copied into the workspace before it opens (and a failed copy said),
// a shipped sample copied as a new project; then a scene save in the open
// project rewrites its project file whole and writes its thumbnail.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace zorv::test {
namespace {

using nlohmann::json;

std::string Press(const std::string& key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += "input.key " + key + " down;wait;input.key " + key + " up;wait;";
    return keys;
}

void WriteProject(const fs::path& folder, const std::string& name, const std::string& extra = "") {
    fs::create_directories(folder);
    std::ofstream(folder / (name + ".zorvproj"), std::ios::binary)
        << R"({"name": ")" + name + R"(", "recentScenes": ["Scenes/Old.json"])" + extra + R"(, "settings": {}})";
}

class CliProjectBrowserSamples : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        userFolder = ws.root / "userdata" / "Quarnel";
        fs::create_directories(userFolder);
    }
    // Engine.log grows across runs: each run starts without one.
    RunResult Run(const std::string& exec, int frames, const std::vector<std::string>& more = {},
                  const std::string& window = "0,0,640,360") {
        fs::remove(ws.EngineLog());
        fs::remove(ws.root / "userdata" / "ZorvEngine" / "Saved" / "Logs" / "Engine.log");
        std::vector<std::string> args = {"--window=" + window, "--frames=" + std::to_string(frames), "--exec=" + exec};
        args.insert(args.end(), more.begin(), more.end());
        return RunProgram(program, args, ws, ws.root, std::chrono::seconds(240));
    }
    void ExpectLog(const std::vector<std::string>& wanted, const fs::path& log) const {
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(ws.LogMessages(log), wanted, &missing)) << missing;
    }

    Workspace ws;
    fs::path program, userFolder;
};

// On the Projects page Tab goes: Show at startup, the dismiss button, the path
// field, Browse..., Open, then each missing recent entry's "Remove from list".
TEST_F(CliProjectBrowserSamples, BrowseAndOpenOpenAProjectByPathAndAMissingPathIsNotOpened) {
    WriteProject(ws.root / "projects" / "Typed", "Typed");
    struct Case {
        const char* answer;
        bool opens;
    };
    for (const Case& c : {Case{"projects/Nope/Nope.zorvproj", false}, Case{"projects/Typed/Typed.zorvproj", true}}) {
        ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = c.answer;
        const RunResult r = Run("wait 2;" + Press("Tab", 4) + Press("Enter", 1) + Press("Tab", 1) + Press("Enter", 1) + "wait 3", 40);
        ASSERT_FALSE(r.timedOut) << c.answer;
        ASSERT_EQ(r.exitCode, 0) << c.answer << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        EXPECT_EQ(ContainsAny(log, std::string("[Editor] Opening project: ") + c.answer), c.opens) << c.answer;
        if (c.opens) ExpectLog({"[Editor] Opening project: projects/Typed/Typed.zorvproj", "[App] Project 'Typed' opened (no gameModule set)."}, ws.EngineLog());
        else EXPECT_FALSE(ContainsAny(log, "Failed to read project file")) << "a missing path is never handed on";
    }
    const json recent = json::parse(ReadWholeFile(userFolder / "recent_projects.json"), nullptr, false);
    EXPECT_EQ(recent, json({fs::weakly_canonical(ws.root / "projects/Typed/Typed.zorvproj").generic_string()}));
}

TEST_F(CliProjectBrowserSamples, AMissingRecentProjectIsRemovedFromTheList) {
    std::ofstream(userFolder / "recent_projects.json", std::ios::binary)
        << json::array({(ws.root / "projects/Gone/Gone.zorvproj").generic_string()}).dump();
    ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = "";
    const RunResult r = Run("wait 2;" + Press("Tab", 6) + Press("Enter", 1) + "wait 2", 30);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(json::parse(ReadWholeFile(userFolder / "recent_projects.json"), nullptr, false), json::array());
    EXPECT_FALSE(ContainsAny(ws.LogMessages(ws.EngineLog()), "Opening project"));
}

// Opening another project over one whose game module runs closes that project
// first: its module is shut down, then the project is closed (and saved), then
// the new one opens. A project file that does not read leaves the open one
// running.
TEST_F(CliProjectBrowserSamples, OpeningAnotherProjectClosesTheOpenOneWithItsGameModule) {
    fs::create_directories(ws.root / "Demo");
    std::ofstream(ws.root / "Demo" / "Demo.zorvproj", std::ios::binary)
        << R"({"name": "Demo", "settings": {"gameModule": "DemoGame"}})";
    WriteProject(ws.root / "projects" / "Quiet", "Quiet");
    fs::create_directories(ws.root / "projects" / "Broken");
    std::ofstream(ws.root / "projects" / "Broken" / "Broken.zorvproj", std::ios::binary) << "{ not a project";
    const RunResult r = Run("wait 3;editor.sample Broken;wait 3;editor.sample Quiet;wait 3", 30, {"--project=Demo/Demo.zorvproj"});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    ExpectLog({"[App] Project 'Demo' opened; game module 'DemoGame' loaded", "[Editor] Opening project: projects/Broken/Broken.zorvproj",
               "[Editor] Opening project: projects/Quiet/Quiet.zorvproj", "[App] Game module 'DemoGame' shut down",
               "[Editor] Project 'Demo' closed", "[App] Project closed.", "[App] Project 'Quiet' opened (no gameModule set)."},
              ws.EngineLog());
    EXPECT_EQ(CountOf(ReadWholeFile(ws.EngineLog()), "Game module 'DemoGame' shut down"), 1u)
        << "the unreadable project closed nothing, and quitting shuts no module down again";
    EXPECT_NE(ReadWholeFile(ws.root / "Demo" / "Demo.zorvproj").find("\"DemoGame\""), std::string::npos) << "saved whole";
}

// An installed editor (its marker beside the program) lists the samples shipped
// in its "samples" folder; opening one copies it into the workspace first.
class CliShippedSamples : public CliProjectBrowserSamples {
protected:
    void SetUp() override {
        CliProjectBrowserSamples::SetUp();
        if (IsSkipped()) return;
        std::ofstream(ws.root / "bin" / "ZorvEngine.installed") << "";
        shipped = ws.root / "bin" / "samples" / "Shipped";
        fs::create_directories(shipped.parent_path());
        fs::copy(ZORV_SAMPLE_PROJECT_DIR, shipped, fs::copy_options::recursive);
        fs::rename(shipped / "Sample.zorvproj", shipped / "Shipped.zorvproj");
        original = ReadWholeFile(shipped / "Shipped.zorvproj");
        workspace = ws.root / "workspace";
        ws.extraEnv["ZORV_WORKSPACE"] = workspace.string();
    }
    fs::path Log() const {
        for (const fs::path& candidate : {ws.EngineLog(), ws.root / "userdata" / "ZorvEngine" / "Saved" / "Logs" / "Engine.log"})
            if (fs::exists(candidate)) return candidate;
        return ws.EngineLog();
    }

    fs::path shipped, workspace;
    std::string original;
};

TEST_F(CliShippedSamples, OpeningAShippedSampleCopiesItIntoTheWorkspaceAndAFailedCopyIsSaid) {
    RunResult r = Run("wait 2;editor.sample Shipped;wait 3", 20);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectLog({"[App] --exec: editor.sample Shipped -> opening Shipped", "[Editor] Opening project: projects/Shipped/Shipped.zorvproj",
               "[Editor] Project 'Sample' opened from projects/Shipped"},
              Log());
    EXPECT_TRUE(fs::is_regular_file(workspace / "projects" / "Shipped" / "Scenes" / "Main.json"));
    EXPECT_EQ(ReadWholeFile(shipped / "Shipped.zorvproj"), original) << "the shipped copy is never edited";

    // The workspace's "projects" is not a folder: nothing can be copied there.
    fs::remove_all(workspace / "projects");
    std::ofstream(workspace / "projects") << "in the way";
    r = Run("wait 2;editor.sample Shipped;wait 2", 15);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(Log());
    EXPECT_TRUE(ContainsAny(log, "[Editor] Could not copy the sample to " + (workspace / "projects" / "Shipped").string()));
    EXPECT_TRUE(ContainsAny(log, "[App] --exec: editor.sample Shipped -> no sample Shipped"));
    EXPECT_FALSE(ContainsAny(log, "Opening project"));
}

// Samples page: Tab past Show at startup, the dismiss button and Open to "Copy as
// New Project", Enter; then on the New Project page, whose name field has the keys,
// Tab on to "Create Project".
TEST_F(CliShippedSamples, AShippedSampleCopiedAsANewProjectIsRenamedAndOpened) {
    const RunResult r = Run("wait 2;editor.sample Nope;wait 2;" + Press("Tab", 4) + Press("Enter", 1) + "wait 2;" + Press("Tab", 5) +
                                Press("Enter", 1) + "wait 3",
                            80);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectLog({"[Editor] Project 'MyShipped' created from", "[Editor] Opening project: MyShipped/MyShipped.zorvproj",
               "[Editor] Project 'MyShipped' opened from"},
              Log());
    const std::string text = ReadWholeFile(workspace / "MyShipped" / "MyShipped.zorvproj");
    const json copy = json::parse(text, nullptr, false);
    ASSERT_TRUE(copy.is_object()) << text;
    EXPECT_EQ(copy["name"], "MyShipped");
    EXPECT_EQ(copy["recentScenes"], json::array());
    EXPECT_EQ(copy["engineVersion"], "1.7.0");
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(ReadWholeFile(shipped / "Shipped.zorvproj"), original);
    for (const auto& entry : fs::directory_iterator(workspace / "MyShipped"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// A scene saved in the open project: the project file is replaced whole (its old
// text stays under a second name) with the scene first, and the next frame writes
// the viewport into the project's Thumbnail.png.
TEST_F(CliProjectBrowserSamples, SavingASceneRewritesTheProjectFileWholeAndWritesItsThumbnail) {
    const fs::path folder = ws.root / "projects" / "Sample";
    fs::create_directories(folder.parent_path());
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, folder, fs::copy_options::recursive);
    // The project last had another scene open, so this save changes it.
    json doc = json::parse(ReadWholeFile(folder / "Sample.zorvproj"));
    doc["lastOpenScene"] = "Scenes/Other.json";
    std::ofstream(folder / "Sample.zorvproj", std::ios::binary) << doc.dump(2);
    const std::string before = ReadWholeFile(folder / "Sample.zorvproj");
    fs::create_hard_link(folder / "Sample.zorvproj", ws.root / "project-before");

    // A window large enough for a viewport wider than the thumbnail.
    const RunResult r = Run("wait 3;editor.save;wait 3", 20, {"--project=projects/Sample/Sample.zorvproj"}, "0,0,1280,720");
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectLog({"[Editor] Scene saved to ", "[Rendering] Captured swapchain to projects/Sample/Thumbnail.png ("}, ws.EngineLog());
    EXPECT_FALSE(ContainsAny(ws.LogMessages(ws.EngineLog()), "Project thumbnail not written"));
    EXPECT_EQ(ReadWholeFile(ws.root / "project-before"), before);
    const json after = json::parse(ReadWholeFile(folder / "Sample.zorvproj"), nullptr, false);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["lastOpenScene"], "Scenes/Main.json");
    Image thumbnail;
    ASSERT_TRUE(LoadImage(folder / "Thumbnail.png", thumbnail));
    // At most 512 wide (the capture only shrinks), 16:9, larger than 64 x 36.
    EXPECT_LE(thumbnail.width, 512);
    EXPECT_GT(thumbnail.width, 64);
    EXPECT_NEAR(static_cast<double>(thumbnail.width) / thumbnail.height, 16.0 / 9.0, 0.02);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// The project remembers the scenes worked on: a second scene opened and saved
// goes first in its recent scenes and becomes its last scene, and the next run
// of the editor comes back to it.
TEST_F(CliProjectBrowserSamples, TheSceneSavedLastIsRememberedAndTheNextRunOpensIt) {
    const fs::path folder = ws.root / "projects" / "Sample";
    fs::create_directories(folder.parent_path());
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, folder, fs::copy_options::recursive);
    fs::copy_file(folder / "Scenes" / "Main.json", folder / "Scenes" / "Arena.json");
    const std::string project = "--project=projects/Sample/Sample.zorvproj";

    RunResult r = Run("wait 3;editor.open projects/Sample/Scenes/Arena.json;wait 2;editor.save;wait 2", 14, {project});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectLog({"[App] --exec: editor.open projects/Sample/Scenes/Arena.json -> opened", "[Editor] Scene saved to ",
               "[App] --exec: editor.save -> saved"},
              ws.EngineLog());
    const json after = json::parse(ReadWholeFile(folder / "Sample.zorvproj"), nullptr, false);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["lastOpenScene"], "Scenes/Arena.json");
    EXPECT_EQ(after["recentScenes"], json({"Scenes/Arena.json", "Scenes/Main.json"}));

    r = Run("wait 3", 6, {project});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string loaded;
    for (const std::string& line : log)
        if (line.starts_with("[Editor] Scene loaded from ")) loaded = line;
    EXPECT_TRUE(loaded.ends_with("Scenes/Arena.json")) << loaded;
    const json again = json::parse(ReadWholeFile(folder / "Sample.zorvproj"), nullptr, false);
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["recentScenes"], json({"Scenes/Arena.json", "Scenes/Main.json"}));
}

}  // namespace
}  // namespace zorv::test
