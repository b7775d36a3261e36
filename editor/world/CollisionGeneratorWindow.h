#pragma once
// Tools > Collision Generator and "editor.tool collision <box|sphere|hull|exact>":
// fits colliders to the selection and shows the report in a box until closed. Main thread only.

#include <vector>

#include "editor/shell/registry/EditorWindow.h"
#include "editor/world/ToolReportPopup.h"

namespace zorv::editor {

class CollisionGeneratorWindow : public EditorWindow {
public:
    void Draw(EditorContext& context, ui::Gui& gui) override;
    std::vector<EditorMenuEntry> MenuEntries() override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The generator with the report opened; the number of colliders written.
    int32_t Run(EditorContext& context, int32_t kind);
    const BuildProgress& Progress() const { return m_report.Progress(); }
    bool IsOpen() const { return m_report.IsOpen(); }

private:
    ToolReportPopup m_report;
};

}  // namespace zorv::editor
