#pragma once
// Tools > Generate LODs: every selected placed model (an entity with a Mesh
// Asset) gets a LOD list in its ".meshsettings" sidecar, the defaults unless
// it has one already, with a triangle report per model in a progress window.

#include <cstddef>
#include <vector>

#include "editor/project/BuildProgress.h"
#include "editor/shell/registry/EditorWindow.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

// Runs to the end on the calling thread; each model is handled once however
// often it is placed. Returns how many sidecars were written.
size_t GenerateLods(core::World& world, const std::vector<EntityID>& selection, BuildProgress& progress);

class GenerateLodsWindow : public EditorWindow {
public:
    // Runs on the editor's world and selection, shows the report and sets the status bar.
    void Run(EditorContext& context);
    void Draw(EditorContext& context, ui::Gui& gui) override;
    std::vector<EditorMenuEntry> MenuEntries() override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    const BuildProgress& Progress() const { return m_progress; }

private:
    BuildProgress m_progress;
    bool m_shown = false;
};

}  // namespace zorv::editor
