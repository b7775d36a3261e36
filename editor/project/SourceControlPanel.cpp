/*
 * Draws the git window of the open project and offers the same actions as console verbs, both
 * working from one copied snapshot. Requests go to the service, which publishes results under a
 * rising generation number; Sync hands over the project directory, queues the timed refresh and
 * copies a new snapshot into m_snapshot. Draw runs Sync first and then reads only that copy, so a
 * click shows its effect once a later Sync has picked up the answer. Console verbs run between
 * frames of that cycle instead: they sync, block in AwaitIdle until the queue is empty, act
 * through the same helpers as the buttons, and wait again for the reply.
 */
#include "editor/project/SourceControlPanel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "project/ProjectManager.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/EditorContext.h"
#include "platform/Time.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

constexpr ui::Color kWarning{1.0f, 0.9f, 0.3f, 1.0f};
constexpr const char* kInstallHint = "Install git (git-scm.com) and make sure it is on PATH.";

// A renamed entry reads "old.txt -> new.txt"; an entry without a previous path shows just its
// path.
std::string DisplayPath(const GitStatusEntry& entry) {
    return entry.previousPath.empty() ? entry.path : entry.previousPath + " -> " + entry.path;
}

std::string LocationText(const std::string& dir) { return dir.empty() ? "the working directory" : dir; }

}  // namespace

// Untracked is excluded because it is a status of its own in the index column, not a change
// waiting to be committed. A file with both staged and further unstaged edits counts as staged
// here, and UnstagedPaths lists it as well.
bool IsStagedEntry(const GitStatusEntry& entry) {
    return entry.index != GitFileStatus::None && entry.index != GitFileStatus::Untracked;
}

// The path after "##" gives each row its own widget id, so two rows with the same visible text
// stay distinct. DescribeView cuts the label at the same marker, so changing the marker means
// changing both places.
std::string SourceControlRowLabel(const GitStatusEntry& entry) {
    return std::string("[") + GitStatusLetter(entry.index) + GitStatusLetter(entry.workTree) + "] " + DisplayPath(entry) +
           "##stage_" + entry.path;
}

std::string SourceControlHeader(const GitRepoStatus& status) {
    return "Branch: " + (status.branch.empty() ? std::string("?") : status.branch) +
           "   HEAD: " + (status.shortHeadHash.empty() ? std::string("(no commits yet)") : status.shortHeadHash) +
           (status.hasChanges ? "   *" : "");
}

// The first 16 characters of a date such as "2024-05-01 12:34:56" leave "2024-05-01 12:34". A
// shorter or empty date is kept whole, since substr from position 0 does not throw.
std::string SourceControlCommitLine(const GitCommitInfo& commit) {
    return commit.shortHash + "  " + commit.date.substr(0, 16) + "  " + commit.author + " - " + commit.subject;
}

std::string SourceControlPanel::ProjectDirectory(EditorContext& context) const {
    ProjectManager& projects = context.Project();
    return projects.IsOpen() ? projects.GetProject().rootDir : std::string();
}

// Has to run before m_snapshot is read. The order matters: a changed directory is handed over
// first, so a refresh queued afterwards is meant for the new project.
void SourceControlPanel::Sync(EditorContext& context, double now, bool periodic) {
    const std::string dir = ProjectDirectory(context);
    // m_lastDir starts empty, the same value as "no project open". Without m_dirSent the first
    // call with no project would look unchanged and the service would not be told anything.
    if (!m_dirSent || dir != m_lastDir) {
        m_lastDir = dir;
        m_dirSent = true;
        m_service.RequestSetRepoRoot(dir);
        // Handing over a directory restarts the refresh interval, so the periodic refresh does not
        // follow in the same call.
        m_lastRefresh = now;
        m_timerStarted = true;
    }
    // With a last refresh at 10.0 s, a call at 12.9 s does nothing and one at 13.0 s queues a
    // refresh. While the service is busy the timer is left alone, so an overdue refresh goes out
    // at the first idle call instead of piling up in the queue.
    if (periodic && (!m_timerStarted || now - m_lastRefresh >= kRefreshSeconds) && !m_service.IsBusy()) {
        m_service.RequestRefresh();
        m_lastRefresh = now;
        m_timerStarted = true;
    }
    // The number is read before the snapshot. If a new result is published between the two calls,
    // the stored number is the older one and the next Sync copies again, so no result is missed.
    const std::uint64_t generation = m_service.GetGeneration();
    if (generation != m_lastGeneration) {
        m_snapshot = m_service.GetSnapshot();
        m_lastGeneration = generation;
    }
}

