#pragma once
// Help > Check for Updates... and "editor.updates": asks the update feed and
// opens the Software Update dialog, which follows the check and the download;
// the status bar also says what the check found. "editor.update" drives the
// dialog from the console. Owns the editor's one update service. Main thread only.

#include <string>
#include <utility>
#include <vector>

#include "editor/project/UpdateDialog.h"
#include "editor/project/UpdateService.h"
#include "editor/shell/registry/EditorWindow.h"

namespace zorv::editor {

class UpdateChecker : public EditorWindow {
public:
    UpdateChecker() = default;
    // Its service trusts `signingKeyHex` instead of the built-in key (tests only).
    explicit UpdateChecker(std::string signingKeyHex) : m_service(std::move(signingKeyHex)) {}

    void Draw(EditorContext& context, ui::Gui& gui) override;
    void Start(EditorContext& context) override;
    std::vector<EditorMenuEntry> MenuEntries() override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;
    // "Update available: ZorvEngine <version>" while a release is offered or downloaded.
    void DrawStatusBarItem(EditorContext& context, ui::Gui& gui) override;

    // Asks the feed now and shows the dialog.
    void CheckNow(EditorContext& context);
    update::UpdateService& Service() { return m_service; }
    update::UpdateDialog& Dialog() { return m_dialog; }

private:
    update::UpdateService m_service;
    update::UpdateDialog m_dialog;
    bool m_reportPending = false;
    std::string m_statusBarNotice;  // what the status bar showed last frame, for "editor.update state"
    double m_clock = 0.0;
};

}  // namespace zorv::editor
