#pragma once
// The "World Settings" dock window: the world's settings resource (gravity
// override), one undo step per drag, and the "editor.gravity" console command.

#include <string>

#include <glm/vec3.hpp>

#include "editor/shell/EditorPanel.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class EditRequestQueue;

// Applies a gravity override to the world's settings and hands the edit to
// `requests` (one undo step); false when nothing changed.
bool SetGravityOverride(core::World& world, EditRequestQueue& requests, bool enabled, const glm::vec3& gravity);

class WorldSettingsPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "World Settings"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

private:
    // The open edit: the settings text before the drag began.
    bool m_editPending = false;
    std::string m_before;
};

}  // namespace zorv::editor
