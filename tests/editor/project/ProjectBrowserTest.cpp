// The project browser: its placement and drags, the preferences it reads and
// writes, the Projects and Samples pages, and its place in the editor (UI mode 4).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/project/ProjectBrowser.h"
#include "project/ProjectManager.h"
#include "editor/shell/settings/EditorPreferences.h"
#include "editor/shell/settings/EditorPrefsFile.h"
#include "platform/FileDialogs.h"
#include "tests/editor/DesktopAssetDialogs.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/ProjectScratchFolder.h"
#include "tests/ui/GuiTestFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Drives the project browser with recorded frames and scripted mouse input, then checks what it
// draws, what it saves and which project it hands over. One fixture draws a browser by itself in a
// scratch folder; the other goes through a whole editor, where the UI mode and the open project
// show the handover. Preferences pass through the real file: it is written before the browser
// opens and parsed after a save. A chosen project waits as a pending path that is handed over
// once. The project manager is shared by the whole process, so its state is reset between tests.
void WritePrefs(const std::string& text) {
    // Opening a stream creates no folders, so the parent has to exist first.
    fs::create_directories(fs::path(GetEditorPrefsPath()).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next read.
    std::ofstream(GetEditorPrefsPath(), std::ios::binary) << text;
}

// The last argument turns exceptions off: a missing or malformed file gives a discarded value, on
// which contains() is false.
json ReadPrefs() { return json::parse(std::ifstream(GetEditorPrefsPath()), nullptr, false); }

// The settings text goes in as it stands and has to be valid JSON for a readable project. A folder
// named Kept with "{}" gives {"name": "Kept", "settings": {}}.
void WriteProject(const fs::path& folder, const std::string& file, const std::string& settings) {
    fs::create_directories(folder);
    std::ofstream(folder / file, std::ios::binary) << R"({"name": ")" + folder.filename().string() + R"(", "settings": )" + settings + "}";
}

class BrowserFrames : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        scratch.Enter("zorv_browser_");
        // The manager is the process's one: each test starts with an empty list.
        const std::vector<std::string> left = ProjectManager::Get().GetRecentProjects();
        // Walks a copy, because each removal changes the manager's own list.
        for (const std::string& path : left) ProjectManager::Get().RemoveRecentProject(path);
    }
    void TearDown() override { scratch.Leave(); }
    // One frame of placement without any page, so that the drag tests see only the window's
    // geometry.
    void Place() {
        Frame([&] { browser.UpdatePlacement(gui); });
    }
    void Draw() {
        Frame([&] { browser.Draw(editor.Context(), gui); });
    }
    bool Shows(const std::string& text) const {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return true;
        }
        return false;
    }
    // Returns the first exact match, or null. For a label drawn several times this is the topmost
    // in drawing order, not necessarily the one wanted.
    const ui::TextCmd* Find(const std::string& text) const {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return t;
        }
        return nullptr;
    }
    // Draws first to learn where the label is, then gives move, press and release a frame each.
    // The last frame already shows the result, so callers can check texts straight away. False
    // means only that the label was not drawn.
    bool Click(const std::string& label) {
        Draw();
        const ui::TextCmd* t = Find(label);
        if (!t) return false;
        MoveMouse(t->position.x + 3.0f, t->position.y + t->size * 0.5f);
        Draw();
        Press();
        Draw();
        Release();
        Draw();
        return true;
    }

    test::ProjectScratchFolder scratch;
    ProjectBrowser browser;
    // Not started: the pages reach its context only for the folder picker.
    EditorApp editor;
    // Without a started editor the browser asks the desktop's dialogs, which a test answers.
    test::DesktopAssetDialogs dialogs;
};

// W and H are the screen; the small letters are the rectangle expected on it.
struct FirstPlacement {
    float W, H, x, y, w, h;
};

TEST_F(BrowserFrames, TheFirstPlacementCentresWithinTheLimitsAndTheClampKeepsTheTitleBarOnScreen) {
    // On 1920 x 1080 the window takes its full 1120 x 760, so x = (1920 - 1120) / 2 = 400 and y =
    // (1080 - 760) / 2 = 160. At a height of 720 it shrinks to 640. On 700 x 400 the minimum 720 x
    // 420 is larger than the screen: x becomes -10, but y stops at 0 to keep the title bar in
    // view.
    for (const FirstPlacement& c : {FirstPlacement{1920, 1080, 400, 160, 1120, 760}, FirstPlacement{1280, 720, 80, 40, 1120, 640},
                                    FirstPlacement{700, 400, -10, 0, 720, 420}}) {
        // A new browser for each size, since one that is already placed would keep its rectangle.
        ProjectBrowser fresh;
        width = c.W;
        height = c.H;
        // Kept far from every edge, so that the mouse plays no part in the placement.
        MoveMouse(-500.0f, -500.0f);
        Frame([&] { fresh.UpdatePlacement(gui); });
        EXPECT_EQ(fresh.Placement().x, c.x) << c.W;
        EXPECT_EQ(fresh.Placement().y, c.y) << c.W;
        EXPECT_EQ(fresh.Placement().w, c.w) << c.W;
        EXPECT_EQ(fresh.Placement().h, c.h) << c.W;
    }
}