bool SourceControlPanel::AnyStaged() const {
    return std::any_of(m_snapshot.status.entries.begin(), m_snapshot.status.entries.end(), IsStagedEntry);
}

std::vector<std::string> SourceControlPanel::UnstagedPaths() const {
    std::vector<std::string> paths;
    for (const GitStatusEntry& entry : m_snapshot.status.entries) {
        // Tests the work-tree side alone, so a partly staged file is included and Stage All picks
        // up its remaining edits.
        if (entry.workTree != GitFileStatus::None) paths.push_back(entry.path);
    }
    return paths;
}

// The first reason that applies is the one shown, so with nothing staged and no message the user
// reads about staging first. The message test looks at the first character only, so a message of
// blanks counts as written.
std::string SourceControlPanel::CommitBlocker(bool busy) const {
    if (!AnyStaged()) return "Stage some changes first";
    if (m_message[0] == '\0') return "Write a commit message";
    if (busy) return "git is busy";
    return {};
}

void SourceControlPanel::ToggleStaged(const GitStatusEntry& entry, bool stage) {
    std::vector<std::string> paths{entry.path};
    // A rename covers two paths in git: the new file and the removal of the old one. For a.txt ->
    // b.txt both are sent, because b.txt alone would leave the removal of a.txt on the other side
    // of the index.
    if (!entry.previousPath.empty()) paths.push_back(entry.previousPath);
    m_service.RequestStage(std::move(paths), stage);
}

void SourceControlPanel::CommitStaged() {
    m_service.RequestCommit(m_message);
    // The buffer is emptied as soon as the request is queued, so the request must not keep a
    // pointer into it.
    m_message[0] = '\0';
}

