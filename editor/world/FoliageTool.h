#pragma once
// The "Foliage" dock window: the brush, the active foliage type, new types and
// Clear All Instances. While the viewport is in foliage mode, left-button
// dragging over it paints and Shift + dragging erases; each drag, and each
// clearing, is one step of the level's history.

#include <memory>
#include <optional>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"
#include "effects/FoliageDB.h"

namespace zorv::editor {

class EditorFoliage;
class EditorLandscape;

class FoliageTool final : public EditorPanel {
public:
    static constexpr size_t kNameBytes = 64;
    static constexpr size_t kMeshBytes = 256;

    FoliageTool(std::shared_ptr<EditorFoliage> foliage, std::shared_ptr<EditorLandscape> landscape)
        : m_foliage(std::move(foliage)), m_landscape(std::move(landscape)) {}

    std::string_view Name() const override { return "Foliage"; }
    void Update(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    void DrawViewportOverlay(EditorContext& context, ui::Gui& gui, float x, float y) override;

    // The window's body; true when the database changed.
    bool DrawPanel(EditorContext& context, ui::Gui& gui);

private:
    void Changed(EditorContext& context);
    // The stroke in progress ended: one history step when it changed the instances.
    void EndStroke(EditorContext& context);

    std::shared_ptr<EditorFoliage> m_foliage;
    std::shared_ptr<EditorLandscape> m_landscape;
    char m_newName[kNameBytes] = {};
    char m_newMesh[kMeshBytes] = {};
    float m_newAlign = 1.0f;
    std::optional<std::vector<rhi::FoliageInstance>> m_stroke;  // the instances as the stroke in progress found them
    bool m_strokeChanged = false;
};

}  // namespace zorv::editor
