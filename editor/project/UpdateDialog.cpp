/*
 * Turns the update service's status into a modal and its button presses back into service calls.
 * Content and Buttons derive lines and labels from the status on each call, and Draw lays both out
 * anew each frame, so a status published by a worker thread shows up by itself. A click goes
 * through Press, which asks Buttons again before acting. The label text is the link between
 * Buttons, ButtonWidth and Press, so a changed label has to be changed in all three.
 */
#include "editor/project/UpdateDialog.h"

#include <algorithm>

#include "editor/project/UpdateService.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorToasts.h"
#include "ui/Gui.h"

namespace zorv::editor::update {

namespace {

constexpr const char* kTitle = "Software Update";
constexpr ui::Color kOrange{1.0f, 0.72f, 0.35f, 1.0f};
constexpr float kButtonHeight = 26.0f;
// Notes come from the feed: the dialog lays out at most this much of them each frame.
constexpr size_t kMaxShownNotes = 16 * 1024;

using Line = UpdateDialogLine;
using Kind = UpdateDialogLine::Kind;

// Widths are fixed because Draw starts each row at a hand-set position: a wider button needs a new
// start there, or the row runs past the 560-wide popup.
float ButtonWidth(const std::string& label) {
    if (label == "Skip This Version") return 150.0f;
    if (label == "Open Zorvdeck" || label == "Open Download Page" || label == "Download && Install") return 170.0f;
    if (label == "Open Folder") return 120.0f;
    return 90.0f;
}

// The returned text is also the action: Press compares it exactly, double ampersand included.
const char* InstallButton(InstallKind kind) {
    switch (kind) {
        case InstallKind::Launcher: return "Open Zorvdeck";
        case InstallKind::Installer: return "Download && Install";
        default: return "Open Download Page";
    }
}

// The text cut to `limit` bytes without splitting a UTF-8 sequence.
std::string Prefix(const std::string& text, size_t limit) {
    // Reading text[limit] below is in range because shorter and equal texts have already returned.
    if (text.size() <= limit) return text;
    // Steps back while the first byte cut off is a continuation byte. With limit 2 and the bytes
    // 61 C3 A9, text[2] is A9, so end becomes 1 and the result is "a...". The dots come on top of
    // the limit.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

}  // namespace

std::vector<Line> UpdateDialog::Content(const UpdateService& service) {
    const std::string current = service.CurrentVersion();
    const ReleaseInfo release = service.GetRelease();
    std::vector<Line> lines;
    switch (service.GetStatus()) {
        // Idle shares the checking text, so a dialog opened before the check has started already
        // reads correctly.
        case UpdateStatus::Idle:
        case UpdateStatus::Checking:
            lines.push_back({Kind::Text, "Checking for updates..."});
            lines.push_back({Kind::Disabled, "Asking " + service.FeedUrl()});
            break;
        case UpdateStatus::UpToDate: {
            lines.push_back({Kind::Text, "ZorvEngine " + current + " is up to date."});
            const std::string latest = service.GetLatestVersion();
            // The versions differ here when the user skipped the newest one, or when the feed
            // offers a version that isn't newer than this build.
            if (!latest.empty() && latest != current) {
                // Read from the preferences rather than the shared state, so a skip is shown as
                // soon as SkipVersion has written it.
                if (service.IsVersionSkipped(latest))
                    lines.push_back({Kind::Disabled, "Version " + latest + " is available but you chose to skip it."});
                else lines.push_back({Kind::Disabled, "The newest release is " + latest + "."});
            }
            break;
        }
        case UpdateStatus::UpdateAvailable:
            lines.push_back({Kind::Text, "ZorvEngine " + release.version + " is available. You have " + current + "."});
            if (release.mandatory) lines.push_back({Kind::Warning, "This update is required."});
            // The first ten characters are the day of an ISO 8601 timestamp; substr shows a
            // shorter text whole.
            if (!release.date.empty()) lines.push_back({Kind::Disabled, "Released " + release.date.substr(0, 10)});
            if (!release.notes.empty()) lines.push_back({Kind::Notes, Prefix(release.notes, kMaxShownNotes)});
            switch (service.GetInstallKind()) {
                case InstallKind::Launcher:
                    lines.push_back({Kind::Wrapped,
                                     "This editor was installed by Zorvdeck, which installs its patches for you. A new version "
                                     "installs beside this one from Zorvdeck's ZorvEngine section, so projects made with this "
                                     "version keep opening in it."});
                    break;
                case InstallKind::DownloadPage:
                    // An installed build lands here too when the release lacks an installer
                    // address or a digest, hence the two texts.
                    lines.push_back({Kind::Wrapped, service.InstalledBuild()
                                                        ? "This release is published on the download page."
                                                        : "This editor was built from source: get the new release from the "
                                                          "download page (sign in with your Quarnel account), then rebuild."});
                    break;
                case InstallKind::Installer: break;
            }
            break;
        case UpdateStatus::CheckFailed:
        case UpdateStatus::DownloadFailed:
            lines.push_back({Kind::Warning, service.GetStatus() == UpdateStatus::CheckFailed ? "Couldn't check for updates."
                                                                                           : "The update couldn't be downloaded."});
            lines.push_back({Kind::Wrapped, service.GetErrorText()});
            break;
        case UpdateStatus::Downloading:
            lines.push_back({Kind::Text, "Downloading ZorvEngine " + release.version + "..."});
            break;
        case UpdateStatus::ReadyToInstall: {
            const std::string path = service.GetInstallerPath();
            lines.push_back({Kind::Text, "ZorvEngine " + release.version + " has been downloaded and verified."});
            lines.push_back({Kind::Wrapped, "The installer is " + path + ". Close the editor, then run it from its folder."});
            lines.push_back({Kind::Disabled, "Release page: " + release.page});
            break;
        }
    }
    return lines;
}

std::vector<std::string> UpdateDialog::Buttons(const UpdateService& service) {
    switch (service.GetStatus()) {
        case UpdateStatus::Idle:
        case UpdateStatus::Checking: return {"Close"};
        case UpdateStatus::UpToDate: return {"OK"};
        case UpdateStatus::UpdateAvailable: {
            std::vector<std::string> buttons;
            // A required release can't be skipped; RunCheck likewise offers it even if its version
            // was skipped earlier.
            if (!service.GetRelease().mandatory) buttons.push_back("Skip This Version");
            buttons.push_back("Later");
            buttons.push_back(InstallButton(service.GetInstallKind()));
            return buttons;
        }
        case UpdateStatus::CheckFailed:
        case UpdateStatus::DownloadFailed: return {"Retry", "Close"};
        case UpdateStatus::Downloading: return {"Cancel"};
        case UpdateStatus::ReadyToInstall: return {"Later", "Open Folder"};
    }
    return {};
}

// Gated by what is offered at this moment: a label that no longer fits the status does nothing and
// gives false. True means the button was accepted, not that its action worked; failures go to the
// status bar or into the service's status.
bool UpdateDialog::Press(EditorContext& context, UpdateService& service, const std::string& label) {
    const std::vector<std::string> offered = Buttons(service);
    if (std::find(offered.begin(), offered.end(), label) == offered.end()) return false;
    const UpdateStatus status = service.GetStatus();
    const ReleaseInfo release = service.GetRelease();
    if (label == "Close" || label == "OK" || label == "Later") {
        m_open = false;
    } else if (label == "Skip This Version") {
        service.SkipVersion(release.version);
        m_open = false;
    } else if (label == "Open Zorvdeck") {
        // OpenLauncher falls back to a web page, so the message means that neither could be
        // opened.
        if (!service.OpenLauncher()) context.Toasts().SetStatusMessage("Could not start Zorvdeck");
        m_open = false;
    } else if (label == "Open Download Page") {
        // The page text comes from the feed and isn't checked when parsed, so it must pass as
        // https here before the shell gets it; if it is refused, ShellOpen isn't called.
        if (!ValidateUpdateAddress(release.page, false).empty() || !service.ShellOpen(release.page))
            context.Toasts().SetStatusMessage("Could not open " + release.page);
        m_open = false;
    } else if (label == "Download && Install") {
        // The dialog stays open: the status moves to Downloading, or to DownloadFailed with a
        // reason, and the next frame shows it.
        service.StartDownload();
    } else if (label == "Retry") {
        // Two statuses offer Retry, and each repeats its own step.
        if (status == UpdateStatus::CheckFailed) service.CheckNow();
        else service.StartDownload();
    } else if (label == "Cancel") {
        service.CancelDownload();
    } else if (label == "Open Folder") {
        std::string error;
        // A failure keeps the dialog open. If the file no longer verifies, the status is
        // DownloadFailed by then and the next frame offers Retry.
        if (service.InstallDownloaded(error)) m_open = false;
        else context.Toasts().SetStatusMessage(error);
    }
    return true;
}

void UpdateDialog::Draw(EditorContext& context, ui::Gui& gui, UpdateService& service) {
    if (m_openRequest) {
        m_openRequest = false;
        m_open = true;
        gui.OpenPopup(kTitle);
    }
    gui.SetNextPopupSize({560.0f, 0.0f});
    // The gui gets a copy to clear; it is merged with what Press did after the buttons are drawn.
    bool open = m_open;
    m_shown = gui.BeginPopupModal(kTitle, &open, 1);
    if (!m_shown) return;
    const UpdateStatus status = service.GetStatus();
    for (const Line& line : Content(service)) {
        switch (line.kind) {
            case Kind::Text: gui.Text(line.text); break;
            case Kind::Disabled: gui.TextDisabled(line.text); break;
            case Kind::Warning: gui.TextColored(kOrange, line.text); break;
            case Kind::Wrapped: gui.TextWrapped(line.text); break;
            case Kind::Notes:
                gui.Spacing();
                gui.Text("What's new");
                if (gui.BeginChild("##UpdateNotes", {0.0f, 200.0f}, true)) gui.TextWrapped(line.text);
                // EndChild must follow BeginChild whatever that returned, so it stands outside the
                // condition.
                gui.EndChild();
                break;
        }
    }
    if (status == UpdateStatus::Downloading) {
        // Negative means that the total size is unknown: the bar stays empty and carries a word
        // instead of a percentage. A value of 0.5 gives "50%".
        const float p = service.GetDownloadProgress();
        const std::string overlay = p < 0.0f ? std::string("Downloading") : std::to_string(static_cast<int>(p * 100.0f)) + "%";
        gui.ProgressBar(p < 0.0f ? 0.0f : p, {536.0f, 18.0f}, overlay);
    }

    const std::vector<std::string> buttons = Buttons(service);
    gui.Spacing();
    // Left edge of the button row, chosen per status so that the row ends near the right border:
    // one 90-wide button from 458 ends at 548. Negative means that the row begins at the left
    // instead.
    float start = 458.0f;
    if (status == UpdateStatus::UpdateAvailable) {
        gui.Separator();
        start = -1.0f;
        // Fills the missing skip button's place as the row's first item, so "Later" can be set at
        // 282 on the same line.
        if (service.GetRelease().mandatory) gui.Dummy({1.0f, 1.0f});
    } else if (status == UpdateStatus::CheckFailed || status == UpdateStatus::DownloadFailed) {
        start = 362.0f;
    } else if (status == UpdateStatus::ReadyToInstall) {
        start = 332.0f;
    }
    if (start >= 0.0f) {
        gui.Dummy({1.0f, 1.0f});
        gui.SameLineAt(start);
    }
    std::string pressed;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const std::string& label = buttons[i];
        if (i > 0) {
            // "Later" of an offered release stands at a fixed place after the skip button (or its blank).
            if (status == UpdateStatus::UpdateAvailable && label == "Later") gui.SameLineAt(282.0f);
            else gui.SameLine(0.0f, -1.0f);
        } else if (status == UpdateStatus::UpdateAvailable && label == "Later") {
            gui.SameLineAt(282.0f);
        }
        if (gui.SizedButton(label, {ButtonWidth(label), kButtonHeight})) pressed = label;
    }
    // Runs after the whole row is drawn, since the action may change the status or close the
    // dialog.
    if (!pressed.empty()) (void)Press(context, service, pressed);
    // Closing the window this way clears just the flag; a running check or download goes on.
    if (!open) m_open = false;
    if (!m_open) gui.CloseCurrentPopup();
    gui.EndPopup();
}

}  // namespace zorv::editor::update
