#pragma once
// The "Landscape" dock window: sculpt or paint, the brush kind and settings,
// and Reset Landscape (one step of the level's history). While the viewport is in landscape mode, each frame of
// left-button dragging over it is one brush stroke step, and the drag from
// press to release is one step of the level's history. "editor.landscape"
// drives the same settings and strokes from the console.

#include <memory>
#include <optional>
#include <string>

#include "editor/shell/registry/EditorPanel.h"
#include "editor/world/LandscapeStrokeCommand.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class EditorLandscape;

class LandscapeTool final : public EditorPanel {
public:
    explicit LandscapeTool(std::shared_ptr<EditorLandscape> landscape) : m_landscape(std::move(landscape)) {}

    std::string_view Name() const override { return "Landscape"; }
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    void DrawViewportOverlay(EditorContext& context, ui::Gui& gui, float x, float y) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    void DrawPanel(EditorContext& context, ui::Gui& gui);
    EditorLandscape* Landscape() const { return m_landscape.get(); }

private:
    std::string Describe() const;
    // The stroke in progress ended: one history step when it changed the landscape.
    void EndStroke(EditorContext& context);
    // The landscape changed from `before` to what it is now: one history step.
    void RecordStroke(EditorContext& context, LandscapeStrokeCommand::State before, std::string name = "Landscape Stroke");
    // Back to flat ground, as one history step; nothing when it is flat already.
    void Reset(EditorContext& context);

    std::shared_ptr<EditorLandscape> m_landscape;
    std::optional<LandscapeStrokeCommand::State> m_stroke;  // the landscape as the stroke in progress found it
    bool m_strokeChanged = false;
};

}  // namespace zorv::editor
