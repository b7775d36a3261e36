#pragma once
// The editor's front end to git: one worker thread runs every git command, in
// request order; the main thread only queues requests and reads the snapshot
// published after each of them. One instance per program run (Get).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/project/GitLocation.h"
#include "editor/project/GitOutput.h"

namespace zorv::editor {

struct SourceControlSnapshot {
    bool gitAvailable = false;
    GitRepoStatus status;
    std::vector<GitCommitInfo> recentCommits;  // newest first
    std::string lastError;
    std::string lastMessage;  // replaced only by a non-empty result message
    bool busy = false;
    std::uint64_t generation = 0;  // publications so far
};

struct SourceControlOptions {
    std::string gitProgram = "/usr/bin/git";  // the system's git, never one found in a project
    std::chrono::milliseconds timeLimit{60000};  // a git call running longer is killed
    std::size_t maxOutputBytes = 4u << 20;       // a git call printing more is killed
};

class SourceControl {
public:
    static constexpr std::size_t kMaxRecentCommits = 16;
    static constexpr const char* kStartFailure = "git could not be started (is it installed and on PATH?)";

    static SourceControl& Get();

    explicit SourceControl(SourceControlOptions options = {});
    // Waits for the running job (and its git); queued jobs never run.
    ~SourceControl();
    SourceControl(const SourceControl&) = delete;
    SourceControl& operator=(const SourceControl&) = delete;

    void RequestSetRepoRoot(std::string directory);
    void RequestRefresh();
    void RequestInit();
    void RequestStage(std::vector<std::string> paths, bool stage);
    void RequestCommit(std::string message);

    SourceControlSnapshot GetSnapshot() const;
    std::uint64_t GetGeneration() const;
    bool IsBusy() const;

    // Worker thread only: the git operations jobs are made of.
    bool RunGit(const std::vector<std::string>& arguments, std::string& output);
    bool RunGitRecordingError(const std::vector<std::string>& arguments, std::string* output = nullptr);
    bool DetectGit();
    bool Refresh();
    // git init, then the ignore file lists the folders the engine writes.
    bool InitRepository();
    // Adds the engine's folders (Saved/, build output) the repository's .gitignore lacks; a file not read whole is left alone.
    bool WriteIgnoreFile();
    bool Stage(const std::vector<std::string>& paths);
    bool Unstage(const std::vector<std::string>& paths);
    bool Commit(const std::string& message);
    std::vector<GitCommitInfo> ReadRecentCommits(std::size_t count);

private:
    void Enqueue(std::function<void()> job);
    void WorkerLoop();
    void Publish(const std::string& message);
    // The driver-name overrides for this job's repository, worked out once per job.
    bool GuardArguments(std::vector<std::string>& args, std::string& refusal);
    bool RunProcess(const std::vector<std::string>& argv, std::string& output);

    SourceControlOptions m_options;

    // Worker side: touched only by jobs.
    bool m_gitAvailable = false;
    bool m_detectionDone = false;
    std::string m_repoDir;
    GitRepoStatus m_status;
    std::string m_lastError;
    std::string m_stepError;  // the last error as the failed step of an operation left it
    bool m_guardReady = false;
    bool m_guardRunning = false;
    std::vector<std::string> m_guardArgs;
    std::string m_guardRefusal;
    GitLocation m_location;  // worked out with the guard, once per job

    // Queue side.
    mutable std::mutex m_queueMutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    std::thread m_worker;
    bool m_stop = false;
    bool m_running = false;

    // Published side.
    mutable std::mutex m_stateMutex;
    SourceControlSnapshot m_published;
};

// "what" of a stage result: the single path, or the count and " file(s)".
std::string DescribeStagedPaths(const std::vector<std::string>& paths);
// The first line of a commit message, trimmed, cut to 60 characters ("..." ending).
std::string CommitSummary(const std::string& message);

}  // namespace zorv::editor
