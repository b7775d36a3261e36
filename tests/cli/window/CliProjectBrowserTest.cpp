// The editor started without "--project": it reopens the last project when the
// preferences ask for it and the file is there, else it shows the project
// browser; a sample chosen through the browser opens in the editor, and the
// browser's Settings tab saves what the next start reads.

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

class CliProjectBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        userFolder = ws.root / "userdata" / "Quarnel";
        fs::create_directories(userFolder);
    }
    void Prefs(const std::string& text) { std::ofstream(userFolder / "editor_prefs.json", std::ios::binary) << text; }
    // Workspace paths, written in the form the list keeps (absolute).
    void Recent(const std::vector<std::string>& paths) {
        std::string list = "[";
        for (const std::string& p : paths) list += (list.size() > 1 ? ", \"" : "\"") + (ws.root / p).generic_string() + "\"";
        std::ofstream(userFolder / "recent_projects.json", std::ios::binary) << list + "]";
    }
    void Project(const std::string& name) {
        fs::create_directories(ws.root / "projects" / name);
        std::ofstream(ws.root / "projects" / name / (name + ".zorvproj"), std::ios::binary)
            << R"({"name": ")" + name + R"(", "settings": {}})";
    }
    // The browser's window covers a 640 x 360 display whole (its minimum is 720 x 420).
    RunResult Run(const std::string& exec, const fs::path& shot) {
        std::vector<std::string> args = {"--window=0,0,640,360", "--frames=12", "--screenshot=" + shot.string()};
        if (!exec.empty()) args.push_back("--exec=" + exec);
        return RunProgram(program, args, ws, ws.root, std::chrono::seconds(240));
    }
    Image Baseline() const {
        Image baseline;
        EXPECT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "project_browser.png", baseline));
        return baseline;
    }

    Workspace ws;
    fs::path program, userFolder;
};

TEST_F(CliProjectBrowser, TheLastProjectIsReopenedWhenThePreferencesAskAndItsFileIsThere) {
    Project("Last");
    Project("Older");
    Recent({"projects/Last/Last.zorvproj", "projects/Older/Older.zorvproj"});
    Prefs(R"({"showLauncherOnStartup": false})");
    const fs::path shot = ws.root / "reopened.png";
    const RunResult r = Run("", shot);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] No --project supplied; engine running with empty world.",
                                 "[App] Reopening the last project '" +
                                     fs::weakly_canonical(ws.root / "projects/Last/Last.zorvproj").generic_string() + "'",
                                 "[App] Project 'Last' opened (no gameModule set)."},
                                &missing))
        << missing;
    // The workspace, not the browser, is in front.
    Image image;
    ASSERT_TRUE(LoadImage(shot, image));
    const Image baseline = Baseline();
    ASSERT_EQ(image.width, baseline.width);
    EXPECT_GT(DifferingShare(image, baseline, 24), 0.1);
}

TEST_F(CliProjectBrowser, ADeletedLastProjectOrTheDefaultPreferenceShowsTheBrowser) {
    struct Case {
        const char* prefs;
        bool deleteLast;
    };
    // The picture is compared where the list holds the deleted project alone (a file that is
    // there would show its date); with the default preference an existing one is not reopened either.
    for (const Case& c : {Case{R"({"showLauncherOnStartup": false})", true}, Case{nullptr, true}, Case{nullptr, false}}) {
        Project("Last");
        Recent({"projects/Last/Last.zorvproj"});
        if (c.prefs) Prefs(c.prefs);
        else fs::remove(userFolder / "editor_prefs.json");
        if (c.deleteLast) fs::remove_all(ws.root / "projects" / "Last");
        const fs::path shot = ws.root / "browser.png";
        const RunResult r = Run("", shot);
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        EXPECT_TRUE(ContainsAny(log, "[App] No --project supplied; engine running with empty world."));
        EXPECT_FALSE(ContainsAny(log, "Reopening the last project")) << (c.prefs ? c.prefs : "no preferences");
        EXPECT_FALSE(ContainsAny(log, "Project 'Last' opened"));
        if (!c.deleteLast) {
            fs::remove_all(ws.root / "projects");
            continue;
        }
        // The browser's frame on its Projects page, the deleted project marked missing, over the whole display.
        Image image;
        ASSERT_TRUE(LoadImage(shot, image));
        const Image baseline = Baseline();
        ASSERT_EQ(image.width, baseline.width);
        ASSERT_EQ(image.height, baseline.height);
        EXPECT_LT(DifferingShare(image, baseline, 24), 0.005) << (c.prefs ? c.prefs : "no preferences");
        fs::remove_all(ws.root / "projects");
    }
}

// A fresh editor, before any input, draws no text over other text, cut or past the window, at the
// sizes the browser's minimum fits and in the workspace with the sample.
TEST_F(CliProjectBrowser, AFreshEditorDrawsNoTextClashAtTheUsualWindowSizes) {
    fs::create_directories(ws.root / "projects");
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, ws.root / "projects" / "Sample", fs::copy_options::recursive);
    struct Case {
        const char* window;
        bool project;
    };
    for (const Case& c :
         {Case{"800,600", false}, Case{"1280,720", false}, Case{"800,600", true}, Case{"1280,720", true}}) {
        SCOPED_TRACE(std::string(c.window) + (c.project ? " with the sample" : " without a project"));
        std::vector<std::string> args = {"--window=0,0," + std::string(c.window), "--frames=8", "--exec=wait 4;editor.textclash"};
        if (c.project) args.push_back("--project=projects/Sample/Sample.zorvproj");
        const RunResult r = RunProgram(program, args, ws, ws.root, std::chrono::seconds(240));
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(ExecReply(ws.LogMessages(ws.EngineLog()), "editor.textclash"), "no text clashes");
        fs::remove(ws.EngineLog());
    }
}