// Works down a ladder of states, each returning early: nothing published yet, git not found, no
// repository, and then the full view. DescribeView walks the same ladder as text and has to be
// kept in step by hand.
void SourceControlPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    Sync(context, platform::GetTimeSeconds(), true);
    // Sampled once for the whole frame. The service can become idle while the window is drawn, and
    // asking again at each control could leave a BeginDisabled without its EndDisabled.
    const bool busy = m_service.IsBusy();
    const SourceControlSnapshot& snap = m_snapshot;

    if (snap.generation == 0) {
        gui.TextDisabled("Reading the repository...");
        return;
    }
    if (!snap.gitAvailable) {
        gui.Text("Source Control: git was not found.");
        gui.TextWrapped(snap.lastError.empty() ? kInstallHint : snap.lastError);
        // Sends the directory directly, because Sync skips a directory that has not changed.
        if (gui.SizedButton("Retry", {80.0f, 22.0f})) m_service.RequestSetRepoRoot(m_lastDir);
        return;
    }
    if (!snap.status.isRepository) {
        gui.Text("This project is not in a git repository.");
        gui.TextDisabled(LocationText(m_lastDir));
        // A repository git will not touch reads as none; say why, so the user is not left guessing.
        if (IsForeignRepositoryRefusal(snap.lastError)) gui.TextColored(kWarning, snap.lastError);
        if (busy) gui.BeginDisabled();
        if (gui.SizedButton("Initialize Repository", {170.0f, 24.0f})) m_service.RequestInit();
        if (busy) gui.EndDisabled();
        if (!snap.lastMessage.empty()) gui.TextDisabled(snap.lastMessage);
        return;
    }

    gui.Text(SourceControlHeader(snap.status));
    gui.SameLine();
    if (busy) gui.BeginDisabled();
    if (gui.SizedButton("Refresh", {80.0f, 22.0f})) {
        m_service.RequestRefresh();
        // A manual refresh restarts the interval, so the next automatic one comes a full
        // kRefreshSeconds later.
        m_lastRefresh = platform::GetTimeSeconds();
        m_timerStarted = true;
    }
    if (busy) {
        gui.EndDisabled();
        gui.SameLine();
        gui.TextDisabled("working...");
    }
    gui.TextDisabled("Repository: " + snap.status.topDirectory);
    gui.Separator();

    const std::vector<GitStatusEntry>& entries = snap.status.entries;
    if (entries.empty()) {
        gui.TextDisabled("No changes.");
    } else {
        gui.Text("Changes (" + std::to_string(entries.size()) + ")");
        if (gui.BeginChild("##scc_changes", {0.0f, 200.0f}, true)) {
            // A toggle queues a request; the rows are read from the snapshot copy, which stays as it is this frame.
            for (const GitStatusEntry& entry : entries) {
                // The checkbox writes to this local copy, not to the snapshot. After a click it
                // holds the wanted state, which is what ToggleStaged receives; the row itself
                // changes when a new snapshot arrives.
                bool staged = IsStagedEntry(entry);
                if (busy) gui.BeginDisabled();
                const bool toggled = gui.Checkbox(SourceControlRowLabel(entry), &staged);
                if (busy) gui.EndDisabled();
                if (toggled && !busy) ToggleStaged(entry, staged);
            }
        }
        // Called whether or not BeginChild returned true, so it must stay outside the if.
        gui.EndChild();
    }

    gui.Separator();
    gui.Text("Commit message");
    gui.InputTextMultiline("##scc_msg", m_message, kMessageCapacity, {0.0f, 60.0f});
    // Worked out after the input field, so text typed in this frame already counts for the button
    // below.
    const std::string blocker = CommitBlocker(busy);
    if (!blocker.empty()) gui.BeginDisabled();
    const bool commit = gui.SizedButton("Commit Staged", {140.0f, 24.0f});
    if (!blocker.empty()) {
        gui.EndDisabled();
        // A disabled item reports no hover, so the button's own rectangle is tested.
        const ui::Rect& r = gui.lastItemRect;
        const float mx = gui.input.mouseX, my = gui.input.mouseY;
        // The right and bottom edges are excluded: a button at x = 10 with width 140 reacts from
        // 10 up to just below 150.
        if (mx >= r.x && mx < r.x + r.w && my >= r.y && my < r.y + r.h) gui.SetTooltip(blocker);
    } else if (commit) {
        CommitStaged();
    }
    gui.SameLine();
    const std::vector<std::string> unstaged = UnstagedPaths();
    const bool stageAllOff = unstaged.empty() || busy;
    if (stageAllOff) gui.BeginDisabled();
    if (gui.SizedButton("Stage All", {100.0f, 24.0f}) && !stageAllOff) m_service.RequestStage(unstaged, true);
    if (stageAllOff) gui.EndDisabled();
    if (!snap.lastMessage.empty()) {
        gui.SameLine();
        gui.TextDisabled(snap.lastMessage);
    }

    gui.Separator();
    gui.Text("Recent commits");
    if (gui.BeginChild("##scc_log", {0.0f, 0.0f}, true)) {
        if (snap.recentCommits.empty()) gui.TextDisabled("No commits on this branch yet.");
        for (const GitCommitInfo& commitInfo : snap.recentCommits) gui.Text(SourceControlCommitLine(commitInfo));
    }
    gui.EndChild();
}

