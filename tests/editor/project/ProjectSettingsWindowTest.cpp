// The Project Settings window: which tabs a search leaves, how the commands
// text is split, and the Rendering page's working copy from the project file
// to the window and back to the file on Apply.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "project/ProjectManager.h"
#include "editor/project/ProjectSettingsWindow.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/EngineServicesHost.h"
#include "tests/ui/GuiTestFixture.h"
#include "tests/editor/FakeEngineServices.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

TEST(ProjectSettingsSearch, LeavesTheTabsWhoseTitleOrKeywordsHoldTheText) {
    struct Case {
        const char* search;
        std::vector<std::string> tabs;
    };
    const Case cases[] = {
        {"", {"General", "Maps & Modes", "Input", "Physics", "Rendering", "Packaging"}},
        {"gravity", {"Physics"}},
        {"Physics", {"Physics"}},
        {"physics", {"Physics"}},
        {"PHYSICS", {}},  // case counts
        {"fxaa", {"Rendering"}},
        {"Rendering", {"Rendering"}},
        {"build", {"Packaging"}},
        {"startup", {"Maps & Modes"}},
        {"o", {"General", "Maps & Modes", "Input", "Physics", "Rendering", "Packaging"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> listed;
        for (const ProjectSettingsTab& tab : kProjectSettingsTabs) {
            if (IsSettingsTabListed(tab, c.search)) listed.emplace_back(tab.title);
        }
        EXPECT_EQ(listed, c.tabs) << "search '" << c.search << "'";
    }
}

TEST(ProjectSettingsCommands, LinesLoseTheirIndentAndEmptyLinesButKeepTrailingBlanks) {
    EXPECT_EQ(SplitStartupCommands("  r.taa 0\r\n\r\nr.fxaa 1  \r\n"), (std::vector<std::string>{"r.taa 0", "r.fxaa 1  "}));
    EXPECT_EQ(SplitStartupCommands("\tone\rtwo"), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(SplitStartupCommands(" \t \n\n").empty());
    EXPECT_TRUE(SplitStartupCommands("").empty());
}

TEST(ProjectSettingsMobileRate, OnlyThirtyAndSixtyHaveRowsOfTheirOwn) {
    const std::pair<int32_t, int32_t> table[] = {{0, 0}, {30, 1}, {60, 2}, {45, 0}, {-30, 0}, {120, 0}};
    for (const auto& [fps, choice] : table) EXPECT_EQ(MobileFrameRateChoice(fps), choice) << fps;
    EXPECT_EQ(MobileTargetFpsOfChoice(0), 0);
    EXPECT_EQ(MobileTargetFpsOfChoice(1), 30);
    EXPECT_EQ(MobileTargetFpsOfChoice(2), 60);
    EXPECT_EQ(MobileTargetFpsOfChoice(7), 0);
}

class ProjectSettingsWindowFrames : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        width = 1280.0f;
        height = 720.0f;
        root = fs::temp_directory_path() / ("zorv_settings_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "Look" / "Scenes");
        ::setenv("ZORV_USER_DATA_ROOT", (root / "user").c_str(), 1);
        projectFile = (root / "Look" / "Look.zorvproj").string();
        EditorEngineServices engine;
        engine.project = std::make_shared<zorv::test::FakeProject>([this] { ++applied; });
        editor.Start(panel, std::move(engine));
    }
    void TearDown() override {
        ProjectManager::Get().Close();
        editor.reset();
        ::unsetenv("ZORV_USER_DATA_ROOT");
        fs::remove_all(root);
    }
    void OpenProject(const std::string& settings) {
        std::ofstream(projectFile, std::ios::binary) << R"({"name": "Look", "settings": )" << settings << "}";
        ASSERT_TRUE(ProjectManager::Get().OpenProject(projectFile));
    }
    void Step() {
        Frame([&] { panel.Draw(gui); });
    }
    bool Shows(const std::string& text) const {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return true;
        }
        return false;
    }
    bool ClickText(const std::string& label) {
        Step();
        const std::vector<const ui::TextCmd*> texts = Texts();
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
            if ((*it)->text != label) continue;
            MoveMouse((*it)->position.x + 3.0f, (*it)->position.y + (*it)->size * 0.5f);
            Step();
            Press();
            Step();
            Release();
            Step();
            return true;
        }
        return false;
    }
    nlohmann::json SavedSettings() const {
        std::ifstream in(projectFile);
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        return doc.is_object() && doc.contains("settings") ? doc["settings"] : nlohmann::json();
    }

    fs::path root;
    std::string projectFile;
    zorv::test::EngineServicesHost editor;
    ProjectSettingsWindow panel;
    int applied = 0;
};

