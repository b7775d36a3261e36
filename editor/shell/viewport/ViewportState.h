#pragma once
// The level viewport's own state: where the scene is drawn and the viewport
// window sits, the right-click menu's point, the toolbar's game view and
// realtime button, the statistics lines, and the drops it took. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "editor/shell/viewport/GizmoGeometry.h"
#include "editor/shell/viewport/PendingMaterialDrop.h"
#include "editor/shell/viewport/ViewportStatsOverlay.h"
#include "ui/UIDrawContext.h"

namespace zorv::editor {

// One piece of the viewport's toolbar as it was last drawn: the toolbar word it
// answers to ("|" for a divider), its rectangle in window pixels, and for a number
// field the characters of its value that lie whole inside the field.
struct ViewportToolbarPiece {
    std::string name;
    ui::Rect rect;
    std::string shown;
};

class ViewportState {
public:
    // Where a text line from `y`, `height` tall, starts at the viewport's left: 8 px in, or past the
    // axis gizmo's box where the box sits at the left beside the line.
    float TextLeftClearOfAxisGizmo(float y, float height) const;

    ViewportRect rect;  // the viewport window's rectangle, where the scene is drawn
    bool fullscreen = false;
    PendingMaterialDrop materialDrop;
    bool openMenu = false;
    glm::vec3 contextMenuPoint{0.0f};
    bool gameView = false;  // hides the editor's overlays; not kept between runs
    ui::Rect realtimeButton;  // where the realtime button was last drawn
    // The toolbar strip as last drawn: its height (its rows follow the viewport's width and the UI scale),
    // its pieces, and the axis gizmo's box (empty when not drawn): below the strip at the right, else in the
    // bottom-left corner, wherever it is clear of the strip's pieces and the realtime button.
    float toolbarHeight = 30.0f;
    int32_t toolbarRows = 1;
    std::vector<ViewportToolbarPiece> toolbarPieces;
    ui::Rect axisGizmoBox;
    ui::Rect statsBox;  // the stats lines as last drawn (empty when none were)
    ViewportStatsOverlay stats;
    // Whether the navigation mesh is drawn over the scene, as the Profiler window's switch says; empty: not drawn.
    // View > Show NavMesh flips the same switch.
    std::function<bool()> navMeshWireframe;
    std::function<void(bool)> setNavMeshWireframe;
};

}  // namespace zorv::editor