TEST_F(BrowserFrames, ALeftEdgeDragStopsAtTheMinimumWithTheRightEdgeFixedAndTheReleaseSavesTheRectangleOnce) {
    width = 1280.0f;
    height = 720.0f;
    // A key that has nothing to do with the window, to show that saving the rectangle keeps it.
    WritePrefs(R"({"externalEditor": "vim"})");
    MoveMouse(-500.0f, -500.0f);
    Place();  // 1120 x 640 at (80, 40)
    // Two pixels inside the left edge at 80, and well away from the corners.
    MoveMouse(82.0f, 300.0f);
    Press();
    Place();
    EXPECT_EQ(browser.DragMode(), ProjectBrowser::kLeft);
    // The mouse moves 818 to the right, which would leave 1120 - 818 = 302 pixels. The minimum of
    // 720 holds instead, and with the right edge fixed at 80 + 1120 = 1200 the left one stops at
    // 480.
    MoveMouse(900.0f, 300.0f);
    Place();
    EXPECT_EQ(browser.Placement().w, 720.0f);
    EXPECT_EQ(browser.Placement().x + browser.Placement().w, 1200.0f);
    EXPECT_FALSE(ReadPrefs().contains("launcherRect")) << "written only when the drag ends";
    Release();
    Place();
    EXPECT_EQ(browser.DragMode(), 0);
    const json prefs = ReadPrefs();
    EXPECT_EQ(prefs["launcherRect"], json({480.0, 40.0, 720.0, 640.0}));
    EXPECT_EQ(prefs["externalEditor"], "vim");

    // A press inside, away from the edges and below the title bar, starts nothing.
    MoveMouse(700.0f, 400.0f);
    Press();
    Place();
    EXPECT_EQ(browser.DragMode(), 0);
    Release();
    Place();

    // Moved far left and below the screen: 120 pixels and the title bar stay visible.
    MoveMouse(700.0f, 50.0f);
    Press();
    Place();
    ASSERT_EQ(browser.DragMode(), ProjectBrowser::kMove);
    MoveMouse(-3000.0f, 3000.0f);
    Place();
    // The window is 720 wide, so x = -600 leaves its last 120 pixels on screen; y = 690 leaves 30
    // above the bottom of a 720 high screen.
    EXPECT_EQ(browser.Placement().x, 120.0f - 720.0f);
    EXPECT_EQ(browser.Placement().y, 720.0f - 30.0f);
}

TEST_F(BrowserFrames, OpenTakesTheSavedRectangleOnceAndIgnoresMalformedOnes) {
    // A text among the numbers, too few numbers, text that is no JSON, and an array where an
    // object belongs: each leaves the window unplaced and the startup choice at its default.
    for (const char* bad : {R"({"launcherRect": ["a", 1, 2, 3]})", R"({"launcherRect": [1, 2, 3]})", "not json", "[1, 2]"}) {
        WritePrefs(bad);
        ProjectBrowser fresh;
        fresh.Open(0, true);
        EXPECT_FALSE(fresh.IsPlaced()) << bad;
        EXPECT_TRUE(fresh.ShowAtStartup()) << bad;
    }
    WritePrefs(R"({"launcherRect": [100, 80, 900.5, 600], "showLauncherOnStartup": false, "externalEditor": "code"})");
    browser.Open(0, true);
    EXPECT_TRUE(browser.IsPlaced());
    EXPECT_EQ(browser.Placement().x, 100.0f);
    EXPECT_EQ(browser.Placement().w, 900.5f);
    EXPECT_FALSE(browser.ShowAtStartup());
    EXPECT_EQ(browser.ExternalEditor(), "code");
    WritePrefs(R"({"launcherRect": [5, 5, 800, 500]})");
    // The browser is still open, so the new rectangle is ignored, but the other preferences are
    // read again: the startup key is now missing and goes back to true.
    browser.Open(1, false);
    EXPECT_EQ(browser.Placement().x, 100.0f) << "an open editor's window does not move";
    EXPECT_TRUE(browser.ShowAtStartup());
}

