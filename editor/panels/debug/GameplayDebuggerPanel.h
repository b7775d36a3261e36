#pragma once
// The "Gameplay Debugger" dock window: the viewport overlay's switches and the
// World Outliner's selected entity as the gameplay debugger sees it, with the
// navigation mesh last built into the level.

#include <string>
#include <string_view>
#include <vector>

#include "ai/NavMesh.h"
#include "editor/panels/debug/ViewportOverlayPanel.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class GameplayDebuggerPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Gameplay Debugger"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;
    // The overlay's box over the viewport, for the outliner's selected entity.
    void DrawViewportOverlay(EditorContext& context, ui::Gui& gui, float x, float y) override;

    ViewportOverlayPanel& Overlay() { return m_overlay; }

private:
    // Reads the level's "navmesh" again when the level's extra data changed since the last read.
    void RefreshNavMesh(EditorContext& context);

    ViewportOverlayPanel m_overlay;
    ai::NavMesh m_navMesh;
    std::string m_navSource;  // the level extras m_navMesh was read from
    bool m_navRead = false;
    std::vector<std::string> m_viewportLines;  // the box the viewport drew last frame, for "viewport"
};

}  // namespace zorv::editor