// A rate the page has no row for shows the device default and is saved as
// absent; a shadow quality above the table shows and saves the highest row.
TEST_F(ProjectSettingsWindowFrames, TheRenderingPageShowsTheProjectsChoicesAndApplyWritesThemBack) {
    OpenProject(R"({"aaMethod": 1, "shadowQuality": 7, "mobileTargetFps": 45})");
    ui::test::LogLines log;
    panel.Open();
    Step();  // the window shows from the frame after it was opened
    Step();
    EXPECT_TRUE(Shows("Look"));
    ASSERT_TRUE(ClickText("Rendering"));
    Step();
    EXPECT_TRUE(Shows("FXAA only"));
    EXPECT_TRUE(Shows("High (4 cascades, default)"));
    EXPECT_TRUE(Shows("Device default (30; 60 on High-tier phones)"));
    EXPECT_EQ(panel.Rendering().sunShadows, 2);
    ASSERT_TRUE(ClickText("Apply"));
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(log.Has("Project settings saved to " + projectFile));
    const nlohmann::json saved = SavedSettings();
    EXPECT_EQ(saved.value("aaMethod", -1), 1);
    EXPECT_EQ(saved.value("shadowQuality", -1), 2);
    EXPECT_FALSE(saved.contains("mobileTargetFps")) << saved.dump();
    EXPECT_EQ(ProjectManager::Get().GetProject().settings.mobileTargetFps, 0);

    // Choosing a row in a combo box: open it, click the row.
    ASSERT_TRUE(ClickText("Device default (30; 60 on High-tier phones)"));
    ASSERT_TRUE(ClickText("60 fps"));
    EXPECT_EQ(panel.Rendering().mobileFrameRate, 2);
    ASSERT_TRUE(ClickText("Apply"));
    EXPECT_EQ(SavedSettings().value("mobileTargetFps", -1), 60);
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_FALSE(panel.IsOpen());
}

TEST_F(ProjectSettingsWindowFrames, OutOfRangeChoicesAreClampedOnlyWhereThePageIsDrawn) {
    OpenProject(R"({"shadowQuality": 7})");
    panel.Open();
    // Never drawn: Apply keeps the project's value.
    ASSERT_TRUE(panel.Apply());
    EXPECT_EQ(SavedSettings().value("shadowQuality", -1), 7);

    panel.Rendering() = {-1, -1, -1};
    Frame([&] {
        gui.Begin("##page", {0.0f, 0.0f, 600.0f, 400.0f});
        panel.DrawRenderingPage(gui);
        gui.End();
    });
    EXPECT_EQ(panel.Rendering().antiAliasing, 0);
    EXPECT_EQ(panel.Rendering().mobileFrameRate, 0);
    EXPECT_EQ(panel.Rendering().sunShadows, 2);
    panel.Rendering() = {4, 3, 3};
    Frame([&] {
        gui.Begin("##page", {0.0f, 0.0f, 600.0f, 400.0f});
        panel.DrawRenderingPage(gui);
        gui.End();
    });
    EXPECT_EQ(panel.Rendering().antiAliasing, 0);
    EXPECT_EQ(panel.Rendering().mobileFrameRate, 0);
    EXPECT_EQ(panel.Rendering().sunShadows, 2);
}