TEST(ProjectBrowserLabels, ARecentEntryIsLabelledWithItsFileNameLessTheLastExtension) {
    // Only the last extension goes, so My.Game.zorvproj keeps its inner dot. A leading dot starts
    // a name and not an extension, and ".." stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"projects/My.Game.zorvproj", "My.Game"}, {"a/Plain.zorvproj", "Plain"}, {"a/.hidden", ".hidden"},
        {"a/NoExtension", "NoExtension"},         {"..", ".."},                  {"/abs/b.c", "b"}};
    for (const auto& [path, label] : cases) EXPECT_EQ(RecentProjectLabel(path), label) << path;
}

// A path from the working folder as the recent list keeps it: absolute, through links.
std::string RecentForm(const std::string& relative) { return fs::weakly_canonical(fs::absolute(relative)).generic_string(); }

TEST_F(BrowserFrames, TheProjectToReopenIsTheNewestRecentOneOnlyWhenThePreferenceIsOffAndTheFileIsThere) {
    // Opening a project is what puts it on the recent list. New is opened last and so becomes the
    // newest; closing it afterwards leaves the list as it is.
    WriteProject(scratch.root / "Old", "Old.zorvproj", "{}");
    WriteProject(scratch.root / "New", "New.zorvproj", "{}");
    ASSERT_TRUE(ProjectManager::Get().OpenProject("Old/Old.zorvproj"));
    ASSERT_TRUE(ProjectManager::Get().OpenProject("New/New.zorvproj"));
    ProjectManager::Get().Close();
    EXPECT_EQ(GetProjectToReopen(), "") << "no preferences: the browser shows";
    WritePrefs(R"({"showLauncherOnStartup": "no"})");
    EXPECT_EQ(GetProjectToReopen(), "") << "not a boolean counts as true";
    WritePrefs(R"({"showLauncherOnStartup": false})");
    EXPECT_EQ(GetProjectToReopen(), RecentForm("New/New.zorvproj")) << "kept absolute";
    fs::remove_all(scratch.root / "New");
    EXPECT_EQ(GetProjectToReopen(), "") << "the newest was deleted; an older one is not taken instead";
    // A folder under the very name of the project file: existing is not enough, it has to be a
    // regular file.
    fs::create_directories(scratch.root / "New" / "New.zorvproj");
    EXPECT_EQ(GetProjectToReopen(), "") << "a folder is not a project file";
}

TEST_F(BrowserFrames, TheProjectsPageOpensByPathAndListsRecentProjectsWithMissingOnesRemovable) {
    width = 1280.0f;
    height = 720.0f;
    browser.Open(0, true);
    Draw();
    EXPECT_TRUE(Shows("No recent projects yet: create one in New Project, or open a sample."));
    EXPECT_TRUE(Shows("Continue without a project"));
    // Pressed while the path field is still empty.
    ASSERT_TRUE(Click("Open"));
    EXPECT_EQ(browser.Status(), "Type or browse to a .zorvproj file first");
    EXPECT_EQ(browser.TakePendingOpen(), "");

    WriteProject(scratch.root / "Kept", "Kept.zorvproj", "{}");
    WriteProject(scratch.root / "Gone", "Gone.zorvproj", "{}");
    ASSERT_TRUE(ProjectManager::Get().OpenProject("Kept/Kept.zorvproj"));
    ASSERT_TRUE(ProjectManager::Get().OpenProject("Gone/Gone.zorvproj"));
    ProjectManager::Get().Close();
    // Deleted only after it was opened, so the list keeps an entry whose file is gone.
    fs::remove_all(scratch.root / "Gone");
    Draw();
    EXPECT_TRUE(Shows("Gone  (missing)"));
    EXPECT_TRUE(Shows("Kept"));
    // The list keeps absolute paths, yet the page shows this one relative to the working folder.
    EXPECT_TRUE(Shows("Gone/Gone.zorvproj"));
    int lastSaved = 0;
    // Adds one for each text that begins with "Last saved ".
    for (const ui::TextCmd* t : Texts()) lastSaved += t->text.rfind("Last saved ", 0) == 0;
    EXPECT_EQ(lastSaved, 1) << "only the file that is there has a date";
    // Clicking a missing entry only reports it; the entry stays until it is removed by its own
    // button.
    ASSERT_TRUE(Click("Gone  (missing)"));
    EXPECT_EQ(browser.Status(), "That project is no longer at Gone/Gone.zorvproj");
    EXPECT_EQ(browser.TakePendingOpen(), "");
    ASSERT_TRUE(Click("Remove from list"));
    EXPECT_EQ(ProjectManager::Get().GetRecentProjects(), std::vector<std::string>{RecentForm("Kept/Kept.zorvproj")});
    // The removal has to reach the file as well, or the entry would come back with the next start.
    const json saved = json::parse(std::ifstream(EditorUserFolder() + "/recent_projects.json"), nullptr, false);
    EXPECT_EQ(saved, json({RecentForm("Kept/Kept.zorvproj")}));
    ASSERT_TRUE(Click("Kept"));
    EXPECT_EQ(browser.TakePendingOpen(), RecentForm("Kept/Kept.zorvproj"));
    EXPECT_EQ(browser.TakePendingOpen(), "") << "handed over once";
}

