#pragma once
// The "Modes" dock window: picks the viewport's tool mode (and, in modelling
// mode, the mesh element kind and operation), brings up the matching tool
// window when the mode changes, and the "editor.mode" console command.

#include <cstdint>
#include <utility>

#include "editor/shell/EditorPanel.h"

namespace zorv::editor {

enum class EditorToolMode : uint8_t { Select = 0, Modeling = 1, Landscape = 2, Foliage = 3, MeshPaint = 4, Brush = 5 };

class ModesPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Modes"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    // A changed mode shows its tool window (Landscape, Foliage) beside Details.
    void Update(EditorContext& context) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    static const char* ToolModeName(uint8_t mode);
    // The viewport's tool mode (EditorToolMode).
    uint8_t ToolMode() const { return m_toolMode; }
    uint8_t MeshElementKind() const { return m_meshElementKind; }
    // The modelling operation asked for (1 based), 0 for none; taken by the modelling tool.
    uint8_t PendingMeshOperation() const { return m_pendingMeshOperation; }
    // The pending operation, reset to none: clicks before the tool runs are one request.
    uint8_t TakePendingMeshOperation() { return std::exchange(m_pendingMeshOperation, uint8_t{0}); }

private:
    uint8_t m_toolMode = 0;
    uint8_t m_lastToolMode = 0;
    uint8_t m_meshElementKind = 0;
    uint8_t m_pendingMeshOperation = 0;
};

}  // namespace zorv::editor