// A save that cannot be written keeps the file, logs no success and still
// lets the running engine apply the values it now holds.
TEST_F(ProjectSettingsWindowFrames, AFailedSaveStillRunsTheAppliedCallback) {
    OpenProject(R"({"aaMethod": 0})");
    const std::string before = [&] {
        std::ifstream in(projectFile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    panel.Open();
    panel.Rendering().antiAliasing = 3;
    // The project's folder is replaced by a file: nothing can be written there.
    ProjectManager::Get().GetProject().projectFile = (root / "Look" / "Look.zorvproj" / "x.zorvproj").string();
    ui::test::LogLines log;
    EXPECT_FALSE(panel.Apply());
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(log.Has("Project settings saved to"));
    EXPECT_EQ(ProjectManager::Get().GetProject().settings.aaMethod, 3);
    std::ifstream in(projectFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    ProjectManager::Get().GetProject().projectFile = projectFile;
}

TEST_F(ProjectSettingsWindowFrames, WithoutAProjectTheWindowOffersOnlyClose) {
    panel.Open();
    Step();
    Step();
    std::string all;
    for (const ui::TextCmd* t : Texts()) all += t->text + " ";
    EXPECT_NE(all.find("No project is open. Project settings belong to a project: open or create one with File > Open "
                       "Project... or File > New Project..."),
              std::string::npos)
        << all;
    EXPECT_FALSE(Shows("Rendering"));
    EXPECT_FALSE(Shows("Apply"));
    // Drawn over the whole screen, dimmed.
    bool dimmed = false;
    for (const ui::DrawCommand& c : gui.drawList.commands) {
        if (c.Kind() != ui::DrawCommandKind::FillRect) continue;
        const ui::FillRectCmd& fill = c.As<ui::FillRectCmd>();
        dimmed |= fill.rect.x == 0.0f && fill.rect.y == 0.0f && fill.rect.w == width && fill.rect.h == height &&
                  fill.color.r == 0.02f && fill.color.g == 0.02f && fill.color.b == 0.03f && fill.color.a == 0.82f;
    }
    EXPECT_TRUE(dimmed);
    EXPECT_FALSE(panel.Apply());
    EXPECT_EQ(applied, 0);
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_FALSE(panel.IsOpen());
}

// The Maps & Modes and Physics pages edit their part of the working copy.
TEST_F(ProjectSettingsWindowFrames, ApplyWritesTheCommandsAndASymmetricCollisionMatrix) {
    OpenProject(R"({"startupCommands": ["r.taa 0"], "collisionMatrix": [255, 0, 0, 255, 239, 255, 255, 255]})");
    panel.Open();
    Step();
    ASSERT_TRUE(ClickText("Physics"));
    Step();
    // Player x Enemy: row 1, column 2; its check box is the one right of the "Player" label, third column.
    const ui::TextCmd* player = nullptr;
    const ui::TextCmd* enemyHeader = nullptr;
    for (const ui::TextCmd* t : Texts()) {
        if (t->text == "Player" && enemyHeader) player = t;
        if (t->text == "Enemy" && !enemyHeader) enemyHeader = t;
    }
    ASSERT_TRUE(player && enemyHeader);
    MoveMouse(enemyHeader->position.x + 6.0f, player->position.y + player->size * 0.5f);
    Step();
    Press();
    Step();
    Release();
    Step();
    ASSERT_TRUE(ClickText("Apply"));
    const nlohmann::json saved = SavedSettings();
    ASSERT_TRUE(saved.contains("collisionMatrix")) << saved.dump();
    EXPECT_EQ(saved["collisionMatrix"][1].get<int>(), 4);  // Player collides with Enemy
    EXPECT_EQ(saved["collisionMatrix"][2].get<int>(), 2);  // and Enemy with Player
    EXPECT_EQ(saved["startupCommands"], nlohmann::json({"r.taa 0"}));
}

}  // namespace
}  // namespace zorv::editor

namespace zorv::editor {
namespace {

class ProjectMenuFrames : public frames::EditorFrames {
protected:
    bool ShowsText(const std::string& text) const {
        std::string all;
        for (const ui::TextCmd* t : Texts()) all += t->text + " ";
        return all.find(text) != std::string::npos;
    }
};

// The menus open the project windows: File > Project Settings..., and File >
// New Project... the project browser on its New Project page, in front.
TEST_F(ProjectMenuFrames, FileMenuEntriesOpenTheProjectWindows) {
    ASSERT_TRUE(ClickText("File"));
    ASSERT_TRUE(ClickText("Project Settings..."));
    const ProjectSettingsWindow* settings = app->Registry().FindWindowAs<ProjectSettingsWindow>();
    EditorProjectBrowser* browser = app->Registry().ProjectBrowser();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(settings->IsOpen());
    Step();  // the window shows from the frame after the one that opened it
    Step();
    EXPECT_TRUE(ShowsText("No project is open."));
    EXPECT_EQ(app->UiMode(), 5) << "Project Settings is the screen in front";
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_FALSE(settings->IsOpen());
    Step();
    EXPECT_EQ(app->UiMode(), 0) << "closing hands back the workspace";

    ASSERT_TRUE(ClickText("File"));
    ASSERT_TRUE(ClickText("New Project..."));
    EXPECT_TRUE(browser->IsOpen());
    EXPECT_EQ(app->UiMode(), 4);
    Step();
    EXPECT_TRUE(ShowsText("Start from"));
    EXPECT_TRUE(ShowsText("Back to Editor"));
    ASSERT_TRUE(ClickText("Back to Editor"));
    EXPECT_FALSE(browser->IsOpen());
    Step();
    EXPECT_EQ(app->UiMode(), 0);
}

// Opened over another full-window screen, Project Settings gives it back on close.
TEST_F(ProjectMenuFrames, ClosingProjectSettingsReturnsToTheScreenItWasOpenedFrom) {
    app->RequestPreferencesWindow();
    Step();
    ASSERT_EQ(app->UiMode(), 27);
    EXPECT_EQ(frames::Console("editor.projectsettings"), "opened (no project is open)");
    Step();
    EXPECT_EQ(app->UiMode(), 5);
    EXPECT_EQ(frames::Console("editor.projectsettings close"), "closed");
    Step();
    EXPECT_EQ(app->UiMode(), 27);
}

}  // namespace
}  // namespace zorv::editor

namespace zorv::editor {
namespace {

// Twelve commands of about a hundred bytes: more than any fixed field held.
nlohmann::json LongCommands() {
    nlohmann::json commands = nlohmann::json::array();
    for (int i = 0; i < 12; ++i) commands.push_back("r.exposure.bias " + std::to_string(i) + " " + std::string(80, 'a' + i));
    return commands;
}

TEST_F(ProjectSettingsWindowFrames, ApplyKeepsLongFieldsWhole) {
    const std::string scene = "Scenes/" + std::string(300, 's') + ".json";
    const std::string module = std::string(100, 'M');
    nlohmann::json settings = {{"startupCommands", LongCommands()}, {"startupScene", scene}, {"gameModule", module}};
    OpenProject(settings.dump());
    panel.Open();
    Step();
    EXPECT_TRUE(panel.Apply());
    const nlohmann::json saved = SavedSettings();
    EXPECT_EQ(saved["startupCommands"], LongCommands());
    EXPECT_EQ(saved["startupScene"], scene);
    EXPECT_EQ(saved["gameModule"], module);
}

// What is typed into a full field is added, and text the project file cannot
// hold is refused with the file left as it was.
TEST_F(ProjectSettingsWindowFrames, TypingIntoTheCommandsGrowsTheFieldAndBadTextIsRefused) {
    OpenProject(nlohmann::json({{"startupCommands", LongCommands()}}).dump());
    panel.Open();
    Step();
    ASSERT_TRUE(ClickText("Maps & Modes"));
    const ui::TextCmd* label = nullptr;
    for (const ui::TextCmd* t : Texts()) {
        if (t->text == "Startup Console Commands (one per line):") label = t;
    }
    ASSERT_NE(label, nullptr);
    MoveMouse(label->position.x + 20.0f, label->position.y + 60.0f);
    Step();
    Press();
    Step();
    Release();
    Step();
    next.text = "r.last 1\n";
    Step();
    EXPECT_TRUE(panel.Apply());
    nlohmann::json expected = LongCommands();
    expected.push_back("r.last 1");
    EXPECT_EQ(SavedSettings()["startupCommands"], expected);

    ui::test::LogLines log;
    next.text = "r.bad \xff\xfe";
    Step();
    EXPECT_FALSE(panel.Apply());
    EXPECT_EQ(panel.Refusal(), "the startup commands text is not valid UTF-8");
    EXPECT_TRUE(log.Has("Project settings not applied to " + projectFile + ": the startup commands text is not valid UTF-8"));
    EXPECT_EQ(SavedSettings()["startupCommands"], expected);
    EXPECT_EQ(ProjectManager::Get().GetProject().settings.startupCommands.size(), 13u);
}

}  // namespace
}  // namespace zorv::editor

namespace zorv::editor {
namespace {

TEST(ProjectSettingsWindowState, ANewWindowIsClosedWithOnlyTheVersionFilled) {
    ProjectSettingsWindow window;
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.General(GeneralField::Version), "1.0.0");
    for (GeneralField field : {GeneralField::ProjectName, GeneralField::CompanyName, GeneralField::DisplayName,
                               GeneralField::BundleId, GeneralField::Description})
        EXPECT_EQ(window.General(field), "") << static_cast<int>(field);
    EXPECT_EQ(window.Search(), "");
    EXPECT_TRUE(window.BindingRows().empty());
    EXPECT_EQ(window.Rendering().sunShadows, 2);
}

// The console's form of the window: the search it lists tabs for, the
// General fields it reads and sets, and its refusals.
TEST_F(ProjectSettingsWindowFrames, TheCommandSearchesAndEditsTheGeneralFields) {
    EXPECT_EQ(panel.RunCommand({"search", "gravity"}), "the Project Settings window is not open");
    OpenProject(R"({"companyName": "Old Co", "version": "0.3.0"})");
    EXPECT_EQ(panel.RunCommand({}), "opened " + projectFile);
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"search", "gravity"}, "search 'gravity': Physics"},
        {{"search", "Physics"}, "search 'Physics': Physics"},
        {{"search", "physics"}, "search 'physics': Physics"},
        {{"search", "PHYSICS"}, "search 'PHYSICS': no tabs"},
        {{"search", "shadow", "quality"}, "search 'shadow quality': Rendering"},
        {{"search"}, "search '': General, Maps & Modes, Input, Physics, Rendering, Packaging"},
        {{"general", "company"}, "general company: 'Old Co'"},
        {{"general", "version"}, "general version: '0.3.0'"},
        {{"general", "name"}, "general name: 'Look'"},
        {{"general", "company", "Quarnel", "Games"}, "general company: 'Quarnel Games'"},
        {{"general", "company"}, "general company: 'Quarnel Games'"},
        {{"general", "nickname", "x"},
         "usage: editor.projectsettings [search <text>|general <name|company|display|bundle|version|description> "
         "[text]|rendering <aa 0-3> <shadows 0-2> <mobile fps 0-2>|scenes|input ...|apply|close]"},
        {{"general"},
         "usage: editor.projectsettings [search <text>|general <name|company|display|bundle|version|description> "
         "[text]|rendering <aa 0-3> <shadows 0-2> <mobile fps 0-2>|scenes|input ...|apply|close]"},
    };
    for (const auto& [args, reply] : cases) EXPECT_EQ(panel.RunCommand(args), reply) << args.size();
    // The search is the window's own field: the frame offers only what it lists.
    panel.RunCommand({"search", "gravity"});
    Step();
    Step();
    EXPECT_TRUE(Shows("Physics"));
    EXPECT_FALSE(Shows("General"));
    EXPECT_FALSE(Shows("Rendering"));
}

