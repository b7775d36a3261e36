#include "editor/project/UpdateChecker.h"

#include <string>

#include "editor/shell/EditorContext.h"

namespace zorv::editor {

using update::UpdateStatus;

void UpdateChecker::CheckNow(EditorContext& context) {
    m_service.CheckNow();
    m_reportPending = true;
    context.SetStatusMessage("Checking for updates...");
}

void UpdateChecker::Draw(EditorContext& context, ui::Gui&) {
    if (!m_reportPending) return;
    const UpdateStatus status = m_service.GetStatus();
    if (status == UpdateStatus::Checking || status == UpdateStatus::Idle) return;
    m_reportPending = false;
    const std::string current = m_service.GetCurrentVersion();
    if (status == UpdateStatus::UpdateAvailable) {
        context.SetStatusMessage("ZorvEngine " + m_service.GetRelease().version + " is available (this is " + current + ")");
    } else if (status == UpdateStatus::UpToDate) {
        context.SetStatusMessage("ZorvEngine " + current + " is up to date");
    } else {
        context.SetStatusMessage(m_service.GetErrorText());
    }
}

std::vector<EditorMenuEntry> UpdateChecker::MenuEntries() {
    EditorMenuEntry entry;
    entry.menu = "Help";
    entry.slot = "updates";
    entry.label = "Check for Updates...";
    entry.action = [this](EditorContext& context) { CheckNow(context); };
    return {entry};
}

std::vector<EditorConsoleCommand> UpdateChecker::ConsoleCommands() {
    return {{"editor.updates", "Help > Check for Updates: ask the update feed now; the status bar shows the outcome.",
             [this](EditorContext& context, const std::vector<std::string>&) {
                 CheckNow(context);
                 return std::string("checking");
             }}};
}

}  // namespace zorv::editor
