#pragma once
// The modal "Import Assets": the picked files with what each will copy along,
// a name in the project per file, the destination folder and whether to
// replace; Import copies them, registers each asset and, on the next frame,
// reports the run in the status bar and a toast. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/shell/registry/EditorWindow.h"

namespace zorv::asset {
class AssetRegistry;
}

namespace zorv::editor {

struct ImportEntry {
    std::string sourcePath;
    std::string nameInProject;
};

class ImportAssetsDialog : public EditorWindow {
public:
    static constexpr std::size_t kShownReferences = 8;

    // Reports a finished run once, then draws the modal while open.
    void Draw(EditorContext& context, ui::Gui& gui) override;
    // Assets > Import Asset...: the files from the open dialog, into the content browser's folder.
    std::vector<EditorMenuEntry> MenuEntries() override;
    // "editor.import <files...> [to <folder>]", "editor.import.dialog ..." and "editor.reimport <asset>".
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // Assets > Import Asset... and the browser's Import: one file from the open
    // dialog into `folder`; what it did, for the caller to report.
    // The file chosen, the dialog opens with its name in the project taking what is typed next.
    std::string ShowImportAssetDialog(EditorContext& context, const std::string& folder);
    // From any state: the files in order, each named after its last path segment.
    void Open(const std::vector<std::string>& files, const std::string& folder);
    // The Import button: every entry imported and, when copied, registered.
    void RunImport(asset::AssetRegistry& registry);
    // The shell's part once a run is done: status, toast, content browser refresh.
    void ReportRun(EditorContext& context);
    // The dimmed lines under "Source:" for the selected entry (cached per entry).
    const std::vector<std::string>& SelectedReferenceLines();

    bool open = false;
    bool done = false;
    std::vector<ImportEntry> entries;
    std::string destinationFolder;
    bool replaceExisting = false;
    int32_t selectedIndex = 0;
    std::vector<std::string> results;
    int32_t failureCount = 0;
    std::string lastImportedPath;

private:
    void DrawModal(ui::Gui& gui, asset::AssetRegistry& registry);
    bool m_popupShown = false;
    // The reference list is read from the model file: once per shown entry, not per frame.
    std::string m_linesFor;
    std::vector<std::string> m_lines;
};

// Reimports one asset from its recorded source and reports it (status bar and
// toast); the content browser lists the folder again. Returns the shown text.
std::string ReimportAndReport(EditorContext& context, const std::string& path);
// Assets > Reimport All: every file under the project scan root that has a
// recorded source; failures are logged and counted. Returns the summary shown.
std::string ReimportAllAssets(EditorContext& context);

}  // namespace zorv::editor