// The first tab is General: the project's values in its six fields, text
// typed into one of them, and Apply writing them all back.
TEST_F(ProjectSettingsWindowFrames, TheGeneralPageEditsTheProjectsIdentity) {
    OpenProject(R"({"companyName": "Old Co", "version": "0.3.0", "description": "A look", "bundleId": "com.old.look"})");
    panel.Open();
    Step();
    Step();
    for (const char* label : {"General", "Project Name:", "Company Name:", "Display Name (empty = project name):",
                              "Bundle ID (Android / iOS store id, e.g. com.studio.game):", "Version:", "Description:"})
        EXPECT_TRUE(Shows(label)) << label;
    EXPECT_EQ(panel.General(GeneralField::ProjectName), "Look");
    EXPECT_EQ(panel.General(GeneralField::BundleId), "com.old.look");
    const ui::TextCmd* label = nullptr;
    for (const ui::TextCmd* t : Texts()) {
        if (t->text == "Display Name (empty = project name):") label = t;
    }
    ASSERT_NE(label, nullptr);
    // The field is the row under its label.
    MoveMouse(label->position.x + 40.0f, label->position.y + label->size + 12.0f);
    Step();
    Press();
    Step();
    Release();
    Step();
    next.text = "Shown Look";
    Step();
    EXPECT_EQ(panel.General(GeneralField::DisplayName), "Shown Look");
    panel.SetGeneral(GeneralField::Version, "2.0.1");
    ASSERT_TRUE(ClickText("Apply"));
    const nlohmann::json saved = SavedSettings();
    EXPECT_EQ(saved.value("displayName", ""), "Shown Look");
    EXPECT_EQ(saved.value("version", ""), "2.0.1");
    EXPECT_EQ(saved.value("companyName", ""), "Old Co");
    EXPECT_EQ(saved.value("description", ""), "A look");
    EXPECT_EQ(saved.value("bundleId", ""), "com.old.look");
}

