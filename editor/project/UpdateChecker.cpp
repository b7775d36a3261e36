/*
 * Connects the update service to the editor: a menu entry, a status bar button, a dialog, toasts
 * and console commands. Draw drives it each frame by advancing a clock, ticking the service and
 * drawing the dialog, and it reports the outcome of a check the user asked for. CheckNow starts
 * such a check and sets m_reportPending, which Draw clears when it reports. The console commands
 * use the same service and dialog, so they act on the state the user sees.
 */
#include "editor/project/UpdateChecker.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/NumberParse.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/registry/EditorToasts.h"
#include "ui/Gui.h"

namespace zorv::editor {

using update::UpdateStatus;

namespace {

// A console wait never blocks the editor longer than this.
constexpr int kMaxWaitSeconds = 120;

// The switch has no default, which lets a compiler warn when a new status is not handled. The
// names are part of the text that "editor.update state" prints.
const char* StatusName(UpdateStatus status) {
    switch (status) {
        case UpdateStatus::Idle: return "Idle";
        case UpdateStatus::Checking: return "Checking";
        case UpdateStatus::UpToDate: return "UpToDate";
        case UpdateStatus::UpdateAvailable: return "UpdateAvailable";
        case UpdateStatus::CheckFailed: return "CheckFailed";
        case UpdateStatus::Downloading: return "Downloading";
        case UpdateStatus::ReadyToInstall: return "ReadyToInstall";
        case UpdateStatus::DownloadFailed: return "DownloadFailed";
    }
    return "?";
}

}  // namespace

// Shared by the menu entry and the editor.updates command. It returns without waiting for the
// answer; m_reportPending asks Draw to show it as a toast later. Checks the service starts by
// itself do not set the flag here, so they bring no toast.
void UpdateChecker::CheckNow(EditorContext& context) {
    m_service.CheckNow();
    m_dialog.RequestOpen();
    m_reportPending = true;
    context.Toasts().SetStatusMessage("Checking for updates...");
}

void UpdateChecker::Draw(EditorContext& context, ui::Gui& gui) {
    // The service's time is the sum of frame times, so it moves on only while Draw is being
    // called.
    m_clock += context.FrameDelta();
    m_service.Tick(m_clock);
    m_dialog.Draw(context, gui, m_service);
    if (!m_reportPending) return;
    const UpdateStatus status = m_service.GetStatus();
    // Idle counts as not answered yet, so the report stays pending until the service has moved on
    // to a result.
    if (status == UpdateStatus::Checking || status == UpdateStatus::Idle) return;
    // One toast per pending report. The flag is a plain bool, so asking twice while a check runs
    // still gives a single toast.
    m_reportPending = false;
    const std::string current = m_service.CurrentVersion();
    if (status == UpdateStatus::UpdateAvailable) {
        context.Toasts().SetStatusMessage("ZorvEngine " + m_service.GetRelease().version + " is available (this is " + current + ")");
    } else if (status == UpdateStatus::UpToDate) {
        context.Toasts().SetStatusMessage("ZorvEngine " + current + " is up to date");
    } else {
        context.Toasts().SetStatusMessage(m_service.GetErrorText());
    }
}

// Draws nothing unless an update is available or ready to install. m_statusBarNotice remembers the
// text last drawn, for the state command, and is cleared when the button is not shown.
void UpdateChecker::DrawStatusBarItem(EditorContext&, ui::Gui& gui) {
    const UpdateStatus status = m_service.GetStatus();
    if (status != UpdateStatus::UpdateAvailable && status != UpdateStatus::ReadyToInstall) {
        m_statusBarNotice.clear();
        return;
    }
    m_statusBarNotice = "Update available: ZorvEngine " + m_service.GetRelease().version;
    if (gui.Button(m_statusBarNotice)) m_dialog.RequestOpen();
    if (gui.IsItemHovered()) gui.SetTooltip("See what's new and update");
    // Reached only when the button was drawn, so whatever follows in the bar continues on the same
    // row.
    gui.SameLine();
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
    // Replies at once with "checking"; the result arrives through Draw. To wait for it from the
    // console, follow with "editor.update wait".
    EditorConsoleCommand updates{"editor.updates",
                                 "Help > Check for Updates: ask the update feed now and show the Software Update dialog.",
                                 [this](EditorContext& context, const std::vector<std::string>&) {
                                     CheckNow(context);
                                     return std::string("checking");
                                 }};
    // Puts the whole visible state on one line: status, whether the dialog is shown, its lines
    // each ended by "|", its buttons in brackets, then the status bar notice if there is one.
    // Lines and buttons are derived from the service, so they are listed even while the dialog is
    // hidden.
    const auto state = [this] {
        std::string text = std::string(StatusName(m_service.GetStatus())) +
                           (m_dialog.IsShown() ? ", dialog shown:" : ", dialog hidden:");
        for (const update::UpdateDialogLine& line : update::UpdateDialog::Content(m_service)) text += " " + line.text + " |";
        text += " buttons:";
        for (const std::string& button : update::UpdateDialog::Buttons(m_service)) text += " [" + button + "]";
        if (!m_statusBarNotice.empty()) text += " status bar: [" + m_statusBarNotice + "]";
        return text;
    };
    using Call = AssetEditorVerbCall;
    AssetEditorVerbTable words;
    words.command = "editor.update";
    words.help = "The Software Update dialog: editor.update open | state | press <button> | wait [seconds] (until no check or "
                 "download runs).";
    words.verbs = {
        {"open", "",
         [this](const Call&) -> std::string {
             m_dialog.RequestOpen();
             return "opening";
         }},
        {"state", "", [state](const Call& call) { return call.args.size() == 1 ? state() : call.usage; }},
        {"press", "<button>",
         [this, state](const Call& call) -> std::string {
             if (call.args.size() < 2) return call.usage;
             const std::string label = call.Rest();
             // False means the dialog had no such button to press. The reply after a press reads
             // the state again, so it shows what the press led to.
             if (!m_dialog.Press(call.context, m_service, label)) return "no button " + label;
             return "pressed " + label + " -> " + state();
         }},
        {"wait", "[seconds]",
         [this, state](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() > 2) return call.usage;
             int seconds = 30;
             if (args.size() == 2) {
                 // "wait" alone uses 30 seconds, "wait 5" uses 5, and "wait 600" is cut to 120. A
                 // negative number or text that is not a whole number gets the usage line, while 0
                 // is accepted.
                 const std::optional<int> asked = core::ParseWhole<int>(args[1]);
                 if (!asked || *asked < 0) return call.usage;
                 seconds = std::min(*asked, kMaxWaitSeconds);
             }
             // Running out of time is not treated as an error: the reply says work is still
             // running and adds the state, and the command can be given again.
             if (!m_service.WaitForWorkers(seconds)) return "still running -> " + state();
             return state();
         }},
    };
    EditorConsoleCommand dialog = WindowVerbCommand(std::move(words));
    return {updates, dialog};
}

// The program's editor checks by itself (a minute after start, then daily) unless its preferences say no.
void UpdateChecker::Start(EditorContext& context) {
    // Only switches the automatic check on. When the preferences say no, the service's setting is
    // left as it was, and CheckNow works either way.
    if (context.ChecksForUpdates()) m_service.SetAutoCheckEnabled(true);
}

}  // namespace zorv::editor
