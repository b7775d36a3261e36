#pragma once
// What the level viewport draws over the scene: its toolbar strip (gizmo mode
// and options, grid and stats, visualisation, camera speed and field of view,
// game view, viewpoint), the stats lines, the realtime button and the
// world-axis gizmo, with the "editor.viewport" words that press and describe
// them. Where each was drawn is kept in the viewport's state. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
struct Rect;
}  // namespace zorv::ui

namespace zorv::editor {

class CameraAndGizmo;
class EditorContext;
class ViewportInputState;
class ViewportState;
struct EditorPreferences;

// The level viewport's toolbar choices, as its buttons show them.
struct ViewportOverlayState {
    uint8_t gizmoMode = 0;
    bool snap = false, worldSpace = true, pivotAtSelectionCentre = true;
    bool showGrid = true, showStats = true;
    int32_t vizMode = 0;   // kVisualizationModeNames
    int32_t viewMode = 0;  // kViewModeNames
    bool realtime = true, gameView = false;
    float cameraSpeed = 10.0f, fovDegrees = 60.0f;
};
inline constexpr std::array<const char*, 4> kViewModeNames = {"Perspective", "Top", "Front", "Right"};
inline constexpr std::array<const char*, 4> kVisualizationModeNames = {"Lit", "Unlit", "Wireframe", "Normals"};


class ViewportChrome {
public:
    ViewportChrome(EditorContext& context, ViewportState& viewport, ViewportInputState& input)
        : m_context(context), m_viewport(viewport), m_input(input) {}

    // Each inside the viewport window's `rect`, in this order, after the scene's own marks.
    void DrawToolbar(ui::Gui& gui, const ui::Rect& rect);
    void DrawStats(core::World& world, ui::Gui& gui, const ui::Rect& rect);
    void DrawRealtimeButton(ui::Gui& gui, const ui::Rect& rect);
    void DrawAxisGizmo(ui::Gui& gui, const ui::Rect& rect);

    // The toolbar band and the realtime button: a press there is the widget's, not the scene's.
    bool OverChrome(float x, float y) const;
    ViewportOverlayState State() const;
    // One item pressed as a click would ("editor.viewport toolbar ..."); the reply is Describe().
    std::string RunToolbarItem(const std::vector<std::string>& args);
    std::string Describe() const;
    // Where the toolbar strip, each of its pieces (with what a number field shows), the realtime button, the
    // axis gizmo's box and the stats lines were last drawn ("editor.viewport layout").
    std::string DescribeLayout() const;
    void ToggleGameView();
    void SetViewMode(int32_t mode);

private:
    CameraAndGizmo& View() const;
    EditorPreferences& Prefs() const;

    EditorContext& m_context;
    ViewportState& m_viewport;
    ViewportInputState& m_input;
};

}  // namespace zorv::editor