// The project's name: an empty field keeps it, a valid one replaces it, and
// one that could not name the project's folders is refused with nothing written.
TEST_F(ProjectSettingsWindowFrames, ApplyRenamesTheProjectOnlyWithAUsableName) {
    OpenProject(R"({"companyName": "Old Co"})");
    panel.Open();
    const auto fileName = [&] {
        std::ifstream in(projectFile);
        return nlohmann::json::parse(in, nullptr, false).value("name", std::string("?"));
    };
    const struct {
        const char* typed;
        bool applied;
        const char* name;
    } cases[] = {
        {"", true, "Look"},
        {"Renamed_2", true, "Renamed_2"},
        {"../Outside", false, "Renamed_2"},
        {"two words", false, "Renamed_2"},
        {"9Lives", false, "Renamed_2"},
    };
    for (const auto& c : cases) {
        panel.SetGeneral(GeneralField::ProjectName, c.typed);
        panel.SetGeneral(GeneralField::CompanyName, std::string("Co of ") + c.typed);
        EXPECT_EQ(panel.Apply(), c.applied) << c.typed;
        EXPECT_EQ(ProjectManager::Get().GetProject().name, c.name) << c.typed;
        EXPECT_EQ(fileName(), c.name) << c.typed;
        if (!c.applied) {
            EXPECT_EQ(panel.Refusal(), "the project name: Project names use letters, digits, _ and -, and start with a letter");
            EXPECT_NE(SavedSettings().value("companyName", ""), std::string("Co of ") + c.typed) << c.typed;
        } else {
            EXPECT_EQ(SavedSettings().value("companyName", ""), std::string("Co of ") + c.typed) << c.typed;
        }
    }
    // A name the project file already had is kept as it is, and the rest applied.
    ProjectManager::Get().Close();
    std::ofstream(projectFile, std::ios::binary) << R"({"name": "My Look", "settings": {}})";
    ASSERT_TRUE(ProjectManager::Get().OpenProject(projectFile));
    panel.Open();
    panel.SetGeneral(GeneralField::CompanyName, "Kept");
    EXPECT_TRUE(panel.Apply()) << panel.Refusal();
    EXPECT_EQ(fileName(), "My Look");
    EXPECT_EQ(SavedSettings().value("companyName", ""), "Kept");
}

