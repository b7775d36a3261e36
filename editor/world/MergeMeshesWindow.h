#pragma once
// Tools > Merge Meshes and "editor.tool merge [output path]": runs the merge
// on the selection and shows its progress report (status, log and the
// entities left out) in a box until closed. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "editor/shell/registry/EditorWindow.h"
#include "editor/world/ToolReportPopup.h"
#include "world/EntityID.h"

namespace zorv::editor {

// A merge target named at the console, inside the project (the working folder
// without one) and ending in ".gltf": the path to write, or empty with the reason.
std::optional<std::string> ResolveMergeOutputPath(const std::string& text, std::string* why);

class MergeMeshesWindow : public EditorWindow {
public:
    void Draw(EditorContext& context, ui::Gui& gui) override;
    std::vector<EditorMenuEntry> MenuEntries() override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The merge with the report opened; the new entity or the null id.
    EntityID Run(EditorContext& context, const std::string& outputPath);
    const BuildProgress& Progress() const { return m_report.Progress(); }
    bool IsOpen() const { return m_report.IsOpen(); }

private:
    ToolReportPopup m_report;
};

}  // namespace zorv::editor
