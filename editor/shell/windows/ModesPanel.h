#pragma once
// The "Modes" dock window: picks the viewport's tool mode (and, in modelling
// mode, the mesh element kind and operation), brings up the matching tool
// window when the mode changes, and the "editor.mode" console command.

#include <cstdint>

#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/registry/EditorToolModes.h"

namespace zorv::editor {

// The tool mode's name as the Modes window shows it; "?" past the last mode.
const char* EditorModeName(uint8_t mode);

class ModesPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Modes"; }
    // The tool modes it sets are the editor's (EditorContext::ToolModes).
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    // A changed mode shows its tool window (Landscape, Foliage) beside Details.
    void Update(EditorContext& context) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The viewport's tool mode (EditorToolMode).
    uint8_t ToolMode() const { return m_modes ? m_modes->Mode() : 0; }
    uint8_t MeshElementKind() const { return m_modes ? m_modes->MeshElementKind() : 0; }
    // The modelling operation asked for (1 based), 0 for none; taken by the modelling tool.
    uint8_t PendingMeshOperation() const { return m_modes ? m_modes->PendingMeshOperation() : 0; }

private:
    EditorToolModes* m_modes = nullptr;
    uint8_t m_lastToolMode = 0;
};

}  // namespace zorv::editor
