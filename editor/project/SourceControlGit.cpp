// The git calls of SourceControl's jobs: how git is started and judged, the
// command line of each operation, and the overrides that keep a repository's
// own configuration from running anything. Worker thread only.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/Log.h"
#include "editor/project/GitGuard.h"
#include "editor/project/GitLocation.h"
#include "editor/project/SourceControl.h"
#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"
#include "platform/ProcessInfo.h"

namespace zorv::editor {

using core::LogLevel;

namespace {

// The .gitattributes of the top directory is read for driver names up to this size.
constexpr std::uint64_t kMaxAttributesBytes = 1u << 20;

std::vector<std::string> Joined(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Ends a child that outlives its time limit; the pipe then closes and the reader returns.
class GitWatchdog {
public:
    // The thread holds a reference to the child, so the child must outlive this object. If no
    // thread can be started, git still runs, just without the limit.
    GitWatchdog(platform::ChildProcess& child, std::chrono::milliseconds limit) {
        try {
            m_thread = std::thread([this, &child, limit] {
                std::unique_lock lock(m_mutex);
                // The predicate decides, not the wake-up: a spurious wake goes back to waiting,
                // and a Stop that arrives right at the limit counts as finished.
                if (!m_wake.wait_for(lock, limit, [this] { return m_done; })) {
                    // Flag and kill happen under the mutex, so Stop cannot return while the kill
                    // is still under way.
                    m_fired = true;
                    child.Kill();
                }
            });
        } catch (const std::exception& e) {
            core::Log<"Editor">(LogLevel::Warning, "SourceControl: git runs without a time limit - {}", e.what());
        }
    }
    ~GitWatchdog() { Stop(); }
    // May be called twice: RunProcess calls it to get a final answer from Fired, and the
    // destructor calls it again for paths that leave early. The second call finds no joinable
    // thread.
    void Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }
    bool Fired() {
        std::lock_guard lock(m_mutex);
        return m_fired;
    }

private:
    // Guards m_done and m_fired, which the watchdog thread and the owner share.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};

}  // namespace

// Starts git, gathers its output and judges the result. Output must come in empty, because lines
// are appended to it. True means exit code 0 within both limits; when git cannot start or is
// stopped, output holds a message that replaces whatever was read.
bool SourceControl::RunProcess(const std::vector<std::string>& argv, std::string& output) {
    std::unique_ptr<platform::ChildProcess> child = platform::ChildProcess::Create();
    // No prompt for credentials and git's own messages untranslated, so refusals read as expected.
    std::vector<std::string> environment = {"GIT_TERMINAL_PROMPT=0", "LC_ALL=C.UTF-8", "LANGUAGE="};
    environment.insert(environment.end(), std::begin(kGitGuardEnvironment), std::end(kGitGuardEnvironment));
    if (!child || !child->Start(argv, environment)) {
        output = kStartFailure;
        core::Log<"Editor">(LogLevel::Warning, "SourceControl: {} - '{}' ({})", kStartFailure, m_options.gitProgram,
                            argv.size() > 1 ? argv.back() : std::string());
        return false;
    }
    // The total below is checked only once a line has been read, so a single endless line needs
    // its own bound. At one byte over the limit, such a line is sure to fail that check.
    child->LimitLineLength(m_options.maxOutputBytes + 1);
    bool tooLong = false;
    std::uint32_t code = 1;
    {
        GitWatchdog watchdog(*child, m_options.timeLimit);
        std::string line;
        while (child->ReadLine(line)) {
            // The added 1 counts the line break. With the default limit of 4194304 bytes and
            // 4194300 already read, a line of 3 still fits and a line of 4 stops git.
            if (output.size() + line.size() + 1 > m_options.maxOutputBytes) {
                tooLong = true;
                child->Kill();
                break;
            }
            output += line;
            output += '\n';
        }
        // Waited for while the watchdog is still armed: a git that closes its output but does not
        // exit also falls under the time limit.
        code = child->Wait();
        watchdog.Stop();
        // Asked after Stop, when the answer can no longer change. Partial output is discarded, so
        // a caller does not parse half a listing.
        if (watchdog.Fired()) {
            output = "git was stopped after " + std::to_string(m_options.timeLimit.count()) + " ms without finishing";
            core::Log<"Editor">(LogLevel::Warning, "SourceControl: {} (in '{}')", output, m_repoDir);
            code = 1;
        }
    }
    // Comes after the watchdog's scope has closed, since its thread could otherwise still use the
    // child.
    platform::ChildProcess::Destroy(std::move(child));
    if (tooLong) {
        output = "git was stopped: its output passed " + std::to_string(m_options.maxOutputBytes) + " bytes";
        core::Log<"Editor">(LogLevel::Warning, "SourceControl: {} (in '{}')", output, m_repoDir);
        return false;
    }
    return code == 0;
}

// Appends the overrides for this job's repository, or returns false with the reason git must not
// run there. RunGit calls this, and the lookups here call RunGit again; m_guardRunning breaks that
// circle. The first guarded call of a job does the lookups, and later ones reuse the stored result
// until WorkerLoop clears m_guardReady for the next job.
bool SourceControl::GuardArguments(std::vector<std::string>& args, std::string& refusal) {
    if (m_guardRunning) {
        // The lookups below run with the fixed overrides alone.
        const std::vector<std::string> fixed = GitGuardArguments({});
        args.insert(args.end(), fixed.begin(), fixed.end());
        return true;
    }
    if (!m_guardReady) {
        // Where the repository is, first: the lookups below already run in that place alone.
        m_location = LocateProjectRepository(m_repoDir);
        // Set only after m_location is filled in, because the nested RunGit calls already put its
        // paths on their command lines.
        m_guardRunning = true;
        GitDriverNames drivers;
        std::string out;
        if (m_location.refusal.empty()) {
            // The values git itself would take, includes and per-work-tree settings followed.
            std::string worktree, bare;
            // A key that is not set makes git config fail, which leaves the string empty; that is
            // an ordinary answer, so no error is recorded.
            if (RunGit({"config", "--get", "core.worktree"}, out)) worktree = TrimGitOutput(out);
            if (RunGit({"config", "--type=bool", "--get", "core.bare"}, out)) bare = TrimGitOutput(out);
            CheckGitWorkTreeSettings(m_location, worktree, bare);
        }
        // Tested again because the work tree check was handed m_location in between. With a
        // refusal standing, no further git call is made.
        if (m_location.refusal.empty()) {
            // The names are taken from the keys, so the values are not asked for.
            if (RunGit({"config", "--name-only", "--list"}, out)) AddConfiguredDriverNames(out, drivers);
            if (RunGit({"rev-parse", "--show-toplevel"}, out)) {
                const std::string top = TrimGitOutput(out);
                // Adds the drivers named by attributes to those found in the configuration.
                // Without a readable file, the configured names stand alone.
                if (std::optional<std::string> text = platform::ReadRegularFile(top + "/.gitattributes", kMaxAttributesBytes)) {
                    AddAttributeDriverNames(*text, drivers);
                }
            }
        }
        m_guardRunning = false;
        m_guardArgs = GitGuardArguments(drivers);
        // A refusal about the location takes precedence over one about the drivers.
        m_guardRefusal = m_location.refusal.empty() ? drivers.refusal : m_location.refusal;
        m_guardReady = true;
        // Inside the once-per-job block, so a job of several git calls logs the refusal once.
        if (!m_guardRefusal.empty()) {
            core::Log<"Editor">(LogLevel::Warning, "SourceControl: git is not run in '{}' - {}", m_repoDir, m_guardRefusal);
        }
    }
    if (!m_guardRefusal.empty()) {
        refusal = m_guardRefusal;
        return false;
    }
    args.insert(args.end(), m_guardArgs.begin(), m_guardArgs.end());
    return true;
}

// Puts together the full command line and runs it. The order is program, output settings, guard
// overrides, repository and work tree, -C folder, then the caller's words, because git accepts its
// global options only ahead of the subcommand. A refused call starts no process and leaves the
// reason in output behind kGitNotRunPrefix.
bool SourceControl::RunGit(const std::vector<std::string>& arguments, std::string& output) {
    output.clear();
    // No pager, no colour codes and no quoting of non-ASCII paths: the parsers read this output as
    // plain text.
    std::vector<std::string> argv = {m_options.gitProgram, "--no-pager", "-c", "core.quotepath=off", "-c", "color.ui=never"};
    // Asking for the version needs no repository, so whether git is installed can be answered even
    // for a folder the guard refuses.
    const bool versionCheck = arguments.size() == 1 && arguments[0] == "--version";
    std::string refusal;
    if (!versionCheck && !GuardArguments(argv, refusal)) {
        output = std::string(kGitNotRunPrefix) + refusal;
        return false;
    }
    // The project's own repository and work tree, named: git looks for no other, above the project or where
    // a setting of the repository points.
    if (!versionCheck) {
        argv.push_back("--git-dir=" + m_location.gitDir);
        argv.push_back("--work-tree=" + m_location.root);
    }
    if (!m_repoDir.empty()) {
        argv.push_back("-C");
        argv.push_back(m_repoDir);
    }
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv, output);
}

// For calls whose failure the user should see: success clears m_lastError and failure replaces it.
// Probes with an expected negative answer, such as a repository without commits, use RunGit so
// that they leave m_lastError alone.
bool SourceControl::RunGitRecordingError(const std::vector<std::string>& arguments, std::string* output) {
    std::string local;
    std::string& out = output ? *output : local;
    const bool ok = RunGit(arguments, out);
    if (ok) m_lastError.clear();
    else m_lastError = DescribeGitFailure(TrimGitOutput(out));
    return ok;
}

// Returns whether git itself can be run, not whether the folder is a repository; that is found by
// the refresh and kept in m_status.
bool SourceControl::DetectGit() {
    // Set before Refresh is called, which would otherwise ask for the version a second time.
    m_detectionDone = true;
    std::string out;
    m_gitAvailable = RunGit({"--version"}, out);
    if (m_gitAvailable) {
        (void)Refresh();
        return true;
    }
    m_lastError = TrimGitOutput(out);
    // Drops the status of an earlier folder or run, so the next snapshot does not show it beside
    // the error.
    m_status = GitRepoStatus{};
    core::Log<"Editor">(LogLevel::Info, "SourceControl: git not available - {}", m_lastError);
    return false;
}

// Rebuilds m_status from nothing and stops at the first step that fails. Outside a repository
// isRepository stays false; if only the status call fails, isRepository and the top directory are
// set but the rest keeps its defaults.
bool SourceControl::Refresh() {
    if (!m_detectionDone) {
        m_detectionDone = true;
        std::string out;
        m_gitAvailable = RunGit({"--version"}, out);
    }
    m_status = GitRepoStatus{};
    if (!m_gitAvailable) return false;
    std::string out;
    if (!RunGitRecordingError({"rev-parse", "--show-toplevel"}, &out)) return false;
    m_status.isRepository = true;
    m_status.topDirectory = TrimGitOutput(out);
    // Submodules are left out: their own configuration would name drivers not neutralised here.
    if (!RunGitRecordingError({"status", "--porcelain=v1", "-b", "--untracked-files=all", "--ignore-submodules=all"}, &out)) {
        return false;
    }
    bool truncated = false;
    ParseGitStatus(out, m_status, &truncated);
    if (truncated) {
        core::Log<"Editor">(LogLevel::Warning, "SourceControl: '{}' lists more than {} changes; the first {} are shown",
                            m_status.topDirectory, kMaxGitStatusEntries, kMaxGitStatusEntries);
    }
    // Fails in a repository that has no commit yet. The hashes then stay empty, which
    // ReadRecentCommits takes as nothing to list, and no error is recorded.
    if (RunGit({"rev-parse", "HEAD"}, out)) {
        m_status.headHash = TrimGitOutput(out);
        m_status.shortHeadHash = m_status.headHash.substr(0, 7);
    }
    return true;
}

bool SourceControl::InitRepository() {
    const bool ok = RunGitRecordingError({"init", "-q"});
    // Saved before Refresh, whose own git calls rewrite m_lastError. Stage, Unstage and Commit do
    // the same.
    m_stepError = m_lastError;
    // Written before the refresh, so the status taken there already leaves out untracked engine
    // folders. A failure here is logged but does not make the init count as failed.
    if (ok) (void)WriteIgnoreFile();
    (void)Refresh();
    return ok;
}

// True when nothing was missing or the file was written. Existing text is kept and the missing
// folders go at its end, so running it again adds nothing.
bool SourceControl::WriteIgnoreFile() {
    // What the engine writes into a project folder: per-run data and build output.
    static constexpr const char* kEngineFolders[] = {"Saved/", "dist/", "Build/", "Cooked/"};
    constexpr std::uint64_t kMaxIgnoreFileBytes = 1u << 20;
    const std::string path = (m_repoDir.empty() ? std::string(".") : m_repoDir) + "/.gitignore";
    // The link test is made separately, so that a link whose target is gone also counts as
    // existing and is left alone below.
    const bool existed = platform::PathExists(path) || platform::IsSymbolicLink(path);
    std::string text;
    if (existed) {
        // The user's own file: read whole, or left as it is.
        std::string refusal = platform::IsSymbolicLink(path) ? "it is a link" : "";
        std::optional<std::string> read;
        if (refusal.empty()) read = platform::ReadRegularFile(path, kMaxIgnoreFileBytes, &refusal);
        if (!read) {
            core::Log<"Editor">(LogLevel::Warning, "SourceControl: '{}' left as it is: {}", path,
                                refusal.empty() ? std::string("it could not be read") : refusal);
            return false;
        }
        text = std::move(*read);
    }
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        // The last line may lack a line break: find then gives npos and min turns it into the
        // text's length. For "a\nb" the ends are 1 and 3, and the next start, 4, ends the loop.
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(TrimGitOutput(text.substr(at, end - at)));
        at = end + 1;
    }
    std::string missing, named;
    for (const std::string folder : kEngineFolders) {
        const std::string bare = folder.substr(0, folder.size() - 1);
        const bool listed = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line == folder || line == bare || line == "/" + folder || line == "/" + bare;
        });
        if (listed) continue;
        missing += folder + "\n";
        named += (named.empty() ? "" : ", ") + folder;
    }
    if (missing.empty()) return true;
    // A new file gets a heading. An old one gets its last line closed first, or "*.tmp" and
    // "Saved/" would run together as "*.tmpSaved/".
    if (!existed) text = "# Folders the engine writes: per-run data and build output.\n";
    else if (!text.empty() && text.back() != '\n') text += '\n';
    text += missing;
    if (!(existed ? platform::WriteFileAtomic(path, text) : platform::CreateFileAtomic(path, text))) {
        core::Log<"Editor">(LogLevel::Warning, "SourceControl: could not write '{}'", path);
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "SourceControl: '{}' ignores {}", path, named);
    return true;
}

