#pragma once
// The "Source Control" dock window: the git state of the open project's
// folder, staging by row, a commit message and Commit Staged, Stage All,
// Initialize Repository and the last commits. It never runs git itself: it
// queues requests on SourceControl and draws the latest published snapshot.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/project/SourceControl.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class SourceControlPanel : public EditorPanel {
public:
    static constexpr std::uint32_t kMessageCapacity = 2048;
    static constexpr double kRefreshSeconds = 3.0;

    explicit SourceControlPanel(SourceControl& service = SourceControl::Get()) : m_service(service) {}

    std::string_view Name() const override { return "Source Control"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    const SourceControlSnapshot& Snapshot() const { return m_snapshot; }
    const char* MessageBuffer() const { return m_message; }
    // What the window shows, one line per row, as the status command reports it.
    std::vector<std::string> DescribeView(const std::string& projectDir) const;

private:
    // The steps before drawing: the directory handed over, the periodic refresh, the snapshot.
    void Sync(EditorContext& context, double now, bool periodic);
    std::string ProjectDirectory(EditorContext& context) const;
    // The controls' actions, shared by Draw and the console command.
    void ToggleStaged(const GitStatusEntry& entry, bool stage);
    void CommitStaged();
    std::vector<std::string> UnstagedPaths() const;
    bool AnyStaged() const;
    // Empty when Commit Staged is enabled; otherwise why not.
    std::string CommitBlocker(bool busy) const;
    // Blocks the console until the queued work has been published (bounded).
    bool AwaitIdle(EditorContext& context);

    SourceControl& m_service;
    char m_message[kMessageCapacity] = {};
    bool m_timerStarted = false;
    double m_lastRefresh = 0.0;
    std::string m_lastDir;
    bool m_dirSent = false;
    std::uint64_t m_lastGeneration = 0;
    SourceControlSnapshot m_snapshot;
};

// The row label: "[" index letter, work-tree letter "] " display path "##stage_" path.
std::string SourceControlRowLabel(const GitStatusEntry& entry);
// The header: branch, HEAD and the changes mark.
std::string SourceControlHeader(const GitRepoStatus& status);
// One line of the commit list.
std::string SourceControlCommitLine(const GitCommitInfo& commit);
bool IsStagedEntry(const GitStatusEntry& entry);

}  // namespace zorv::editor