// Browse asks the platform's open dialog (answered here instead of the desktop);
// a dialog that cannot be shown leaves the typed path as the way in.
TEST_F(BrowserFrames, BrowseFillsThePathFieldAndWithoutADialogPointsToTypingThePath) {
    width = 1280.0f;
    height = 720.0f;
    WriteProject(scratch.root / "Browsed", "Browsed.zorvproj", "{}");
    std::vector<std::string> titles;
    std::optional<std::string> answer = "Browsed/Browsed.zorvproj";
    // The answer function refers to locals of this test, so it is taken out again at the end,
    // before they go.
    platform::SetFileDialogAnswer([&](const std::string& title) {
        titles.push_back(title);
        return answer;
    });
    browser.Open(0, true);
    ASSERT_TRUE(Click("Browse..."));
    EXPECT_EQ(titles, std::vector<std::string>{"Open Project"});
    // The chosen path went into the field: Open takes it.
    ASSERT_TRUE(Click("Open"));
    EXPECT_EQ(browser.TakePendingOpen(), "Browsed/Browsed.zorvproj");

    // The answer has three forms: a path was chosen, an empty string means the user cancelled, and
    // no value means that no dialog could be shown. Only the last one puts a message on the status
    // line.
    answer = std::string();  // cancelled: nothing changes
    ASSERT_TRUE(Click("Browse..."));
    EXPECT_TRUE(browser.Status().empty());
    answer = std::nullopt;  // no dialog at all
    ASSERT_TRUE(Click("Browse..."));
    EXPECT_EQ(browser.Status(), "No file dialog could be shown: type the project file's path and press Open");
    EXPECT_TRUE(platform::LastFileDialogFailed());
    platform::SetFileDialogAnswer({});
}