// Stages the given paths, deletions included through -A. The "--" keeps a path that begins with a
// dash from being read as an option.
bool SourceControl::Stage(const std::vector<std::string>& paths) {
    m_stepError.clear();
    // Must return here: git add -A without a path would stage the whole work tree.
    if (paths.empty()) return true;
    const bool ok = RunGitRecordingError(Joined({"add", "-A", "--"}, MakeLiteralPathspecs(paths)));
    m_stepError = m_lastError;
    (void)Refresh();
    return ok;
}

// Takes paths out of the index and leaves the files on disk as they are. An empty list returns
// early, because a reset without paths would unstage everything.
bool SourceControl::Unstage(const std::vector<std::string>& paths) {
    m_stepError.clear();
    if (paths.empty()) return true;
    std::string ignored;
    // Before the first commit there is no HEAD to reset to, so the paths are removed from the
    // index with rm --cached instead. RunGit is used because a missing HEAD is no error here.
    const bool hasHead = RunGit({"rev-parse", "--verify", "HEAD"}, ignored);
    const bool ok = hasHead ? RunGitRecordingError(Joined({"reset", "-q", "HEAD", "--"}, MakeLiteralPathspecs(paths)))
                            : RunGitRecordingError(Joined({"rm", "-q", "--cached", "-r", "--"}, MakeLiteralPathspecs(paths)));
    m_stepError = m_lastError;
    (void)Refresh();
    return ok;
}