// The Input page's rows: loaded from the project, added and removed on the
// page, and written back without the rows that lack a name or a source.
TEST_F(ProjectSettingsWindowFrames, TheInputPageEditsTheBindingRows) {
    OpenProject(R"({"inputBindings": [{"name": "Jump", "axis": false, "source": "Space", "scale": 1},
                                      {"name": "MoveForward", "axis": true, "source": "W", "scale": 1},
                                      {"name": "MoveForward", "axis": true, "source": "S", "scale": -1}]})");
    panel.Open();
    Step();
    ASSERT_EQ(panel.BindingRows().size(), 3u);
    ASSERT_TRUE(ClickText("Input"));
    Step();
    EXPECT_TRUE(Shows("+ Add Binding"));
    ASSERT_TRUE(ClickText("+ Add Binding"));
    ASSERT_TRUE(ClickText("+ Add Binding"));
    ASSERT_EQ(panel.BindingRows().size(), 5u);
    const auto fill = [](std::vector<char>& field, const std::string& text) {
        field.assign(text.begin(), text.end());
        field.resize(text.size() + 64, '\0');
    };
    fill(panel.BindingRows()[3].name, "Fire");  // no source: dropped
    fill(panel.BindingRows()[4].name, "");
    fill(panel.BindingRows()[4].source, "MouseLeft");  // no name: dropped
    panel.BindingRows()[2].scale = -2.0f;
    // Remove the first row with its button (the first "X" drawn).
    Step();
    const ui::TextCmd* remove = nullptr;
    for (const ui::TextCmd* t : Texts()) {
        if (t->text == "X" && !remove) remove = t;
    }
    ASSERT_NE(remove, nullptr);
    MoveMouse(remove->position.x + 2.0f, remove->position.y + remove->size * 0.5f);
    Step();
    Press();
    Step();
    Release();
    Step();
    ASSERT_EQ(panel.BindingRows().size(), 4u);
    EXPECT_EQ(std::string(panel.BindingRows()[0].source.data()), "W");
    ASSERT_TRUE(panel.Apply());
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"name": "MoveForward", "axis": true, "source": "W", "scale": 1.0},
        {"name": "MoveForward", "axis": true, "source": "S", "scale": -2.0}])");
    EXPECT_EQ(SavedSettings()["inputBindings"], expected);
    EXPECT_EQ(ProjectManager::Get().GetProject().settings.inputBindings.size(), 2u);
}

