#pragma once
// The level viewport's own state: where the scene is drawn and the viewport
// window sits, the right-click menu's point, the toolbar's game view and
// realtime button, the statistics lines, and the drops it took. Main thread only.

#include <cstdint>
#include <string>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "editor/shell/GizmoGeometry.h"
#include "editor/shell/PendingMaterialDrop.h"
#include "ui/UIDrawContext.h"

namespace zorv::editor {

// The viewport's statistics lines ("stat." commands).
struct ViewportStatOverlay {
    bool fps = false, unit = false, scene = false, ecs = false;
};

class ViewportState {
public:
    // The scene is drawn across the whole window of `width` by `height` pixels.
    void SetDisplay(float width, float height);

    ViewportRect display;  // what the scene is drawn across
    ViewportRect rect;     // the viewport window's rectangle
    bool fullscreen = false;
    PendingMaterialDrop materialDrop;
    bool openMenu = false;
    glm::vec3 contextMenuPoint{0.0f};
    std::unordered_map<std::string, uint32_t> vfxSystems;  // dropped effect files and the systems they loaded as
    bool gameView = false;  // hides the editor's overlays; not kept between runs
    ui::Rect realtimeButton;  // where the realtime button was last drawn
    ViewportStatOverlay stats;
};

}  // namespace zorv::editor
