// Build Settings: the fields become the pipeline's settings (a packaging run
// with a project open, a staged build without), a Build press starts the
// build on the next frame, and the Build menu's Cancel Build ends it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/project/BuildSettingsWindow.h"
#include "editor/shell/registry/MessageLog.h"
#include "project/ProjectManager.h"
#include "editor/project/ProjectSettingsWindow.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Runs the whole editor frame by frame and works on the Build Settings window found in its
// registry, so menus, console commands and the pipeline take part as well.
class BuildSettingsWindowFrames : public frames::EditorFrames {
protected:
    void TearDown() override {
        // The project manager is shared by the whole process. A project left open would turn the
        // next test's staged build into a packaging run.
        ProjectManager::Get().Close();
        EditorFrames::TearDown();
    }
    BuildSettingsWindow& Window() {
        BuildSettingsWindow* window = app->Registry().FindWindowAs<BuildSettingsWindow>();
        // EXPECT is used because ASSERT returns without a value, which a method returning a
        // reference cannot do.
        EXPECT_NE(window, nullptr);
        return *window;
    }
    void OpenProject() {
        fs::create_directories(root / "Crates");
        projectFile = (root / "Crates" / "Crates.zorvproj").string();
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before OpenProject reads it.
        std::ofstream(projectFile) << R"({"name": "Crates"})";
        ASSERT_TRUE(ProjectManager::Get().OpenProject(projectFile));
    }
    // The lowest drawn text `label`: the window's button, below the menu bar's entry of the same name.
    bool ClickLowest(const std::string& label) {
        // Draws a fresh frame, so the positions searched below are those of the current layout.
        Step();
        const ui::TextCmd* lowest = nullptr;
        // y grows downwards, so the lowest text has the largest y. Of two at the same height the
        // first one drawn is kept.
        for (const ui::TextCmd* t : Texts())
            if (t->text == label && (!lowest || t->position.y > lowest->position.y)) lowest = t;
        if (!lowest) return false;
        // Clicks just inside the text: 3 to the right of its left edge and half its size down, so
        // a text at y 500 with size 16 is hit at y 508.
        ClickAt({lowest->position.x + 3.0f, lowest->position.y + lowest->size * 0.5f});
        return true;
    }
    bool Shows(const std::string& text) const {
        for (const ui::TextCmd* t : Texts())
            if (t->text == text) return true;
        return false;
    }

    // Empty until OpenProject sets it; tests compare it with the path the settings and the window
    // report.
    std::string projectFile;
};

TEST_F(BuildSettingsWindowFrames, WithoutAProjectTheFieldsMakeAStagedBuild) {
    BuildSettingsWindow& window = Window();
    std::snprintf(window.exeName, sizeof(window.exeName), "Crates");
    std::snprintf(window.version, sizeof(window.version), "2.0.0");
    // The window's flag and the pipeline's have opposite senses: true here must arrive as
    // keepUnusedPacks false.
    window.leaveOutUnusedPacks = true;
    window.runAfterBuild = true;
    const BuildSettings settings = window.MakeSettings();
    // The output folder here, and the configuration, compression and format below, are not set by
    // the test, so these checks also fix the window's defaults.
    EXPECT_EQ(settings.outputDir, "Build/");
    EXPECT_EQ(settings.productName, "Crates");
    EXPECT_EQ(settings.productVersion, "2.0.0");
    EXPECT_EQ(settings.buildConfig, 1);
    EXPECT_EQ(settings.compression, 1);
    EXPECT_EQ(settings.packageFormat, 2);
    EXPECT_FALSE(settings.keepUnusedPacks);
    // The empty project path, executable and exeName set a staged build apart from a packaging
    // run. The name typed into the window travels as productName instead.
    EXPECT_TRUE(settings.projectPath.empty());
    EXPECT_TRUE(settings.engineExecutable.empty());
    EXPECT_TRUE(settings.exeName.empty());
    EXPECT_FALSE(settings.runAfterBuild) << "without a project Build and Run is a Build";
}

TEST_F(BuildSettingsWindowFrames, WithAProjectOpenTheBuildIsAPackagingRun) {
    OpenProject();
    BuildSettingsWindow& window = Window();
    struct Case {
        const char* field;
        const char* outputDir;
    };
    // Only the exact default "Build/" becomes an empty outputDir, which leaves the choice of
    // folder to the packaging run. "Build" without the slash already counts as the user's own
    // choice and passes unchanged.
    const Case cases[] = {{"Build/", ""}, {"Build", "Build"}, {"Build/sub", "Build/sub"}, {"/tmp/x", "/tmp/x"}};
    for (const Case& c : cases) {
        std::snprintf(window.outputDir, sizeof(window.outputDir), "%s", c.field);
        // Set again before each MakeSettings; with a project open the flag must come through,
        // where the staged build above drops it.
        window.runAfterBuild = true;
        const BuildSettings settings = window.MakeSettings();
        EXPECT_EQ(settings.outputDir, c.outputDir) << c.field;
        EXPECT_EQ(settings.projectPath, projectFile);
        EXPECT_FALSE(settings.engineExecutable.empty());
        EXPECT_TRUE(settings.exeName.empty());
        EXPECT_TRUE(settings.runAfterBuild);
    }
    // The last case left "/tmp/x" in the field. The hint checked below belongs to the untouched
    // default, so that is put back before the window is drawn.
    std::snprintf(window.outputDir, sizeof(window.outputDir), "Build/");
    window.open = true;
    Step();
    Step();
    // The folder the packager really writes: dist/<ProjectName> under the folder the editor runs in.
    EXPECT_TRUE(Shows("Left at Build/: the game goes to " + (fs::current_path() / "dist" / "Crates").string() +
                      ", never inside the project."));
    EXPECT_TRUE(Shows("Crates  (" + projectFile + ")"));
    // The package format is offered only for a staged build; without a project the same label is
    // expected on screen.
    EXPECT_FALSE(Shows("Package Format"));
}