TEST_F(BrowserFrames, TheSamplesAreListedInByteOrderWithTheirKindAndCopyAsNewProjectSwitchesTabs) {
    width = 1280.0f;
    height = 720.0f;
    WriteProject(scratch.root / "projects" / "alpha", "alpha.zorvproj", R"({"description": "Lower case."})");
    WriteProject(scratch.root / "projects" / "Beta", "Beta.zorvproj", R"({"gameModule": "BetaGame"})");
    // With its extension in capitals this file does not count as a project, which is why three
    // samples are expected and not four.
    WriteProject(scratch.root / "projects" / "Caps", "Caps.ZORVPROJ", "{}");
    fs::create_directories(scratch.root / "shipped" / "alpha");
    WriteProject(scratch.root / "shipped" / "Gamma", "Gamma.zorvproj", "{}");
    // The same name as a sample in the workspace, to show which of the two is listed.
    WriteProject(scratch.root / "shipped" / "alpha", "alpha.zorvproj", "{}");
    browser.SetInstallSamplesFolder((scratch.root / "shipped").string());
    browser.Open(2, false);
    ASSERT_EQ(browser.Samples().size(), 3u);
    // Byte order puts capitals before small letters: B is 66, G is 71 and a is 97, so alpha comes
    // last.
    EXPECT_EQ(browser.Samples()[0].name, "Beta");
    EXPECT_EQ(browser.Samples()[1].name, "Gamma");
    EXPECT_TRUE(browser.Samples()[1].fromInstall);
    EXPECT_EQ(browser.Samples()[2].name, "alpha");
    EXPECT_FALSE(browser.Samples()[2].fromInstall) << "the workspace's own hides the install's";
    EXPECT_FALSE(browser.Samples()[0].moduleAvailable) << "no registry callback: not built in";
    Draw();
    EXPECT_TRUE(Shows("Back to Editor"));
    EXPECT_TRUE(Shows("Lower case."));
    EXPECT_TRUE(Shows("C++ game with its own executable: build and run it with the zorv tool (see its README). Here it opens its data only."));
    int copies = 0;
    for (const ui::TextCmd* t : Texts()) copies += t->text == "Copy as New Project";
    EXPECT_EQ(copies, 3) << "every sample, the one with a game module too";

    browser.isGameModuleRegistered = [](const std::string& name) { return name == "BetaGame"; };
    // Whether a module is available is worked out when the list is refreshed, so setting the
    // callback alone would not change the entry.
    browser.RefreshSamples();
    EXPECT_TRUE(browser.Samples()[0].moduleAvailable);
    Draw();
    EXPECT_TRUE(Shows("C++ game module 'BetaGame', built into this editor: opens and plays here."));

    // The last "Copy as New Project" is alpha's (index 2): the New Project page takes it next frame.
    Draw();
    const std::vector<const ui::TextCmd*> texts = Texts();
    const ui::TextCmd* copy = nullptr;
    for (const ui::TextCmd* t : texts) {
        // All three buttons carry the same label, and Click would take the first, Beta's. Going on
        // to the end of the loop leaves the last one, alpha's.
        if (t->text == "Copy as New Project") copy = t;
    }
    ASSERT_TRUE(copy);
    MoveMouse(copy->position.x + 3.0f, copy->position.y + copy->size * 0.5f);
    Draw();
    Press();
    Draw();
    Release();
    Draw();
    // Starter 0 is the blank project and the samples follow from 1, so the sample at index 2 is
    // starter 3.
    EXPECT_EQ(browser.NewProject().Starter(), 3);
    Draw();
    EXPECT_TRUE(Shows("Start from"));
    // The suggested name is "My" followed by the sample's own name.
    EXPECT_TRUE(Shows("Creates Myalpha/"));
    Draw();
    EXPECT_TRUE(Shows("Start from")) << "the user's tab stays after the request's frame";
}

