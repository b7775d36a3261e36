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

#include "editor/project/ProjectManager.h"
#include "editor/project/ProjectSettingsPanel.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/ui/GuiTestFixture.h"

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

class ProjectSettingsPanelFrames : public ui::test::GuiFrames {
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
        panel.SetOnApplied([this] { ++applied; });
    }
    void TearDown() override {
        ProjectManager::Get().Close();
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
    ProjectSettingsPanel panel;
    int applied = 0;
};

// A rate the page has no row for shows the device default and is saved as
// absent; a shadow quality above the table shows and saves the highest row.
TEST_F(ProjectSettingsPanelFrames, TheRenderingPageShowsTheProjectsChoicesAndApplyWritesThemBack) {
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

TEST_F(ProjectSettingsPanelFrames, OutOfRangeChoicesAreClampedOnlyWhereThePageIsDrawn) {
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
TEST_F(ProjectSettingsPanelFrames, AFailedSaveStillRunsTheAppliedCallback) {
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

TEST_F(ProjectSettingsPanelFrames, WithoutAProjectTheWindowOffersOnlyClose) {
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
    EXPECT_FALSE(panel.Apply());
    EXPECT_EQ(applied, 0);
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_FALSE(panel.IsOpen());
}

// The Maps & Modes and Physics pages edit their part of the working copy.
TEST_F(ProjectSettingsPanelFrames, ApplyWritesTheCommandsAndASymmetricCollisionMatrix) {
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
    const ProjectSettingsPanel* settings = app->Registry().FindWindowAs<ProjectSettingsPanel>();
    EditorProjectBrowser* browser = app->Registry().ProjectBrowser();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(settings->IsOpen());
    Step();  // the window shows from the frame after the one that opened it
    Step();
    EXPECT_TRUE(ShowsText("No project is open."));
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_FALSE(settings->IsOpen());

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

TEST_F(ProjectSettingsPanelFrames, ApplyKeepsLongFieldsWhole) {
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
TEST_F(ProjectSettingsPanelFrames, TypingIntoTheCommandsGrowsTheFieldAndBadTextIsRefused) {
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