TEST_F(BuildSettingsWindowFrames, BuildStartsOnTheNextFrameAndCancelBuildEndsIt) {
    MessageLog* messages = MessageLog::Installed();
    ASSERT_NE(messages, nullptr) << "the editor installs the message log";
    BuildSettingsWindow& window = Window();
    // An output folder that only this build creates, so its presence and later absence can be put
    // down to the build and its cancel.
    const std::string output = (root / "out").string();
    std::snprintf(window.outputDir, sizeof(window.outputDir), "%s", output.c_str());
    window.open = true;
    Step();
    Step();
    EXPECT_TRUE(Shows("Content (no project open)"));
    // The click only sets buildRequested. The pipeline stays Idle until the Step below picks the
    // flag up, which is why the stage is checked between the two.
    ASSERT_TRUE(ClickLowest("Build"));
    EXPECT_TRUE(window.buildRequested);
    EXPECT_EQ(window.Pipeline().stage, BuildStage::Idle) << "the press takes effect on the next frame";
    Step();
    EXPECT_TRUE(window.Pipeline().IsRunning());
    EXPECT_EQ(app->StatusText(), "Building...");
    EXPECT_TRUE(fs::is_directory(output));
    // Cancel works at once, without another frame: the stage becomes Failed, the progress window
    // gets its status, and the output folder is removed with what was staged. A second cancel
    // finds nothing running and says so.
    EXPECT_EQ(frames::Console("editor.build.cancel"), "cancelled");
    EXPECT_EQ(window.Pipeline().stage, BuildStage::Failed);
    EXPECT_EQ(window.Progress().status, "Build cancelled");
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(frames::Console("editor.build.cancel"), "no build running");
}

TEST_F(BuildSettingsWindowFrames, BuildSettingsTakesTheWholeWindowUntilItsCloseGivesTheWorkspaceBack) {
    Step();
    // Opens the menu first; its entry can be clicked only once the menu is drawn.
    ASSERT_TRUE(ClickText("Build"));
    ASSERT_TRUE(ClickText("Build Settings..."));
    Step();
    EXPECT_TRUE(Window().open);
    // UiMode returns a plain number, hence the cast of the enum value here and below.
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::BuildSettings));
    EXPECT_FALSE(Shows("File")) << "the menu bar and the docked windows are not drawn behind it";
    EXPECT_FALSE(Shows("World Outliner"));
    for (const char* text : {"Build Settings", "Target", "Output", "Output Directory:", "Executable Name:", "Version:",
                             "Content (no project open)", "Package Format", "Pak Compression"})
        EXPECT_TRUE(Shows(text)) << text;
    // The header's Close at the right edge, the two build buttons in the bottom strip.
    const ui::TextCmd* close = FindText("Close");
    // Both pointers lead into the current frame's texts, so the positions are compared before the
    // next Step.
    const ui::TextCmd* run = FindText("Build and Run");
    ASSERT_NE(close, nullptr);
    ASSERT_NE(run, nullptr);
    EXPECT_GT(close->position.x, width - 70.0f);
    EXPECT_LT(close->position.y, 32.0f);
    EXPECT_GT(run->position.y, height - 50.0f);

    // Folder output hides the compression choice and keeps its value for the pipeline.
    Window().packageFormat = static_cast<int32_t>(PackageFormat::Folder);
    Step();
    EXPECT_FALSE(Shows("Pak Compression"));
    // MakeSettings must still report LZ4 although the choice is no longer drawn, so switching back
    // from Folder loses nothing.
    EXPECT_EQ(Window().MakeSettings().compression, static_cast<int32_t>(BuildCompression::LZ4));

    ASSERT_TRUE(ClickText("Close"));
    // The workspace is back one frame after the click, so the mode and the texts are checked only
    // after this Step.
    Step();
    EXPECT_FALSE(Window().open);
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));
    EXPECT_TRUE(Shows("File"));
    EXPECT_FALSE(Shows("Output Directory:"));
}

TEST_F(BuildSettingsWindowFrames, TheProjectSettingsPackagingPageExplainsWhereTheGameGoes) {
    OpenProject();
    ProjectSettingsWindow* settings = app->Registry().FindWindowAs<ProjectSettingsWindow>();
    ASSERT_NE(settings, nullptr);
    // The window is opened from code, not through a menu, and needs its frames drawn before a page
    // name can be clicked.
    settings->Open();
    Step();
    Step();
    ASSERT_TRUE(ClickLowest("Packaging"));
    Step();
    // Shows compares whole texts, so a change in the page's wording has to be made here too.
    EXPECT_TRUE(Shows("Output: the Build Settings output directory; left at Build/, dist/<ProjectName> in the folder the "
                      "editor started in, or beside the project when that folder lies inside it."));
    EXPECT_TRUE(Shows("Texture cooking: --cook-textures on the command line (BC7 + ASTC by default)."));
}

}  // namespace
}  // namespace zorv::editor