TEST_F(BrowserFrames, TheSampleListPeeksAtTheDescriptionAndModuleWhateverElseTheFileHolds) {
    struct Case {
        const char* file;
        const char* description;
        const char* gameModule;
    };
    // The first row has a setting of the wrong type beside the two that are wanted, and they are
    // still read. Values of the wrong type, settings that are no object, and broken JSON all give
    // empty texts, but the sample stays listed.
    const Case cases[] = {
        {R"({"settings": {"description": "Kept.", "gameModule": "G", "gravity": "not a vector"}})", "Kept.", "G"},
        {R"({"settings": {"description": 7, "gameModule": ["x"]}})", "", ""},
        {R"({"settings": "flat"})", "", ""},
        {"{ not json", "", ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Cleared for each row, so that the list holds exactly the one sample under test.
        fs::remove_all(scratch.root / "projects");
        fs::create_directories(scratch.root / "projects" / "S");
        std::ofstream(scratch.root / "projects" / "S" / "S.zorvproj", std::ios::binary) << cases[i].file;
        browser.RefreshSamples();
        ASSERT_EQ(browser.Samples().size(), 1u) << i;
        EXPECT_EQ(browser.Samples()[0].description, cases[i].description) << i;
        EXPECT_EQ(browser.Samples()[0].gameModule, cases[i].gameModule) << i;
    }
}

TEST_F(BrowserFrames, OpeningASampleByNameCopiesAnInstallSampleFirstAndAFailedCopyIsReported) {
    WriteProject(scratch.root / "shipped" / "Gamma", "Gamma.zorvproj", "{}");
    browser.SetInstallSamplesFolder((scratch.root / "shipped").string());
    // The name has to match in full; the beginning of one opens nothing and leaves no pending
    // path.
    EXPECT_FALSE(browser.OpenSample("Gamm"));
    EXPECT_EQ(browser.TakePendingOpen(), "");
    // No "projects" folder can be made: the copy fails and says where it went.
    std::ofstream(scratch.root / "projects") << "a file";
    EXPECT_FALSE(browser.OpenSample("Gamma"));
    EXPECT_EQ(browser.Status().rfind("Could not copy the sample to ", 0), 0u) << browser.Status();
    EXPECT_EQ(browser.TakePendingOpen(), "");
    fs::remove(scratch.root / "projects");
    // With the blocking file gone the same call succeeds: the failed attempt left nothing behind
    // that would stop it.
    ASSERT_TRUE(browser.OpenSample("Gamma"));
    EXPECT_EQ(browser.TakePendingOpen(), (fs::path("projects") / "Gamma" / "Gamma.zorvproj").string());
    EXPECT_TRUE(fs::exists(scratch.root / "projects" / "Gamma" / "Gamma.zorvproj"));
    // The copy in the workspace is now the sample itself.
    fs::remove_all(scratch.root / "shipped");
    ASSERT_TRUE(browser.OpenSample("Gamma"));
    EXPECT_EQ(browser.TakePendingOpen(), (fs::path("projects") / "Gamma" / "Gamma.zorvproj").string());
}

TEST_F(BrowserFrames, ARequestedTabIsInFrontForOneFrameWithoutThePreviousPageAndTheUsersChoiceThenStays) {
    width = 1280.0f;
    height = 720.0f;
    browser.Open(0, true);
    Draw();
    EXPECT_TRUE(Shows("Open a project"));
    // Asked for while the browser is open on another page, which must not be drawn in the same
    // frame.
    browser.Open(2, true);
    EXPECT_TRUE(browser.IsTabRequested(2));
    Draw();
    EXPECT_TRUE(Shows("Sample projects"));
    EXPECT_FALSE(Shows("Open a project")) << "one page per frame";
    Draw();
    EXPECT_FALSE(browser.IsTabRequested(2)) << "served in one frame";
    // A click after the request was served: had the request stayed active, it would pull the
    // Samples page back in front.
    ASSERT_TRUE(Click("Settings"));
    EXPECT_TRUE(Shows("Editor settings"));
    Draw();
    EXPECT_TRUE(Shows("Editor settings"));
    EXPECT_FALSE(Shows("Sample projects"));
}

TEST_F(BrowserFrames, ShowAtStartupWritesThePreferenceEachTimeKeepingTheOtherKeys) {
    width = 1280.0f;
    height = 720.0f;
    WritePrefs(R"({"externalEditor": "vim", "updates": {"autoCheck": false}})");
    browser.Open(0, true);
    // The key is missing from the file and counts as true, so the first click turns it off and the
    // second on again. Both are read back from the file, as each click saves at once.
    ASSERT_TRUE(Click("Show at startup"));
    EXPECT_EQ(ReadPrefs()["showLauncherOnStartup"], false);
    ASSERT_TRUE(Click("Show at startup"));
    const json prefs = ReadPrefs();
    EXPECT_EQ(prefs["showLauncherOnStartup"], true);
    EXPECT_EQ(prefs["externalEditor"], "vim");
    // A value inside a nested section, to show that the save keeps more than the top level.
    EXPECT_EQ(prefs["updates"]["autoCheck"], false);
    EXPECT_TRUE(browser.Status().empty());
    ASSERT_TRUE(Click("Continue without a project"));
    EXPECT_FALSE(browser.IsOpen());
}

// A preferences file that cannot be written (a folder stands in its place):
// the status line says so and the box keeps the user's new value.
TEST_F(BrowserFrames, AStartupPreferenceThatCannotBeSavedIsReportedOnTheStatusLine) {
    width = 1280.0f;
    height = 720.0f;
    // A folder at the file's own path makes both reading and writing fail.
    fs::create_directories(GetEditorPrefsPath());
    browser.Open(0, true);
    ASSERT_TRUE(browser.ShowAtStartup()) << "an unreadable file reads as the default";
    ASSERT_TRUE(Click("Show at startup"));
    EXPECT_EQ(browser.Status(), "Could not save the startup preference");
    // The box follows the click even though the save failed, so what is shown and what is stored
    // differ from here on.
    EXPECT_FALSE(browser.ShowAtStartup());
    Draw();
    EXPECT_TRUE(Shows("Could not save the startup preference"));
    EXPECT_TRUE(fs::is_directory(GetEditorPrefsPath())) << "nothing was put in its place";
    // The second click tries to save again and fails the same way.
    ASSERT_TRUE(Click("Show at startup"));
    EXPECT_EQ(browser.Status(), "Could not save the startup preference");
}

// The Settings page shows what the preferences hold (the update choice from its
// own section, true when missing or not a boolean) and Save writes all three back.
TEST_F(BrowserFrames, TheSettingsPageEditsTheExternalEditorTheLauncherAndTheAutomaticUpdateCheck) {
    width = 1280.0f;
    height = 720.0f;
    struct Case {
        const char* prefs;
        bool autoCheck;
    };
    // Only a real boolean false turns the check off. A text, a section that is no object and a
    // file that is no JSON all leave it on.
    for (const Case& c : {Case{R"({"updates": {"autoCheck": false, "skippedVersion": "2.0.0"}})", false},
                          Case{R"({"updates": {"autoCheck": "no"}})", true}, Case{R"({"updates": 3})", true},
                          Case{"not json", true}}) {
        WritePrefs(c.prefs);
        browser.Open(3, true);
        Draw();
        EXPECT_EQ(browser.AutoCheckUpdates(), c.autoCheck) << c.prefs;
        ASSERT_NE(Find("Check for updates automatically (a minute after start-up, then daily)"), nullptr);
    }
    WritePrefs(R"({"externalEditor": "vim", "launcherRect": [1, 2, 800, 500], "updates": {"skippedVersion": "2.0.0"}})");
    browser.Open(3, true);
    // Neither key is in the file just written, so both boxes start out on and one click turns each
    // off.
    ASSERT_TRUE(Click("Check for updates automatically (a minute after start-up, then daily)"));
    ASSERT_TRUE(Click("Show this launcher when the editor starts without a project"));
    ASSERT_TRUE(Click("Save Settings"));
    EXPECT_EQ(browser.Status(), "Settings saved");
    json prefs = ReadPrefs();
    EXPECT_EQ(prefs["updates"]["autoCheck"], false);
    EXPECT_EQ(prefs["updates"]["skippedVersion"], "2.0.0");
    EXPECT_EQ(prefs["showLauncherOnStartup"], false);
    EXPECT_EQ(prefs["externalEditor"], "vim");
    // The rectangle has no field on this page, but it has to survive the save.
    EXPECT_EQ(prefs["launcherRect"].size(), 4u);

    // A preferences file that cannot be replaced is reported, not called saved.
    fs::remove(GetEditorPrefsPath());
    // The folder at the file's path has another one inside, so no file can take its place until
    // the whole tree is removed.
    fs::create_directories(fs::path(GetEditorPrefsPath()) / "in-the-way");
    ASSERT_TRUE(Click("Save Settings"));
    EXPECT_EQ(browser.Status(), "Could not save the settings");
    fs::remove_all(GetEditorPrefsPath());
}

// In the editor: UI mode 4 in place of the workspace, the Samples page in
// front for one frame, and the chosen project opened through the editor.
class BrowserInEditor : public frames::EditorFrames {
protected:
    bool Shows(const std::string& text) const {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return true;
        }
        return false;
    }
};