TEST_F(CliProjectBrowser, ASampleChosenThroughTheBrowserOpensInTheEditorTheNextFrame) {
    fs::create_directories(ws.root / "projects");
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, ws.root / "projects" / "Sample", fs::copy_options::recursive);
    const fs::path shot = ws.root / "sample.png";
    const RunResult r = Run("wait 2;editor.sample Nope;editor.sample Sample", shot);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] No --project supplied; engine running with empty world.",
                                 "[App] --exec: editor.sample Nope -> no sample Nope",
                                 "[App] --exec: editor.sample Sample -> opening Sample",
                                 "[Editor] Opening project: projects/Sample/Sample.zorvproj", "[Editor] Project 'Sample' opened from"},
                                &missing))
        << missing;
    // The project's own recent list now leads with the sample, for the next start.
    const std::string recent = ReadWholeFile(userFolder / "recent_projects.json");
    EXPECT_NE(recent.find("projects/Sample/Sample.zorvproj"), std::string::npos) << recent;
}

// New Project from the keyboard, as a user without a mouse reaches it: Tab to the
// Samples page's "Copy as New Project" (after Show at startup, the dismiss button and
// Open), Enter; the New Project page then holds "MySample" copying the sample, its
// name field taking the keys, and Tab from there to "Create Project" (after the
// location field, Browse and the two starters), Enter. The copy is made in the
// working folder and opened.
TEST_F(CliProjectBrowser, NewProjectFromTheKeyboardCreatesACopyOfTheSampleAndOpensIt) {
    fs::create_directories(ws.root / "projects");
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, ws.root / "projects" / "Sample", fs::copy_options::recursive);
    auto press = [](const std::string& key, int times) {
        std::string keys;
        for (int i = 0; i < times; ++i) keys += "input.key " + key + " down;wait;input.key " + key + " up;wait;";
        return keys;
    };
    const std::string exec = "wait 2;editor.sample Nope;wait 2;" + press("Tab", 4) + press("Enter", 1) + "wait 2;" + press("Tab", 5) +
                             press("Enter", 1) + "wait 3";
    const fs::path shot = ws.root / "created.png";
    std::vector<std::string> args = {"--window=0,0,640,360", "--frames=80", "--screenshot=" + shot.string(), "--exec=" + exec};
    const RunResult r = RunProgram(program, args, ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] No --project supplied; engine running with empty world.",
                                 "[App] --exec: editor.sample Nope -> no sample Nope",
                                 "[Editor] Opening project: MySample/MySample.zorvproj", "[Editor] Project 'MySample' opened from"},
                                &missing))
        << missing;
    EXPECT_TRUE(fs::is_regular_file(ws.root / "MySample" / "MySample.zorvproj"));
    EXPECT_TRUE(fs::is_regular_file(ws.root / "MySample" / "Scenes" / "Main.json"));
}

// The browser's Settings tab (350, 133) at 1280 x 720, worked with the mouse:
// the external editor field (640, 212), the two boxes (95, 242) and (95, 271)
// and Save Settings (162, 300). What it saves is what the next start reads;
// the file's other keys stay.
TEST_F(CliProjectBrowser, TheSettingsTabSavesItsChoicesIntoThePreferencesTheNextStartReads) {
    Prefs(R"({"dlcKeyPath": "/keys/dlc.key"})");
    const auto click = [](int x, int y) {
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 2;";
    };
    const std::string exec = "wait 2;" + click(350, 133) + click(640, 212) + "input.text code;wait 2;" + click(95, 242) +
                             click(95, 271) + click(162, 300) + "editor.drawn Settings saved";
    const RunResult first = RunProgram(program, {"--window=0,0,1280,720", "--frames=40", "--exec=" + exec}, ws, ws.root,
                                       std::chrono::seconds(240));
    ASSERT_FALSE(first.timedOut);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsAny(log, "[Editor] Editor preferences saved")) << ExecTrail(log, {"preferences"});
    EXPECT_EQ(ExecReply(log, "editor.drawn Settings saved"), "Settings saved") << ExecTrail(log);
    const nlohmann::json prefs = nlohmann::json::parse(ReadWholeFile(userFolder / "editor_prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << ReadWholeFile(userFolder / "editor_prefs.json");
    EXPECT_EQ(prefs.value("externalEditor", ""), "code");
    EXPECT_EQ(prefs.value("showLauncherOnStartup", true), false);
    ASSERT_TRUE(prefs.contains("updates") && prefs["updates"].is_object()) << prefs.dump();
    EXPECT_EQ(prefs["updates"].value("autoCheck", true), false);
    EXPECT_EQ(prefs.value("dlcKeyPath", ""), "/keys/dlc.key") << "the other keys are kept";

    // Unticked, the next start reopens the last project instead of showing the browser.
    Project("Last");
    Recent({"projects/Last/Last.zorvproj"});
    const RunResult second = RunProgram(program, {"--window=0,0,1280,720", "--frames=8"}, ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(second.timedOut);
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] Reopening the last project '", "[App] Project 'Last' opened (no gameModule set)."}, &missing))
        << missing;
}

}  // namespace
}  // namespace zorv::test