// Reads m_snapshot as it stands and does not sync, so a caller wanting the current state must run
// AwaitIdle first. projectDir is used only when there is no repository.
std::vector<std::string> SourceControlPanel::DescribeView(const std::string& projectDir) const {
    const SourceControlSnapshot& snap = m_snapshot;
    if (snap.generation == 0) return {"Reading the repository..."};
    if (!snap.gitAvailable) return {"Source Control: git was not found.", snap.lastError.empty() ? kInstallHint : snap.lastError};
    std::vector<std::string> lines;
    if (!snap.status.isRepository) {
        lines = {"This project is not in a git repository.", LocationText(projectDir)};
        if (IsForeignRepositoryRefusal(snap.lastError)) lines.push_back(snap.lastError);
        if (!snap.lastMessage.empty()) lines.push_back(snap.lastMessage);
        return lines;
    }
    lines.push_back(SourceControlHeader(snap.status));
    lines.push_back("Repository: " + snap.status.topDirectory);
    if (snap.status.entries.empty()) lines.push_back("No changes.");
    else lines.push_back("Changes (" + std::to_string(snap.status.entries.size()) + ")");
    for (const GitStatusEntry& entry : snap.status.entries) {
        const std::string label = SourceControlRowLabel(entry);
        // Drops the widget id: "[XY] b.txt##stage_b.txt" is reported as "[ ] [XY] b.txt" when the
        // entry is not staged.
        lines.push_back((IsStagedEntry(entry) ? "[x] " : "[ ] ") + label.substr(0, label.find("##")));
    }
    if (!snap.lastMessage.empty()) lines.push_back(snap.lastMessage);
    return lines;
}