// What the Input page shows of each row: an unknown source in red with its
// tooltip, the scale only for an axis (kept while hidden), the defaults on
// Reset, and the hint once the last row is removed.
TEST_F(ProjectSettingsWindowFrames, TheInputPageMarksSourcesHidesActionScalesAndResets) {
    OpenProject(R"({"inputBindings": [{"name": "Jump", "axis": true, "source": "Spcae", "scale": -2},
                                      {"name": "Fire", "axis": false, "source": "Mouse:Left", "scale": 1}]})");
    panel.Open();
    Step();
    ASSERT_TRUE(ClickText("Input"));
    Step();
    const auto text = [this](const std::string& wanted) -> const ui::TextCmd* {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == wanted) return t;
        }
        return nullptr;
    };
    const auto dashes = [this] {
        int count = 0;
        for (const ui::TextCmd* t : Texts()) count += t->text == "-" ? 1 : 0;
        return count;
    };
    struct SourceCase {
        const char* source;
        bool red;
    };
    for (const SourceCase& c : {SourceCase{"Spcae", true}, SourceCase{"Mouse:Left", false}}) {
        const ui::TextCmd* t = text(c.source);
        ASSERT_NE(t, nullptr) << c.source;
        const bool red = t->color.r == 1.0f && t->color.g == 0.4f && t->color.b == 0.4f && t->color.a == 1.0f;
        EXPECT_EQ(red, c.red) << c.source;
    }
    const ui::TextCmd* unknown = text("Spcae");
    MoveMouse(unknown->position.x + 2.0f, unknown->position.y + unknown->size * 0.5f);
    Step();
    Step();
    EXPECT_TRUE(Shows("Unknown input source"));
    MoveMouse(1.0f, 1.0f);
    EXPECT_EQ(dashes(), 1) << "only the action row has no scale";
    EXPECT_EQ(panel.RunCommand({"input", "set", "0", "kind", "action"}), "row 0 kind set");
    Step();
    EXPECT_EQ(dashes(), 2);
    EXPECT_FLOAT_EQ(panel.BindingRows()[0].scale, -2.0f) << "a hidden scale keeps its value";
    EXPECT_EQ(panel.RunCommand({"input", "set", "0", "kind", "axis"}), "row 0 kind set");
    Step();
    EXPECT_EQ(dashes(), 1);

    ASSERT_TRUE(ClickText("Reset to Defaults"));
    ASSERT_EQ(BindingsOfRows(panel.BindingRows()), DefaultInputBindings());
    EXPECT_EQ(panel.BindingRows().size(), 21u);
    EXPECT_TRUE(panel.BindingsModified());
    while (panel.BindingRows().size() > 1) panel.BindingRows().pop_back();
    Step();
    EXPECT_FALSE(Shows("No bindings: a script-only game uses the defaults (WASD/arrows/pad move, Space jump, ...)"));
    ASSERT_TRUE(ClickText("X"));
    EXPECT_TRUE(panel.BindingRows().empty());
    Step();
    EXPECT_TRUE(Shows("No bindings: a script-only game uses the defaults (WASD/arrows/pad move, Space jump, ...)"));
    // The new row starts as an action named NewAction without a source, and is not written without one.
    ASSERT_TRUE(ClickText("+ Add Binding"));
    ASSERT_EQ(panel.BindingRows().size(), 1u);
    EXPECT_STREQ(panel.BindingRows()[0].name.data(), "NewAction");
    EXPECT_FALSE(panel.BindingRows()[0].axis);
    EXPECT_TRUE(BindingsOfRows(panel.BindingRows()).empty());
}

}  // namespace
}  // namespace zorv::editor
