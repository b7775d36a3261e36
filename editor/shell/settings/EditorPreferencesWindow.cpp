/*
 * Draws the preferences page anew each frame and writes the widgets' results straight into the
 * live fields that PreferenceFields refers to, so there is no pending state to confirm or cancel.
 * Draw lays out the page and calls the drawing method of the open tab. Theme and scale changes
 * also raise applyAppearance, which this code sets but never clears.
 */
#include "editor/shell/settings/EditorPreferencesWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/Gui.h"

namespace zorv::editor {

bool EditorPreferencesWindow::Draw(ui::Gui& gui, const PreferenceFields& fields) {
    const float W = gui.displayWidth, H = gui.displayHeight;
    const float s = gui.uiScale * gui.dpiScale;
    gui.drawList.FillRect({0.0f, 0.0f, W, H}, {0.02f, 0.02f, 0.03f, 0.82f});
    // The upper limit is applied last and wins over the lower one. At scale 1, a 1920 wide display
    // gives 720 and x = 600, and a 500 wide one gives 480 and x = 10; at scale 0.5 the width is at
    // most 360.
    const float width = std::min(std::max(W - 80.0f, 480.0f), 720.0f * s);
    const float height = std::min(std::max(H - 80.0f, 360.0f), 560.0f * s);
    const float x = std::floor((W - width) / 2.0f), y = std::floor((H - height) / 2.0f);
    gui.Begin("Editor Preferences##EditorPrefs", {x, y, width, height}, 0);
    gui.TextDisabled("Your editor settings, shared by every project.");
    gui.SameLine(width - 250.0f * s);
    // Runs before the tabs are drawn, so they show the restored values in this same frame.
    if (gui.Button("Restore Defaults")) RestoreDefaults(fields);
    gui.SameLine();
    // Kept until the end rather than returned at once, so that the tab bar and the window are
    // still closed by their matching End calls.
    const bool close = gui.Button("Close");
    gui.Separator();
    gui.BeginTabBar("##EditorPrefsTabs");
    if (gui.BeginTabItem("Appearance")) {
        DrawAppearance(gui, fields);
        gui.EndTabItem();
    }
    if (gui.BeginTabItem("Viewport")) {
        DrawViewport(gui, fields);
        gui.EndTabItem();
    }
    if (gui.BeginTabItem("Snapping")) {
        DrawSnapping(gui, fields);
        gui.EndTabItem();
    }
    if (gui.BeginTabItem("Content Browser")) {
        DrawContentBrowser(gui, fields);
        gui.EndTabItem();
    }
    gui.EndTabBar();
    gui.End();
    return close;
}

void EditorPreferencesWindow::DrawAppearance(ui::Gui& gui, const PreferenceFields& f) {
    static constexpr const char* kThemes[2] = {"Dark", "Light"};
    // Any theme text other than "Light" shows as Dark, as the file reader treats it.
    int32_t theme = f.prefs.theme == "Light" ? 1 : 0;
    if (gui.Combo("Theme", &theme, kThemes, 2)) {
        f.prefs.theme = kThemes[theme == 1 ? 1 : 0];
        f.applyAppearance = true;
    }
    (void)gui.SliderFloat("UI Scale", &f.prefs.uiScale, 0.5f, 2.0f);
    // Rescaling the whole UI under a dragged slider would move the slider: once, after release.
    if (gui.activeId == 0 && std::fabs(f.prefs.uiScale - gui.uiScale) > 0.001f) f.applyAppearance = true;
    char text[96];
    std::snprintf(text, sizeof(text), "Display scale %.2f x UI scale %.2f", gui.dpiScale, f.prefs.uiScale);
    gui.Text(text);
    if (gui.Button("Reset UI Scale")) {
        f.prefs.uiScale = 1.0f;
        f.applyAppearance = true;
    }
}

void EditorPreferencesWindow::DrawViewport(ui::Gui& gui, const PreferenceFields& f) {
    (void)gui.SliderFloat("Camera Speed", &f.prefs.cameraSpeed, 0.1f, 200.0f);
    (void)gui.SliderFloat("Field of View", &f.fovDegrees, 10.0f, 150.0f);
    (void)gui.Checkbox("Show Grid", &f.prefs.showGrid);
    (void)gui.Checkbox("Show World Axes", &f.prefs.showWorldAxes);
    (void)gui.Checkbox("Show Light Gizmos", &f.prefs.showLightGizmos);
    (void)gui.Checkbox("Show Statistics", &f.prefs.showStats);
    (void)gui.Checkbox("Show FPS", &f.prefs.showFPS);
    (void)gui.Checkbox("Realtime", &f.prefs.realtime);
}

// Edits the gizmo's settings, not the snapping fields in `prefs`. The limits equal those
// ReadEditorPreferences clamps to, so a value set here survives a reload unchanged.
void EditorPreferencesWindow::DrawSnapping(ui::Gui& gui, const PreferenceFields& f) {
    (void)gui.Checkbox("Snap Enabled", &f.gizmo.snapEnabled);
    (void)gui.DragFloat("Grid Snap", &f.gizmo.translateSnap, 0.05f, 0.01f, 1000.0f);
    (void)gui.DragFloat("Rotation Snap (deg)", &f.gizmo.rotateSnapDeg, 1.0f, 1.0f, 180.0f);
    (void)gui.DragFloat("Scale Snap", &f.gizmo.scaleSnap, 0.01f, 0.001f, 10.0f);
    (void)gui.Checkbox("World Space Gizmo", &f.gizmo.worldSpace);
}

void EditorPreferencesWindow::DrawContentBrowser(ui::Gui& gui, const PreferenceFields& f) {
    float size = f.prefs.cbThumbnailSize;
    if (gui.SliderFloat("Thumbnail Size", &size, 32.0f, 256.0f)) f.prefs.cbThumbnailSize = size;
}

// Copies field by field because `prefs` also holds the recent lists, which assigning a whole
// default struct would empty. Field of view and snapping go to the camera and gizmo fields.
void EditorPreferencesWindow::RestoreDefaults(const PreferenceFields& f) {
    const EditorPreferences defaults;
    f.prefs.cameraSpeed = defaults.cameraSpeed;
    f.fovDegrees = defaults.fovDeg;
    f.prefs.showGrid = defaults.showGrid;
    f.prefs.showWorldAxes = defaults.showWorldAxes;
    f.prefs.showLightGizmos = defaults.showLightGizmos;
    f.prefs.showStats = defaults.showStats;
    f.prefs.realtime = defaults.realtime;
    f.gizmo.snapEnabled = defaults.snapEnabled;
    f.gizmo.translateSnap = defaults.gridSnapSize;
    f.gizmo.rotateSnapDeg = defaults.rotationSnapDeg;
    f.gizmo.scaleSnap = defaults.scaleSnapInc;
    f.gizmo.worldSpace = defaults.worldSpace;
    // These three are literals equal to the struct's defaults; changing a default there means
    // changing it here too.
    f.prefs.showFPS = false;
    f.prefs.theme = "Dark";
    f.prefs.uiScale = 1.0f;
    f.applyAppearance = true;
}

}  // namespace zorv::editor