TEST_F(BrowserInEditor, TheBrowserTakesThePlaceOfTheWorkspaceAndHandsTheChosenProjectToTheEditor) {
    ASSERT_TRUE(app->OpenProjectBrowser(2, true));
    EXPECT_EQ(app->UiMode(), 4);
    Step();
    EXPECT_TRUE(Shows("Sample projects"));
    EXPECT_TRUE(Shows("Continue without a project"));
    // The workspace is drawn under the backdrop, dimmed, and the mouse does not reach it.
    const ui::TextCmd* outliner = nullptr;
    for (const ui::TextCmd* t : DrawnLines()) {
        if (t->text == "World Outliner") outliner = t;
    }
    ASSERT_NE(outliner, nullptr) << "the workspace shows behind the browser";
    // Commands are walked in drawing order. Once the outliner's text has gone by, a fill that
    // covers the whole display and is neither opaque nor faint counts as the backdrop; one drawn
    // earlier would lie under the workspace and does not count.
    bool pastOutliner = false, backdropOver = false;
    for (const ui::DrawCommand& command : gui.drawList.commands) {
        // Compared by address and not by wording, so the text found above has to be this very
        // command in the draw list.
        if (command.Kind() == ui::DrawCommandKind::Text && &command.As<ui::TextCmd>() == outliner) pastOutliner = true;
        if (!pastOutliner || command.Kind() != ui::DrawCommandKind::FillRect) continue;
        const ui::FillRectCmd& fill = command.As<ui::FillRectCmd>();
        backdropOver = backdropOver || (fill.rect.w >= gui.displayWidth && fill.rect.h >= gui.displayHeight &&
                                        fill.color.a > 0.5f && fill.color.a < 1.0f);
    }
    EXPECT_TRUE(backdropOver) << "a translucent backdrop lies over the workspace";
    // The label is drawn and can be aimed at, but the click must not open its menu.
    ASSERT_TRUE(ClickText("File"));
    EXPECT_FALSE(Shows("New Project...")) << "the workspace's menu bar takes no click while the browser is open";

    const fs::path project = root / "Picked" / "Picked.zorvproj";
    fs::create_directories(project.parent_path());
    std::ofstream(project) << R"({"name": "Picked", "settings": {}})";
    // The registry gives out an interface; the cast reaches the concrete browser and gives null if
    // something else is registered.
    ProjectBrowser* browser = dynamic_cast<ProjectBrowser*>(app->Registry().ProjectBrowser());
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(ClickText("Projects"));
    EXPECT_TRUE(Shows("Open a project"));
    // Typed into the path field, then Open: the editor opens it the same frame and shows the workspace again.
    for (const ui::TextCmd* t : Texts()) {
        // The empty field is recognised by its placeholder text, and one click into it is enough.
        if (t->text != "Path to a .zorvproj file...") continue;
        ClickAt({t->position.x + 5.0f, t->position.y + 4.0f});
        break;
    }
    next.text = project.string();
    Step();
    ASSERT_TRUE(ClickText("Open"));
    EXPECT_FALSE(browser->IsOpen());
    EXPECT_EQ(app->UiMode(), 0);
    EXPECT_TRUE(ProjectManager::Get().IsOpen());
    EXPECT_EQ(ProjectManager::Get().GetProject().name, "Picked");
    // The manager outlives this test, so the project is closed here and does not stay open for the
    // next one.
    ProjectManager::Get().Close();
}

