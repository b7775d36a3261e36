#pragma once
// Help > Check for Updates... and "editor.updates": asks the update feed and,
// when the check ends, says in the status bar what it found. Draws nothing;
// it only watches the check each frame. Main thread only.

#include <vector>

#include "editor/project/UpdateService.h"
#include "editor/shell/EditorWindow.h"

namespace zorv::editor {

class UpdateChecker : public EditorWindow {
public:
    // Reports the outcome of a check once it is known.
    void Draw(EditorContext& context, ui::Gui&) override;
    std::vector<EditorMenuEntry> MenuEntries() override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // Asks the feed now and shows "Checking for updates..." until it answers.
    void CheckNow(EditorContext& context);

private:
    update::UpdateService m_service;
    bool m_reportPending = false;
};

}  // namespace zorv::editor