// Polls on the calling thread. On a timeout it returns false and leaves m_snapshot as it was; on
// success m_snapshot holds the published result, so callers can read it straight away.
bool SourceControlPanel::AwaitIdle(EditorContext& context) {
    // A steady clock keeps the limit at three minutes even if the system time is changed during
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (m_service.IsBusy()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Not periodic, since a refresh queued here would make the service busy again just after the
    // wait for it.
    Sync(context, platform::GetTimeSeconds(), false);
    return true;
}

// Builds the verbs from two wrappers: synced waits and then runs a reader, and request adds a
// second wait for verbs that queue work. The callbacks capture this, so the panel must outlive the
// returned commands.
std::vector<EditorConsoleCommand> SourceControlPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    using Run = std::function<std::string(const Call&, const SourceControlSnapshot&)>;
    const auto join = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += (text.empty() ? "" : " | ") + line;
        return text;
    };
    // Argument 0 is the verb, so "stage my file.txt" yields "my file.txt": the remaining words are
    // joined by single spaces.
    const auto rest = [](const Call& call) {
        std::string text;
        for (size_t i = 1; i < call.args.size(); ++i) text += (i > 1 ? " " : "") + call.args[i];
        return text;
    };
    // What the window would show once the queue has drained.
    const auto synced = [this](Run run) {
        return [this, run = std::move(run)](const Call& call) -> std::string {
            // Hands over a newly opened project first, so the wait below covers reading it too.
            Sync(call.context, platform::GetTimeSeconds(), false);
            if (!AwaitIdle(call.context)) return "git is still busy";
            // The verb gets a reference to m_snapshot, not a copy. After a further AwaitIdle the
            // same reference shows the newer state.
            return run(call, m_snapshot);
        };
    };
    // A button's request: a refusal, or nothing and the queue's answer once it has run.
    const auto request = [this, synced](Run run) {
        return synced([this, run = std::move(run)](const Call& call, const SourceControlSnapshot& snap) -> std::string {
            // An empty string means the work was queued; text means nothing was queued and is
            // returned as the reply without a second wait.
            std::string refused = run(call, snap);
            if (!refused.empty()) return refused;
            if (!AwaitIdle(call.context)) return "git is still busy";
            return m_snapshot.lastMessage;
        });
    };
    // "stage" stages a change, "unstage" takes it out of the index again.
    const auto stage = [this, request, rest](bool staging) {
        return request([this, rest, staging](const Call& call, const SourceControlSnapshot& snap) -> std::string {
            if (call.args.size() < 2) return call.usage;
            const std::string path = rest(call);
            const auto& entries = snap.status.entries;
            // Compares the whole path with the entry's current one, so a renamed file is found
            // under its new name and not its old one.
            const auto row = std::find_if(entries.begin(), entries.end(), [&path](const GitStatusEntry& e) { return e.path == path; });
            if (row == entries.end()) return "no change " + path;
            if (IsStagedEntry(*row) == staging) return path + (staging ? " is staged already" : " is not staged");
            // row points into m_snapshot and must be used before the wait in request, which may
            // replace the entries.
            ToggleStaged(*row, staging);
            return {};
        });
    };
    AssetEditorVerbTable table;
    table.command = "editor.sourcecontrol";
    table.help = "Drive the Source Control window and wait for git: editor.sourcecontrol status|init|stage <path>|unstage <path>|"
                 "stageall|commit <message>|history.";
    table.unknownReply = synced([](const Call& call, const SourceControlSnapshot&) { return call.usage; });
    table.verbs = {
        {"status", "",
         synced([this, join](const Call& call, const SourceControlSnapshot&) -> std::string {
             // An idle service may still hold a status from before the latest file changes, and
             // the syncs around this verb do not refresh by timer, so one is asked for here.
             m_service.RequestRefresh();
             m_lastRefresh = platform::GetTimeSeconds();
             m_timerStarted = true;
             if (!AwaitIdle(call.context)) return "git is still busy";
             return join(DescribeView(m_lastDir));
         })},
        {"init", "",
         request([this, join](const Call&, const SourceControlSnapshot& snap) -> std::string {
             // The same conditions under which Draw shows the button.
             if (!snap.gitAvailable || snap.status.isRepository) return "no Initialize Repository button: " + join(DescribeView(m_lastDir));
             m_service.RequestInit();
             return {};
         })},
        {"stage", "<path>", stage(true)},
        {"unstage", "<path>", stage(false)},
        {"stageall", "",
         request([this](const Call&, const SourceControlSnapshot&) -> std::string {
             const std::vector<std::string> unstaged = UnstagedPaths();
             if (unstaged.empty()) return "Stage All is disabled: nothing to stage";
             m_service.RequestStage(unstaged, true);
             return {};
         })},
        {"commit", "<message>",
         request([this, rest](const Call& call, const SourceControlSnapshot&) -> std::string {
             const std::string message = rest(call);
             // Keeps room for the terminator: with a capacity of 2048, a message of 3000 bytes is
             // cut to its first 2047. The text goes into the window's own buffer, replacing what
             // was typed there, so CommitBlocker and CommitStaged work as they do for the button.
             // An empty message leaves a terminator at the front and is refused.
             const size_t length = std::min<size_t>(message.size(), kMessageCapacity - 1);
             std::memcpy(m_message, message.data(), length);
             m_message[length] = '\0';
             // Passes false because synced has already waited for the service to become idle.
             const std::string blocker = CommitBlocker(false);
             if (!blocker.empty()) return "Commit Staged is disabled: " + blocker;
             CommitStaged();
             return {};
         })},
        {"history", "",
         synced([join](const Call&, const SourceControlSnapshot& snap) -> std::string {
             if (!snap.gitAvailable || !snap.status.isRepository) return "no repository";
             if (snap.recentCommits.empty()) return "No commits on this branch yet.";
             std::vector<std::string> lines;
             for (const GitCommitInfo& commit : snap.recentCommits) lines.push_back(SourceControlCommitLine(commit));
             return join(lines);
         })},
    };
    return {WindowVerbCommand(std::move(table))};
}

}  // namespace zorv::editor
