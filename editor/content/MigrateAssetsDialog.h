#pragma once
// Assets > Migrate...: copies chosen assets with every asset they reference,
// directly or not (the editor's reference graph), into another project's
// folder under the same relative paths. A modal wizard of four steps:
// sources, destination, preview (each file can be left out), result.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/shell/registry/EditorWindow.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

struct MigrateEntry {
    std::string path;                // as the sources and the reference graph give it
    uint64_t sizeBytes = 0;          // 0 when missing, all bits set when unreadable
    bool include = true;
    bool existsAtDestination = false;
};

class MigrateAssetsDialog : public EditorWindow {
public:
    static constexpr uint64_t kUnknownSize = ~0ull;

    void Draw(EditorContext&, ui::Gui& gui) override { Draw(gui); }
    // Assets > Migrate...
    std::vector<EditorMenuEntry> MenuEntries() override;
    // "editor.migrate ...": the wizard's steps from the console.
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    void Open(std::vector<std::string> chosen);
    void Draw(ui::Gui& gui);
    void BuildPreview();
    uint32_t CopyFiles();
    // Where `path` goes below the destination: relative to the open project's
    // folder when inside it, else as it is; an absolute path outside keeps only
    // its file name; empty for a path that would leave it (".." elements).
    std::string DestinationFor(const std::string& path) const;

    bool open = false;
    uint8_t step = 0;  // 0 sources, 1 destination, 2 preview, 3 finished
    bool overwriteExisting = false;
    std::vector<std::string> sources;
    std::string destinationRoot;
    std::vector<MigrateEntry> preview;
    uint32_t copiedCount = 0;
    uint32_t skippedCount = 0;
    uint32_t failedCount = 0;

private:
    std::string Summary() const;
    void Close(ui::Gui* gui);
};

}  // namespace zorv::editor
