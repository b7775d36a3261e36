#pragma once
// The "PCG" dock window: the editor's procedural placement graph on a small
// canvas (select and drag nodes, pan with the right button), the selected
// node's parameters, and the actions Evaluate, Spawn To Scene, Clear and
// Reset Graph; also the "editor.pcg" command with the same actions. Edits go
// straight into the graph, without undo entries.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class ProceduralPlacement;

class PcgGraphPanel : public EditorPanel {
public:
    static constexpr float kCanvasHeight = 260.0f;
    static constexpr uint32_t kMeshPathBytes = 256;

    explicit PcgGraphPanel(std::shared_ptr<ProceduralPlacement> placement);

    std::string_view Name() const override { return "PCG"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The buttons' actions; each returns the line the console shows.
    std::string Evaluate();
    std::string SpawnToScene(EditorContext& context, core::World& world);
    std::string Clear(EditorContext& context, core::World& world);
    std::string ResetGraph(EditorContext& context, core::World& world);
    std::string Status() const;

    uint32_t SelectedNode() const { return m_selectedNode; }
    uint32_t LastEvalCount() const { return m_lastEvalCount; }
    std::array<float, 2> Pan() const { return m_pan; }
    ProceduralPlacement* Placement() const { return m_placement.get(); }

private:
    void FollowGraph();
    void DrawCanvas(ui::Gui& gui);
    void DrawProperties(ui::Gui& gui);
    void DrawActions(EditorContext& context, ui::Gui& gui);

    std::shared_ptr<ProceduralPlacement> m_placement;
    uint32_t m_graphGeneration = 0;
    uint32_t m_selectedNode = 0;
    char m_meshPathBuffer[kMeshPathBytes] = {};
    uint32_t m_lastEvalCount = 0;
    std::array<float, 2> m_pan{20.0f, 20.0f};
    bool m_draggingNode = false;
    bool m_panning = false;
};

}  // namespace zorv::editor
