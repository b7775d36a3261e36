#pragma once
// Tools > Texture Atlas Generator: packs the images of one content folder (the
// Content Browser's, or one named to "editor.tool atlas") into
// "<Folder>_atlas.png" and "<Folder>_atlas.atlas.json" in that folder, with
// its progress window and a summary in the status bar and the log.

#include <string>

#include "editor/project/BuildProgress.h"
#include "editor/shell/registry/EditorWindow.h"

namespace zorv::editor {

// The JSON path written (relative to the working folder when below it), or
// empty on failure; `progress` holds the details either way.
std::string GenerateTextureAtlas(const std::string& folder, BuildProgress& progress);

class TextureAtlasWindow : public EditorWindow {
public:
    // An empty folder means the Content Browser's current one.
    std::string Run(EditorContext& context, const std::string& folder);
    void Draw(EditorContext& context, ui::Gui& gui) override;
    std::vector<EditorMenuEntry> MenuEntries() override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    const BuildProgress& Progress() const { return m_progress; }

private:
    BuildProgress m_progress;
};

}  // namespace zorv::editor
