// The Editor Preferences page driven through the editor: opened from the Edit
// menu, its edits reach the running editor at once, "Close" writes them for
// the next start and "Restore Defaults" brings the start values back without
// writing anything.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/shell/asseteditors/EditorUiMode.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;
namespace fs = std::filesystem;

constexpr uint8_t kPreferencesMode = static_cast<uint8_t>(EditorUiMode::Preferences);

class PreferencesPage : public EditorFrames {
protected:
    fs::path PrefsFile() const { return root / "Quarnel" / "editor_layout_prefs.json"; }
    nlohmann::json Saved() const { return nlohmann::json::parse(std::ifstream(PrefsFile()), nullptr, false); }
    void Open() {
        app->RequestPreferencesWindow();
        Step();
        ASSERT_EQ(app->UiMode(), kPreferencesMode);
    }
    // Selects a tab of the page and clicks a widget by its label.
    void ClickIn(const char* tab, const char* label) {
        ASSERT_TRUE(ClickText(tab)) << tab;
        ASSERT_TRUE(ClickText(label)) << label;
    }
};

TEST_F(PreferencesPage, TheEditMenuOpensItEditsApplyAtOnceAndCloseSavesThemForTheNextStart) {
    test::CapturedLog log;
    Step();
    ASSERT_TRUE(ClickText("Edit"));
    ASSERT_TRUE(ClickText("Editor Preferences..."));
    Step();
    EXPECT_EQ(app->UiMode(), kPreferencesMode);
    EXPECT_NE(FindText("Your editor settings, shared by every project."), nullptr);
    EXPECT_EQ(FindText("World Outliner"), nullptr) << "the page is drawn instead of the workspace";

    ClickIn("Snapping", "Snap Enabled");
    EXPECT_TRUE(app->Gizmo().snapEnabled) << "the gizmo snaps from now on";
    ClickIn("Snapping", "World Space Gizmo");
    EXPECT_FALSE(app->Gizmo().worldSpace);
    ClickIn("Viewport", "Show FPS");
    EXPECT_TRUE(app->Preferences().showFPS);
    ClickIn("Appearance", "Dark");  // the combo shows the theme in use
    ASSERT_TRUE(ClickText("Light"));
    Step();
    EXPECT_EQ(app->Preferences().theme, "Light");
    EXPECT_EQ(gui.themeName, "Light") << "the theme applies at the next frame";
    EXPECT_FALSE(fs::exists(PrefsFile())) << "nothing is written before Close";
    // A snap step the gizmo uses is saved too.
    app->Gizmo().translateSnap = 2.5f;

    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_EQ(app->UiMode(), 0);
    EXPECT_NE(FindText("World Outliner"), nullptr) << "back to the workspace";
    EXPECT_TRUE(log.Has("Editor preferences saved to " + PrefsFile().string()));
    const nlohmann::json saved = Saved();
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved.value("snapEnabled", false), true);
    EXPECT_EQ(saved.value("worldSpace", true), false);
    EXPECT_EQ(saved.value("showFPS", false), true);
    EXPECT_EQ(saved.value("theme", ""), "Light");
    EXPECT_DOUBLE_EQ(saved.value("gridSnapSize", 0.0), 2.5);

    // The next start reads them back into the live settings.
    app.reset();
    gui.SetTheme("Dark");
    StartEditor();
    Step();
    EXPECT_TRUE(app->Gizmo().snapEnabled);
    EXPECT_FALSE(app->Gizmo().worldSpace);
    EXPECT_TRUE(app->Preferences().showFPS);
    EXPECT_FLOAT_EQ(app->Gizmo().translateSnap, 2.5f);
    EXPECT_EQ(gui.themeName, "Light");
}

TEST_F(PreferencesPage, RestoreDefaultsPutsTheStartValuesBackAndWritesNothing) {
    app->Camera().fovDegrees = 90.0f;
    app->Preferences().cameraSpeed = 500.0f;
    app->Preferences().showGrid = false;
    app->Preferences().showFPS = true;
    app->Preferences().theme = "Light";
    app->Preferences().uiScale = 1.5f;
    app->Preferences().cbThumbnailSize = 120.0f;
    GizmoSettings& gizmo = app->Gizmo();
    gizmo.mode = 1;
    gizmo.snapEnabled = true;
    gizmo.worldSpace = false;
    gizmo.translateSnap = 5.0f;
    gizmo.rotateSnapDeg = 45.0f;
    gizmo.scaleSnap = 2.0f;
    Open();
    ASSERT_TRUE(ClickText("Restore Defaults"));
    Step();

    const EditorPreferences& p = app->Preferences();
    const struct {
        const char* field;
        float value, expected;
    } numbers[] = {{"field of view", app->Camera().fovDegrees, 60.0f}, {"camera speed", p.cameraSpeed, 10.0f},
                   {"UI scale", p.uiScale, 1.0f},                      {"grid snap", gizmo.translateSnap, 1.0f},
                   {"rotation snap", gizmo.rotateSnapDeg, 15.0f},      {"scale snap", gizmo.scaleSnap, 0.1f},
                   {"thumbnail size (kept)", p.cbThumbnailSize, 120.0f}};
    for (const auto& n : numbers) EXPECT_FLOAT_EQ(n.value, n.expected) << n.field;
    EXPECT_TRUE(p.showGrid);
    EXPECT_FALSE(p.showFPS);
    EXPECT_FALSE(gizmo.snapEnabled);
    EXPECT_TRUE(gizmo.worldSpace);
    EXPECT_EQ(gizmo.mode, 1) << "the gizmo mode keeps its value";
    EXPECT_EQ(p.theme, "Dark");
    EXPECT_EQ(gui.themeName, "Dark");
    EXPECT_FLOAT_EQ(gui.uiScale, 1.0f);
    EXPECT_EQ(app->UiMode(), kPreferencesMode) << "the page stays open";
    EXPECT_FALSE(fs::exists(PrefsFile()));
}

// The UI is rescaled once, after the slider is let go, never under the drag.
TEST_F(PreferencesPage, TheUiScaleSliderRescalesOnlyAfterRelease) {
    Open();
    Step();
    const ui::TextCmd* label = FindText("UI Scale");
    ASSERT_NE(label, nullptr);
    // The slider's track takes the row's right 65 %: press at three quarters of it.
    const float windowX = std::floor((width - 720.0f) / 2.0f);
    const float rowX = windowX + gui.style.windowPaddingX, rowW = 720.0f - 2.0f * gui.style.windowPaddingX;
    MoveMouse(rowX + 0.35f * rowW + 0.75f * 0.65f * rowW, label->position.y + label->size * 0.5f);
    Step();
    Press();
    Step();
    Step();
    EXPECT_GT(app->Preferences().uiScale, 1.5f);
    EXPECT_FLOAT_EQ(gui.uiScale, 1.0f) << "not while the slider is held";
    Release();
    Step();  // the slider lets go
    Step();  // the page asks for the new scale
    Step();  // and the frame applies it
    EXPECT_FLOAT_EQ(gui.uiScale, app->Preferences().uiScale);
}

}  // namespace
}  // namespace zorv::editor
