// EditorApp: the notice of the previous session's crash, shown once per report.

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "core/Log.h"
#include "diagnostics/CrashReportStore.h"
#include "diagnostics/CrashReporter.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/app/SupportLinks.h"
#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "ui/Gui.h"

namespace zorv::editor {

using core::LogLevel;

namespace {

// The report's files that are there, the first by its whole name and the others by their extension.
std::string ReportFiles(const core::CrashReportEntry& report) {
    // Joins the files that exist into one line. A report "r1" with a dump and a log but no JSON
    // gives "r1.dmp / .log", and a report with no files gives an empty string.
    std::string files;
    for (const auto& [path, extension] : {std::pair{&report.dumpPath, ".dmp"}, std::pair{&report.jsonPath, ".json"},
                                          std::pair{&report.logPath, ".log"}}) {
        if (path->empty()) continue;
        files += files.empty() ? report.id + extension : std::string(" / ") + extension;
    }
    return files;
}

}  // namespace

// Compares the newest report's id with the one stored in last_noticed.txt and stays silent when
// they match. Otherwise it stores the new id and fills the m_modals fields that DrawCrashNotice
// reads. The result of the write is ignored: the notice still shows, but without the stored id it
// will come up again next time.
void EditorApp::NoticeLastCrash() {
    const std::vector<core::CrashReportEntry> reports = core::ListCrashReports();
    if (reports.empty()) return;
    const std::string newest = reports.back().id;  // sorted by id, which carries the date and time
    const std::string path = core::CrashReporter::GetCrashDirectory() + "/last_noticed.txt";
    if (const std::optional<std::string> text = platform::ReadRegularFile(path, 4096)) {
        // The id is stored with a line break after it, so only the text before the first one is
        // compared. Without a line break, find gives npos and substr takes the whole text.
        if (text->substr(0, text->find('\n')) == newest) return;
    }
    (void)platform::WriteFileAtomic(path, newest + "\n");
    core::Log<"Editor">(LogLevel::Warning, "The previous session crashed: {}", newest);
    m_modals.crashNotice = newest;
    m_modals.crashNoticeFiles = ReportFiles(reports.back());
    m_modals.crashNoticeRequested = true;
}

// True means that the opener was started, not that a page came up. The address travels as an
// argument of its own, so no shell splits it.
bool EditorApp::OpenLink(const std::string& address) {
    std::unique_ptr<platform::ChildProcess> process = platform::ChildProcess::Create();
    if (!process || !process->Start({"xdg-open", address})) {
        if (process) platform::ChildProcess::Destroy(std::move(process));
        m_toasts.SetStatusMessage("Could not open " + address);
        return false;
    }
    // The opener exits at once; reap it off the UI thread.
    std::thread([p = std::move(process)]() mutable {
        // The output is read to its end before Wait, so the child cannot hang on a full pipe while
        // this thread waits for it.
        std::string line;
        while (p->ReadLine(line)) {
        }
        (void)p->Wait();
        platform::ChildProcess::Destroy(std::move(p));
    }).detach();
    return true;
}

namespace {

// The crash folder absolute and '/'-separated, as the file manager is handed it.
std::string CrashFolderPath() {
    // Strips trailing slashes, so "/data/crashes/" becomes "/data/crashes", while a lone "/" stays
    // as it is.
    const std::string folder = core::CrashReporter::GetCrashDirectory();
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(folder, ec).lexically_normal().generic_string();
    // On an error absolute() yields an empty path, so the folder is used as it was configured.
    if (ec) absolute = folder;
    while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
    return absolute;
}

}  // namespace

void EditorApp::OpenCrashFolder() { (void)ShowCrashFolder(); }

// Returns the reply as text: "opened" with the folder, or the status message it has just set.
// OpenCrashFolder runs the same steps and drops the reply.
std::string EditorApp::ShowCrashFolder() {
    const std::string folder = CrashFolderPath();
    // With no crash recorded yet the folder is made, and shown empty.
    (void)platform::CreateDirectories(folder);
    if (platform::OpenFolderInFileManager(folder)) return "opened " + folder;
    core::Log<"Editor">(LogLevel::Warning, "OpenCrashFolder: could not open {}", folder);
    m_toasts.SetStatusMessage("Could not open " + folder);
    return m_toasts.StatusText();
}

void EditorApp::DrawCrashNotice(ui::Gui& gui) {
    if (m_modals.crashNotice.empty()) return;
    // The request is taken once. Left set, it would open the popup anew on every frame.
    if (m_modals.crashNoticeRequested) {
        m_modals.crashNoticeRequested = false;
        gui.OpenPopup("ZorvEngine closed unexpectedly");
    }
    gui.SetNextPopupSize({460.0f, 200.0f});
    bool open = true;
    if (!gui.BeginPopupModal("ZorvEngine closed unexpectedly", &open)) return;
    gui.Text("The last session ended in a crash.");
    gui.Text("Its report is in the crash folder:");
    gui.TextDisabled(m_modals.crashNoticeFiles);
    gui.Text("Attach them to a bug report to help fix it.");
    gui.Spacing();
    if (gui.SizedButton("Open Crash Folder", {160.0f, 26.0f})) OpenCrashFolder();
    gui.SameLine();
    // OpenLink runs only on a click, since && stops at an unpressed button. On failure this
    // message replaces the one OpenLink set.
    if (gui.SizedButton("Report Bug...", {130.0f, 26.0f}) && !OpenLink(links::kSupportPage)) {
        m_toasts.SetStatusMessage("Could not open the support page");
    }
    gui.SameLine();
    if (gui.SizedButton("Dismiss", {100.0f, 26.0f})) open = false;
    // Both the modal, which gets the address of open, and Dismiss end up here. Clearing
    // crashNotice makes later frames return at the top. EndPopup still has to follow, as it pairs
    // with the BeginPopupModal that succeeded.
    if (!open) {
        gui.CloseCurrentPopup();
        m_modals.crashNotice.clear();
    }
    gui.EndPopup();
}

}  // namespace zorv::editor