TEST_F(BrowserInEditor, NewProjectCreatesTheProjectAndTheEditorOpensIt) {
    const fs::path previous = fs::current_path();
    // New projects are created relative to the working folder, so the process moves into the
    // test's folder and goes back at the end.
    fs::current_path(root);
    ASSERT_TRUE(ClickText("File"));
    ASSERT_TRUE(ClickText("New Project..."));
    ProjectBrowser* browser = dynamic_cast<ProjectBrowser*>(app->Registry().ProjectBrowser());
    ASSERT_NE(browser, nullptr);
    // Sets the entry directly instead of typing it; the frame after it draws the form with the new
    // name.
    browser->NewProject().SetName("Fresh");
    Step();
    EXPECT_TRUE(Shows("Creates Fresh/"));
    EXPECT_TRUE(Shows("Back to Editor"));
    ASSERT_TRUE(ClickText("Create Project"));
    EXPECT_TRUE(fs::is_regular_file(root / "Fresh" / "Fresh.zorvproj"));
    EXPECT_FALSE(browser->IsOpen());
    EXPECT_EQ(app->UiMode(), 0);
    EXPECT_TRUE(ProjectManager::Get().IsOpen());
    EXPECT_EQ(ProjectManager::Get().GetProject().name, "Fresh");
    ProjectManager::Get().Close();
    fs::current_path(previous);
}

// The console's way to the page: the entries are filled in, Create Project is
// pressed, and the editor opens the project in the frame after; a draw of the
// page in between must not drop it.
TEST_F(BrowserInEditor, TheNewProjectCommandCreatesThroughThePageAndTheEditorOpensItNextFrame) {
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    ProjectBrowser* browser = dynamic_cast<ProjectBrowser*>(app->Registry().ProjectBrowser());
    ASSERT_NE(browser, nullptr);
    // The first two commands are turned down, for the name and for the unknown sample, and the
    // third must still work after them. In "Typed in games from Nothing" the name comes first,
    // then the parent folder after "in" and the sample after "from".
    EXPECT_EQ(frames::Console("editor.newproject 9Lives"), "Project names use letters, digits, _ and -, and start with a letter");
    EXPECT_EQ(frames::Console("editor.newproject Typed in games from Nothing"), "no sample Nothing");
    EXPECT_EQ(frames::Console("editor.newproject Typed in games"), "creating games/Typed/Typed.zorvproj");
    EXPECT_EQ(app->UiMode(), 4);
    // No sample was named, so the form is back at the blank starter.
    EXPECT_EQ(browser->NewProject().Starter(), 0);
    // This one frame draws the page and also has the editor take the request, close the browser
    // and open the project.
    Step();
    EXPECT_FALSE(browser->IsOpen());
    EXPECT_EQ(app->UiMode(), 0);
    EXPECT_TRUE(ProjectManager::Get().IsOpen());
    // The project lies in its own folder under the parent that was given, and its path stays
    // relative to the working folder.
    EXPECT_EQ(ProjectManager::Get().GetProject().projectFile, "games/Typed/Typed.zorvproj");
    ProjectManager::Get().Close();
    fs::current_path(previous);
}

}  // namespace
}  // namespace zorv::editor