// Commits what is staged, passing the message through a scratch file so that its length and
// characters do not matter to the command line. The two early failures set both error fields
// themselves, since no git call has run to fill them.
bool SourceControl::Commit(const std::string& message) {
    static std::atomic<std::uint64_t> sequence{0};
    if (TrimGitOutput(message).empty()) {
        m_lastError = m_stepError = "empty commit message";
        return false;
    }
    // Together with the process id this makes each commit's file name prefix different, also
    // within one run.
    const std::uint64_t number = sequence.fetch_add(1);
    std::string text = message;
    if (text.empty() || text.back() != '\n') text += '\n';
    // A private, exclusively created name: the temporary folder is shared with other users.
    std::string why;
    const std::optional<std::string> file = platform::WriteScratchFile(
        "zorv_commit_" + std::to_string(platform::GetProcessId()) + "_" + std::to_string(number) + "_", ".txt", text, &why);
    if (!file) {
        m_lastError = m_stepError = "could not write the commit message file";
        core::Log<"Editor">(LogLevel::Warning, "SourceControl: commit in '{}' - {}", m_repoDir, why);
        return false;
    }
    // The strip cleanup drops lines that start with "#", so a message made up only of such lines
    // passes the test above and is then refused by git as empty. With --no-verify the pre-commit
    // and commit-msg hooks are skipped.
    const bool ok = RunGitRecordingError({"commit", "-q", "--no-verify", "--cleanup=strip", "-F", *file});
    m_stepError = m_lastError;
    std::error_code ec;
    // Reached after a failed commit too, so the message does not stay behind in the temporary
    // folder.
    if (!std::filesystem::remove(*file, ec)) core::Log<"Editor">(LogLevel::Warning, "SourceControl: cannot remove '{}'", *file);
    (void)Refresh();
    return ok;
}

// Depends on the m_status left by the last Refresh and returns an empty list when there is no
// repository or no commit. A count above kMaxRecentCommits is cut down to it.
std::vector<GitCommitInfo> SourceControl::ReadRecentCommits(std::size_t count) {
    count = std::min(count, kMaxRecentCommits);
    if (count == 0 || !m_status.isRepository || m_status.headHash.empty()) return {};
    std::string out;
    // No signatures: checking one runs the signing program the configuration names.
    if (!RunGit({"log", "--no-ext-diff", "--no-textconv", "--no-show-signature", "-n", std::to_string(count),
                 "--pretty=format:%H%x01%h%x01%an%x01%cI%x01%s%x02"},
                out)) {
        return {};
    }
    // The format puts byte 1 between fields and byte 2 after each commit, so spaces and
    // punctuation in names and subjects cannot be taken for separators.
    return ParseGitLog(out, count);
}

}  // namespace zorv::editor
