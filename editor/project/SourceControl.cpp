/*
 * Runs source control requests one at a time on a worker thread and publishes a snapshot after
 * each. A Request method wraps its work in a job, Enqueue queues it and starts the worker on first
 * use, and WorkerLoop runs it. The job works on the worker-side fields without a lock, then
 * Publish copies them into m_published for readers. Where both mutexes are held, m_queueMutex is
 * taken before m_stateMutex; the opposite order could deadlock.
 */
#include "editor/project/SourceControl.h"

#include <exception>
#include <utility>

#include "core/Log.h"

namespace zorv::editor {

using core::LogLevel;

SourceControl& SourceControl::Get() {
    static SourceControl instance;
    return instance;
}

SourceControl::SourceControl(SourceControlOptions options) : m_options(std::move(options)) {}

SourceControl::~SourceControl() {
    {
        std::lock_guard lock(m_queueMutex);
        // Set under the mutex, so the worker cannot test its wait condition, miss the change and
        // then sleep through the notification.
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (!m_worker.joinable()) return;
    if (m_worker.get_id() == std::this_thread::get_id()) {
        m_worker.detach();
    } else {
        m_worker.join();
    }
}

void SourceControl::Enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(m_queueMutex);
        // Once shutdown has begun, a request is dropped without a message.
        if (m_stop) return;
        m_queue.push_back(std::move(job));
        if (!m_worker.joinable()) {
            try {
                m_worker = std::thread([this] { WorkerLoop(); });
            } catch (const std::exception& e) {
                // Takes back the job just added, as no thread exists to run it. The next request
                // tries to start the worker again.
                m_queue.pop_back();
                core::Log<"Editor">(LogLevel::Error, "SourceControl: cannot start the worker thread - {}", e.what());
                return;
            }
        }
        // Marked busy while the queue is still locked: the worker cannot take the job, finish it
        // and clear the flag before it has been set.
        std::lock_guard state(m_stateMutex);
        m_published.busy = true;
    }
    m_wake.notify_one();
}

void SourceControl::WorkerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_queueMutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // Stop wins over waiting jobs.
            if (m_stop) return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            m_running = true;
        }
        m_guardReady = false;  // the repository may have changed since the last job
        try {
            job();
        } catch (const std::exception& e) {
            // A job that throws is logged and the loop goes on; such a job may end without having
            // published anything.
            core::Log<"Editor">(LogLevel::Error, "SourceControl: a request failed - {}", e.what());
        }
        {
            std::lock_guard lock(m_queueMutex);
            m_running = false;
            // Busy ends only when nothing is waiting, so it stays set across a run of queued
            // requests. The check and the change share the queue lock, which keeps a new request
            // from slipping in between.
            if (m_queue.empty()) {
                std::lock_guard state(m_stateMutex);
                m_published.busy = false;
            }
        }
        m_wake.notify_all();
    }
}

void SourceControl::Publish(const std::string& message) {
    // Runs git, so it comes before the lock; otherwise a reader on the main thread would wait for
    // git to finish.
    std::vector<GitCommitInfo> commits = ReadRecentCommits(kMaxRecentCommits);
    std::lock_guard lock(m_stateMutex);
    m_published.gitAvailable = m_gitAvailable;
    m_published.status = m_status;
    m_published.recentCommits = std::move(commits);
    m_published.lastError = m_lastError;
    if (!message.empty()) m_published.lastMessage = message;
    // Counted up with each publication, so a reader can compare numbers and copy the snapshot only
    // when it has changed.
    ++m_published.generation;
}

void SourceControl::RequestSetRepoRoot(std::string directory) {
    Enqueue([this, directory = std::move(directory)] {
        // Assigned inside the job, so requests queued earlier still run in the old folder.
        m_repoDir = directory;
        (void)DetectGit();
        Publish({});
    });
}

void SourceControl::RequestRefresh() {
    Enqueue([this] {
        // DetectGit ends with a refresh itself when git is found, so one of the two is enough.
        if (!m_detectionDone) (void)DetectGit();
        else (void)Refresh();
        Publish({});
    });
}

void SourceControl::RequestInit() {
    Enqueue([this] {
        const bool ok = InitRepository();
        // m_stepError is used because the refresh inside the operation may already have cleared or
        // replaced m_lastError.
        Publish(ok ? "Initialized a git repository in " + (m_repoDir.empty() ? std::string(".") : m_repoDir)
                   : "git init failed: " + m_stepError);
    });
}

void SourceControl::RequestStage(std::vector<std::string> paths, bool stage) {
    Enqueue([this, paths = std::move(paths), stage] {
        const bool ok = stage ? Stage(paths) : Unstage(paths);
        const std::string what = DescribeStagedPaths(paths);
        if (ok) Publish((stage ? "Staged " : "Unstaged ") + what);
        else Publish((stage ? "Stage failed: " : "Unstage failed: ") + m_stepError);
    });
}

void SourceControl::RequestCommit(std::string message) {
    Enqueue([this, message = std::move(message)] {
        const bool ok = Commit(message);
        // Commit refreshes the status before it returns, so the short hash is that of the new
        // commit.
        Publish(ok ? "Committed " + m_status.shortHeadHash + ": " + CommitSummary(message) : "Commit failed: " + m_stepError);
    });
}

SourceControlSnapshot SourceControl::GetSnapshot() const {
    std::lock_guard lock(m_stateMutex);
    return m_published;
}

std::uint64_t SourceControl::GetGeneration() const {
    std::lock_guard lock(m_stateMutex);
    return m_published.generation;
}

bool SourceControl::IsBusy() const {
    std::lock_guard lock(m_stateMutex);
    return m_published.busy;
}

std::string DescribeStagedPaths(const std::vector<std::string>& paths) {
    return paths.size() == 1 ? paths.front() : std::to_string(paths.size()) + " file(s)";
}

std::string CommitSummary(const std::string& message) {
    // Without a line break find returns npos, and substr then takes the whole message.
    std::string summary = TrimGitOutput(std::string_view(message).substr(0, message.find('\n')));
    // 57 characters and three dots make 60: a line of 60 stays whole, one of 61 loses its last
    // four to the dots.
    if (summary.size() > 60) summary = summary.substr(0, 57) + "...";
    return summary;
}

}  // namespace zorv::editor
