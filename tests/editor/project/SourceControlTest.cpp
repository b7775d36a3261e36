// The source control service against the system's git in a private temporary
// folder (its own HOME and global configuration), and against stand-in git
// programs that record their command lines, hang, or print without end.

#include "editor/project/SourceControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/Log.h"
#include "platform/ChildProcess.h"
#include "tests/core/TempFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

using test::ReadTextFile;
using test::WriteTextFile;

// Callers pass paths in folders they have not made, such as root/bin, so they rely on
// WriteTextFile to create them. The permissions call replaces the mode with 0700, without which
// the script could not be started as a program.
void WriteScript(const fs::path& path, const std::string& body) {
    WriteTextFile(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
}

// A private folder holding HOME, the global git configuration and TMPDIR, set
// for the test's duration; the process's own values come back afterwards.
class SourceControlTest : public ::testing::Test {
protected:
    // Runs before a test creates its service or calls Git(), because child processes take HOME,
    // the git configuration and TMPDIR from this process's environment when they start.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zorv_scm_XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the string's own writable
        // buffer, and root is taken from the string after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "home");
        fs::create_directories(root / "tmp");
        // git needs a name and an address to commit, and the history test compares the author with
        // this name. Fixing defaultBranch keeps the "main" expectation independent of git's
        // built-in default.
        WriteTextFile(root / "home" / ".gitconfig",
                  "[user]\n\tname = Zorv Tester\n\temail = tester@example.invalid\n[init]\n\tdefaultBranch = main\n");
        SetVariable("HOME", (root / "home").string());
        SetVariable("GIT_CONFIG_GLOBAL", (root / "home" / ".gitconfig").string());
        // Keeps the machine's system-wide git configuration out, so that results depend on the
        // private global file and on the repository's own settings.
        SetVariable("GIT_CONFIG_NOSYSTEM", "1");
        // Tests check that this folder is empty afterwards to prove that commit message files were
        // removed, so it must be the one the service's temporary files go to.
        SetVariable("TMPDIR", (root / "tmp").string());
        // A logger that already runs in this process is shared and left alone; m_ownLogger
        // remembers whether TearDown has to shut it down.
        if (!core::Logger::Instance()) m_ownLogger = core::Logger::Initialize((root / "Logs").string());
        // The callback captures nothing, so the fixture reaches it through the last argument. The
        // lock lets lines arrive from a thread other than the test's while Logged() reads them.
        m_listener = core::Logger::AddListener(
            [](uint8_t, const char* category, const std::string& message, void* self) {
                auto* test = static_cast<SourceControlTest*>(self);
                std::lock_guard lock(test->m_linesMutex);
                test->m_lines.push_back(std::string(category) + ": " + message);
            },
            this);
    }
    // The listener goes first, since it writes into this object. Variables are restored newest
    // first, so a name set twice ends with its oldest value: set from A to B to C, it saved A then
    // B, and the loop puts back B and then A.
    void TearDown() override {
        core::Logger::RemoveListener(m_listener);
        if (m_ownLogger) core::Logger::Shutdown();
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            // A variable that did not exist before is removed again rather than left behind as an
            // empty one.
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
        // The error_code form keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The old value is copied into a std::string before setenv runs, because setenv may invalidate
    // the pointer that getenv returned. An empty optional means "was not set", which differs from
    // an empty value.
    void SetVariable(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    // Lines are stored as "category: message", so a search text may include the category, as
    // "Editor: SourceControl: ..." does.
    bool Logged(const std::string& text) {
        std::lock_guard lock(m_linesMutex);
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // The system's git run by the test itself, without any overrides.
    static std::string Git(const fs::path& dir, const std::vector<std::string>& args) {
        // Output is read to its end before Wait, so a child that prints more than a pipe holds
        // cannot block against a waiting parent. The exit code is not reported: callers compare
        // the output, and "not started" differs from the empty text a quiet command gives.
        std::vector<std::string> argv = {"/usr/bin/git", "-C", dir.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        auto child = platform::ChildProcess::Create();
        std::string out;
        if (!child || !child->Start(argv)) return "not started";
        for (std::string line; child->ReadLine(line);) out += line + "\n";
        child->Wait();
        return out;
    }

    // Waits (bounded) for every queued request to be published.
    static SourceControlSnapshot Settle(SourceControl& service) {
        // The deadline turns a hang into a failed expectation instead of an endless test. EXPECT
        // is used because ASSERT cannot leave a function that returns a value.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (service.IsBusy() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        EXPECT_FALSE(service.IsBusy());
        return service.GetSnapshot();
    }

    // The result points into snap and is valid until snap is assigned again, so a test must finish
    // with an entry before it stores the next Settle result. A rename is found by its new path,
    // and a path without a row gives nullptr.
    static const GitStatusEntry* Find(const SourceControlSnapshot& snap, const std::string& path) {
        for (const GitStatusEntry& e : snap.status.entries) {
            if (e.path == path) return &e;
        }
        return nullptr;
    }

    // The test's temporary folder; TearDown deletes it with everything below it.
    fs::path root;

private:
    // Names with their earlier values in the order they were set; TearDown walks it backwards.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
    uint32_t m_listener = 0;
    bool m_ownLogger = false;
    std::mutex m_linesMutex;
    // Guarded by m_linesMutex, both in the listener and in Logged().
    std::vector<std::string> m_lines;
};

// One repository is taken from an empty folder to its second commit. Each step builds on the
// index, files and history the previous one left, so steps cannot be reordered or removed on their
// own.
TEST_F(SourceControlTest, InitStageUnstageCommitAndHistoryWithTheSystemGit) {
    const fs::path repo = root / "Game";
    fs::create_directories(repo);
    SourceControl service;
    EXPECT_EQ(service.GetGeneration(), 0u);
    EXPECT_FALSE(service.GetSnapshot().gitAvailable);

    service.RequestSetRepoRoot(repo.string());
    SourceControlSnapshot snap = Settle(service);
    // Each handled request publishes one snapshot and raises the generation by one, from 0 before
    // the first request.
    EXPECT_EQ(snap.generation, 1u);
    EXPECT_TRUE(snap.gitAvailable);
    EXPECT_FALSE(snap.status.isRepository);
    // A folder without a repository still counts as git being available; git's own words arrive in
    // lastError.
    EXPECT_NE(snap.lastError.find("not a git repository"), std::string::npos) << snap.lastError;

    service.RequestInit();
    snap = Settle(service);
    EXPECT_EQ(snap.lastMessage, "Initialized a git repository in " + repo.string());
    EXPECT_TRUE(snap.status.isRepository);
    EXPECT_EQ(snap.status.branch, "main");
    // Before the first commit the branch already has a name but HEAD points at no commit, so the
    // hash and the history are empty.
    EXPECT_TRUE(snap.status.headHash.empty());
    EXPECT_TRUE(snap.recentCommits.empty());
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, which git resolves in the path it reports.
    EXPECT_EQ(fs::canonical(snap.status.topDirectory), fs::canonical(repo));
    // The ignore file lists what the engine writes into a project folder.
    EXPECT_EQ(test::ReadTextFile((repo / ".gitignore").string()),
              "# Folders the engine writes: per-run data and build output.\nSaved/\ndist/\nBuild/\nCooked/\n");

    // "*.txt" is a file's own name: staging it must not stage every text file.
    WriteTextFile(repo / "a.txt", "a\n");
    WriteTextFile(repo / "docs" / "b c.txt", "b\n");
    WriteTextFile(repo / "*.txt", "star\n");
    service.RequestStage({"*.txt"}, true);
    snap = Settle(service);
    EXPECT_EQ(snap.lastMessage, "Staged *.txt");
    // The four are "*.txt", .gitignore, a.txt and "docs/b c.txt": a file in an untracked folder
    // gets its own row instead of one row for the folder.
    ASSERT_EQ(snap.status.entries.size(), 4u);
    EXPECT_EQ(Find(snap, "*.txt")->index, GitFileStatus::Added);
    EXPECT_EQ(Find(snap, ".gitignore")->index, GitFileStatus::Untracked);
    // This is the proof that the path was taken literally: as a pattern, "*.txt" would have added
    // a.txt as well.
    EXPECT_EQ(Find(snap, "a.txt")->index, GitFileStatus::Untracked);

    // Without a commit yet, unstaging takes the files out of the index.
    service.RequestStage({"*.txt"}, false);
    snap = Settle(service);
    EXPECT_EQ(snap.lastMessage, "Unstaged *.txt");
    EXPECT_EQ(Find(snap, "*.txt")->index, GitFileStatus::Untracked);

    service.RequestStage({"a.txt", "docs/b c.txt"}, true);
    snap = Settle(service);
    // A single path is named in the message; several are only counted.
    EXPECT_EQ(snap.lastMessage, "Staged 2 file(s)");
    EXPECT_EQ(Find(snap, "docs/b c.txt")->index, GitFileStatus::Added);

    service.RequestCommit("First commit\n\nWith a body");
    snap = Settle(service);
    // A SHA-1 commit hash is 40 hexadecimal digits. The short form is cut from it, so the two
    // cannot disagree on the commit.
    ASSERT_EQ(snap.status.headHash.size(), 40u) << snap.lastError;
    EXPECT_EQ(snap.status.shortHeadHash, snap.status.headHash.substr(0, 7));
    EXPECT_EQ(snap.lastMessage, "Committed " + snap.status.shortHeadHash + ": First commit");
    ASSERT_EQ(snap.recentCommits.size(), 1u);
    EXPECT_EQ(snap.recentCommits[0].hash, snap.status.headHash);
    EXPECT_EQ(snap.recentCommits[0].author, "Zorv Tester");
    EXPECT_EQ(snap.recentCommits[0].subject, "First commit");
    // Date, "T", time and numeric offset, as in 2026-01-02T03:04:05+00:00, make 10 + 1 + 8 + 6 =
    // 25 characters.
    EXPECT_EQ(snap.recentCommits[0].date.size(), 25u) << snap.recentCommits[0].date;
    ASSERT_EQ(snap.status.entries.size(), 2u);  // "*.txt" and .gitignore are still untracked

    // A staged rename is one row with both paths; unstaging both (with HEAD now) splits it again.
    fs::rename(repo / "a.txt", repo / "renamed.txt");
    // Both paths are needed: git pairs the removal of a.txt with the addition of renamed.txt only
    // when both are in the index. With the new path alone, the removal would stay an unstaged
    // change.
    service.RequestStage({"renamed.txt", "a.txt"}, true);
    snap = Settle(service);
    const GitStatusEntry* rename = Find(snap, "renamed.txt");
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->index, GitFileStatus::Renamed);
    EXPECT_EQ(rename->previousPath, "a.txt");
    service.RequestStage({"renamed.txt", "a.txt"}, false);
    snap = Settle(service);
    EXPECT_EQ(snap.lastMessage, "Unstaged 2 file(s)");
    ASSERT_NE(Find(snap, "a.txt"), nullptr);
    // Unstaging brings a.txt back into the index from HEAD while the file itself is gone from
    // disk, hence a deletion in the work tree, and renamed.txt is unknown to git again.
    EXPECT_EQ(Find(snap, "a.txt")->workTree, GitFileStatus::Deleted);
    EXPECT_EQ(Find(snap, "renamed.txt")->index, GitFileStatus::Untracked);

    // Failures: nothing staged, a blank message, a path git does not know.
    service.RequestStage({"*.txt"}, false);  // unstaging an untracked file is not an error to git
    // Two requests are queued before one Settle, so the message seen is that of the later one, the
    // commit.
    service.RequestCommit("Nothing staged");
    snap = Settle(service);
    EXPECT_TRUE(snap.lastMessage.starts_with("Commit failed: ")) << snap.lastMessage;
    // Something must follow the prefix: a failure without its reason would pass the check above
    // but tell the user nothing.
    EXPECT_GT(snap.lastMessage.size(), std::string("Commit failed: ").size());
    EXPECT_TRUE(snap.status.isRepository) << "the refresh after the failed step is published";
    // Spaces, tabs and line feeds alone count as an empty message.
    service.RequestCommit(" \n\t\n");
    snap = Settle(service);
    EXPECT_EQ(snap.lastMessage, "Commit failed: empty commit message");
    service.RequestStage({"missing.txt"}, true);
    snap = Settle(service);
    EXPECT_TRUE(snap.lastMessage.starts_with("Stage failed: ") && snap.lastMessage.find("missing.txt") != std::string::npos)
        << snap.lastMessage;

    // A refresh publishes without a message: the last one stays.
    const std::uint64_t before = snap.generation;
    service.RequestRefresh();
    snap = Settle(service);
    EXPECT_EQ(snap.generation, before + 1);
    EXPECT_TRUE(snap.lastMessage.starts_with("Stage failed: "));

    // A long first line is cut for the result message.
    service.RequestStage({"renamed.txt"}, true);
    service.RequestCommit(std::string(80, 'x') + "\n\nrest");
    snap = Settle(service);
    // 57 characters and three dots make a line of 60. The cut affects this message alone: the
    // history below still holds the full subject of 80.
    EXPECT_EQ(snap.lastMessage, "Committed " + snap.status.shortHeadHash + ": " + std::string(57, 'x') + "...");
    EXPECT_EQ(snap.recentCommits.size(), 2u);
    EXPECT_EQ(snap.recentCommits[0].subject, std::string(80, 'x'));

    EXPECT_TRUE(fs::is_empty(root / "tmp")) << "every commit message file is removed";
}

// A downloaded project whose repository would run programs from its
// configuration, attributes and hooks: refreshes, staging and committing
// through the service run none of them. The same repository run by a plain
// git afterwards shows that every trap was armed.
TEST_F(SourceControlTest, AHostileRepositoryRunsNothing) {
    const fs::path repo = root / "Downloaded";
    fs::create_directories(repo);
    ASSERT_EQ(Git(repo, {"init", "-q"}), "");
    const fs::path marks = root / "marks";
    fs::create_directories(marks);
    // Builds a program that leaves a mark under its own name when it runs. It reads its input to
    // the end, so that git, when it feeds a file to a filter, does not fail on a closed pipe.
    auto trap = [&](const std::string& name) {
        const fs::path script = root / "traps" / name;
        WriteScript(script, "touch '" + (marks / name).string() + "'\ncat >/dev/null 2>&1\nexit 0\n");
        return script.string();
    };
    // Each configuration key is paired with the mark its program leaves. The "evil" entries take
    // effect through the top .gitattributes for *.txt, and "sneaky" through the one in sub for
    // *.dat, so attributes from a nested folder are covered too.
    const struct {
        const char* key;
        const char* trap;
    } settings[] = {{"core.fsmonitor", "fsmonitor"},   {"filter.evil.clean", "clean"},   {"filter.evil.smudge", "smudge"},
                    {"filter.sneaky.clean", "nested"}, {"gpg.program", "gpg"},           {"core.pager", "pager"},
                    {"diff.evil.textconv", "textconv"}, {"credential.helper", "credential"}};
    for (const auto& s : settings) Git(repo, {"config", s.key, trap(s.trap)});
    // Makes commits ask for a signature by default, which is what would start the gpg.program
    // trap.
    Git(repo, {"config", "commit.gpgSign", "true"});
    WriteTextFile(repo / ".gitattributes", "*.txt filter=evil diff=evil\n");
    WriteTextFile(repo / "sub" / ".gitattributes", "*.dat filter=sneaky\n");
    for (const char* hook : {"pre-commit", "commit-msg", "prepare-commit-msg", "post-commit", "post-index-change"}) {
        WriteScript(repo / ".git" / "hooks" / hook, "touch '" + (marks / hook).string() + "'\nexit 0\n");
    }
    WriteTextFile(repo / "level.txt", "level\n");
    WriteTextFile(repo / "sub" / "data.dat", "data\n");

    {
        // The inner scope ends the service before the marks are read, so that nothing it does can
        // come after the check.
        SourceControl service;
        service.RequestSetRepoRoot(repo.string());
        service.RequestRefresh();
        service.RequestStage({".gitattributes", "level.txt", "sub/.gitattributes", "sub/data.dat"}, true);
        service.RequestCommit("Import");
        service.RequestRefresh();
        const SourceControlSnapshot snap = Settle(service);
        // The refresh queued last has no message of its own, so the commit's result is still the
        // one shown.
        EXPECT_EQ(snap.lastMessage, "Committed " + snap.status.shortHeadHash + ": Import") << snap.lastError;
        EXPECT_FALSE(snap.status.hasChanges);
        ASSERT_EQ(snap.recentCommits.size(), 1u);
    }
    // The names are collected rather than counted, so that a failure says which programs ran.
    std::vector<std::string> ran;
    for (const auto& entry : fs::directory_iterator(marks)) ran.push_back(entry.path().filename().string());
    EXPECT_TRUE(ran.empty()) << "ran: " << ::testing::PrintToString(ran);

    // Armed: plain git runs the monitor, the filters and the hooks.
    WriteTextFile(repo / "level.txt", "changed\n");
    // New content makes git read the files again on add and pass them through their clean filters.
    WriteTextFile(repo / "sub" / "data.dat", "changed\n");
    Git(repo, {"status"});
    Git(repo, {"add", "-A"});
    // Signing is switched off for this one command because the gpg trap produces no signature: the
    // commit would fail and post-commit would not run.
    Git(repo, {"-c", "commit.gpgSign=false", "commit", "-q", "-m", "plain"});
    // These are the marks that a plain status, add and commit are expected to leave. Without them,
    // the empty folder checked above would prove nothing.
    for (const char* name : {"fsmonitor", "clean", "nested", "pre-commit", "post-commit"}) {
        EXPECT_TRUE(fs::exists(marks / name)) << name << " was not armed";
    }
}

// A project's repository is its own ".git" with the project as its work tree:
// one whose place, as its files or its configuration name it, lies outside
// the project is refused with the reason, and nothing outside is listed,
// staged or committed; one inside, or none at all, is used as git would.
TEST_F(SourceControlTest, ARepositoryWhosePlaceLeadsOutOfTheProjectIsRefused) {
    // The repository no project may reach: one commit and one untracked file. Its log and status
    // are compared after each case, so a commit or a staged file that landed here would show.
    const fs::path outside = root / "private";
    fs::create_directories(outside);
    Git(outside, {"init", "-q"});
    WriteTextFile(outside / "secret.txt", "secret\n");
    Git(outside, {"add", "secret.txt"});
    Git(outside, {"commit", "-q", "-m", "private history"});
    WriteTextFile(outside / "unstaged.txt", "not for the project\n");
    // A configuration fragment that moves the work tree outside. The include cases pull it in, so
    // the setting does not stand in the project's own config file.
    WriteTextFile(root / "worktree.inc", "[core]\n\tworktree = " + outside.string() + "\n");
    const auto init = [](const fs::path& project) { Git(project, {"init", "-q"}); };
    // Each maker runs once its project folder exists, and the last field is the start of the
    // expected reason. git takes a relative core.worktree from the .git folder, so "../../private"
    // in projects/relativeworktree/.git means projects/private: beside the project, and so still
    // outside it.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* refusal;  // empty: the repository is used
    } cases[] = {
        {"gitfile", [&](const fs::path& p) { WriteTextFile(p / ".git", "gitdir: " + (outside / ".git").string() + "\n"); },
         "its .git file names '"},
        {"gitlink", [&](const fs::path& p) { fs::create_directory_symlink(outside / ".git", p / ".git"); }, "its .git link names '"},
        {"worktree", [&](const fs::path& p) { init(p); Git(p, {"config", "core.worktree", outside.string()}); },
         "its core.worktree setting names '"},
        {"relativeworktree", [&](const fs::path& p) { init(p); Git(p, {"config", "core.worktree", "../../private"}); },
         "its core.worktree setting names '"},
        {"bare", [&](const fs::path& p) { init(p); Git(p, {"config", "core.bare", "true"}); }, "its core.bare setting"},
        {"include", [&](const fs::path& p) { init(p); Git(p, {"config", "include.path", (root / "worktree.inc").string()}); },
         "its core.worktree setting names '"},
        {"includeif", [&](const fs::path& p) {
             // init comes first because git config needs a repository to write to. The condition
             // names the project's own .git folder, so the include applies exactly when git works
             // in this project.
             init(p);
             Git(p, {"config", "includeIf.gitdir:" + (p / ".git").string() + ".path", (root / "worktree.inc").string()});
         }, "its core.worktree setting names '"},
        {"commondir", [&](const fs::path& p) { init(p); WriteTextFile(p / ".git" / "commondir", (outside / ".git").string() + "\n"); },
         "its commondir file names '"},
        {"alternates", [&](const fs::path& p) {
             // Alternates let a repository read objects stored elsewhere, so this one would have
             // the outside repository's objects at hand although its own .git folder lies in the
             // project.
             init(p);
             WriteTextFile(p / ".git" / "objects" / "info" / "alternates", (outside / ".git" / "objects").string() + "\n");
         }, "its object alternates names '"},
        {"gitfileinside", [&](const fs::path& p) { Git(p, {"init", "-q", "--separate-git-dir", (p / ".repo").string()}); }, ""},
        {"none", [](const fs::path&) {}, ""},
    };
    // The baseline is asserted, because two failed git calls would also give equal texts and make
    // the later comparisons pass.
    const std::string outsideLog = Git(outside, {"log", "--format=%s"});
    ASSERT_EQ(outsideLog, "private history\n");
    // Every project sits in a repository of its own parent folder, which git would otherwise find by itself.
    const fs::path parent = root / "projects";
    WriteTextFile(parent / "readme.txt", "parent\n");
    Git(parent, {"init", "-q"});
    Git(parent, {"add", "readme.txt"});
    Git(parent, {"commit", "-q", "-m", "parent history"});
    // Each case has its own project folder and its own service, while the outside and parent
    // repositories are shared, so a change made to them by one case would show in the checks that
    // follow it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path project = root / "projects" / c.name;
        WriteTextFile(project / "level.txt", "level\n");
        c.make(project);
        SourceControl service;
        service.RequestSetRepoRoot(project.string());
        SourceControlSnapshot snap = Settle(service);
        if (std::string(c.refusal).empty()) {
            // Inside or absent: used, or offered for initialisation, as the project's own.
            if (std::string(c.name) == "none") {
                // The parent folder is a repository, and git started here would find it; the
                // project must still read as having none, and without being reported as a refusal.
                EXPECT_FALSE(snap.status.isRepository);
                EXPECT_FALSE(IsForeignRepositoryRefusal(snap.lastError)) << snap.lastError;
                service.RequestInit();
                snap = Settle(service);
                EXPECT_TRUE(fs::is_directory(project / ".git"));
            }
            EXPECT_TRUE(snap.status.isRepository) << snap.lastError;
            // The top directory must be the project itself and not the parent folder that holds
            // it.
            EXPECT_EQ(snap.status.topDirectory, fs::canonical(project).string());
            service.RequestStage({"level.txt"}, true);
            service.RequestCommit("Level");
            snap = Settle(service);
            EXPECT_EQ(snap.lastMessage, "Committed " + snap.status.shortHeadHash + ": Level") << snap.lastError;
            // A single line shows that the commit began the project's own history instead of
            // continuing the parent's.
            EXPECT_EQ(Git(project, {"log", "--format=%s"}), "Level\n");
        } else {
            // Only the fixed beginning is compared, because the place that was named follows it
            // and differs from case to case.
            const std::string shown = "git was not run: the repository leads out of the project: " + std::string(c.refusal);
            EXPECT_TRUE(snap.lastError.starts_with(shown)) << snap.lastError;
            EXPECT_TRUE(IsForeignRepositoryRefusal(snap.lastError));
            EXPECT_FALSE(snap.status.isRepository);
            EXPECT_TRUE(snap.recentCommits.empty());
            EXPECT_TRUE(Logged("SourceControl: git is not run in '" + project.string() + "' - the repository leads out"));
            service.RequestInit();
            service.RequestStage({"level.txt", "unstaged.txt"}, true);
            service.RequestCommit("Into the private history");
            snap = Settle(service);
            EXPECT_TRUE(snap.lastMessage.starts_with("Commit failed: " + shown)) << snap.lastMessage;
        }
        EXPECT_EQ(Git(outside, {"log", "--format=%s"}), outsideLog);
        // Still untracked and still the only row: nothing was staged or changed outside.
        EXPECT_EQ(Git(outside, {"status", "--porcelain"}), "?? unstaged.txt\n");
        EXPECT_EQ(Git(parent, {"log", "--format=%s"}), "parent history\n");
        // An empty list means that nothing was added to the parent's index either.
        EXPECT_EQ(Git(parent, {"diff", "--cached", "--name-only"}), "");
    }
}

// A stand-in for git that records each command line (fields split by 0x1f)
// and the prompt variable, and answers as a repository with one commit would.
class FakeGitTest : public SourceControlTest {
protected:
    // The base runs first because it creates root. The script pads its arguments with spaces so
    // that its patterns match whole words, and the first match wins. For a commit it copies the
    // last argument, the message file, since the service removes that file afterwards.
    void SetUp() override {
        SourceControlTest::SetUp();
        program = root / "bin" / "git";
        calls = root / "calls.log";
        WriteScript(program, "{ printf 'CALL'; printf '\\037%s' \"$GIT_TERMINAL_PROMPT\" \"$@\"; printf '\\n'; } >> '" +
                                 calls.string() + "'\n" + R"(case " $* " in
  *" --version "*) echo "git version 2.39.5" ;;
  *" rev-parse --show-toplevel "*) echo "/repo/top" ;;
  *" status "*) printf '## main\n?? a.txt\nR  old.txt -> new.txt\n' ;;
  *" rev-parse HEAD "*|*" rev-parse --verify HEAD "*) echo 0123456789abcdef0123456789abcdef01234567 ;;
  *" log "*) printf '0123456789abcdef0123456789abcdef01234567\0010123456\001Ann\0012026-01-02T03:04:05+00:00\001Subject\002' ;;
  *" commit "*) for a in "$@"; do last="$a"; done; cp "$last" ')" + (root / "message.txt").string() + R"(' ;;
esac
exit 0
)");
    }

    // Each call's arguments after the program name, the first field being GIT_TERMINAL_PROMPT.
    std::vector<std::vector<std::string>> Calls() const {
        // Text before the first separator is dropped: "CALL", 0x1f, "0", 0x1f, "--no-pager"
        // becomes {"0", "--no-pager"}. Records end at a line feed, so an argument containing one
        // would be split; commit messages do not appear here, as they travel in a file.
        std::vector<std::vector<std::string>> out;
        std::string text = ReadTextFile(calls);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            std::vector<std::string> fields;
            size_t at = line.find('\x1f');
            while (at != std::string::npos) {
                const size_t next = line.find('\x1f', at + 1);
                // The last field has no separator after it and runs to the end of the line.
                fields.push_back(line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
                at = next;
            }
            out.push_back(fields);
        }
        return out;
    }

    // The operation's own arguments: what follows "-C" and the directory.
    static std::vector<std::string> Operation(const std::vector<std::string>& call, const std::string& dir) {
        // An empty result means that "-C" with this directory was not found or nothing followed
        // it; the caller asserts against that.
        for (size_t i = 0; i + 1 < call.size(); ++i) {
            if (call[i] == "-C" && call[i + 1] == dir) return {call.begin() + static_cast<long>(i) + 2, call.end()};
        }
        return {};
    }

    fs::path program;
    fs::path calls;
};

TEST_F(FakeGitTest, EveryCommandLineCarriesTheFixedArgumentsOverridesAndDirectory) {
    const std::string dir = (root / "Proj").string();
    {
        SourceControl service(SourceControlOptions{program.string()});
        service.RequestSetRepoRoot(dir);
        service.RequestStage({"a.txt"}, true);
        service.RequestStage({"new.txt", "old.txt"}, false);
        service.RequestCommit("Message without line feed");
        SourceControlSnapshot snap = Settle(service);
        EXPECT_EQ(snap.lastMessage, "Committed 0123456: Message without line feed");
        ASSERT_EQ(snap.recentCommits.size(), 1u);
        EXPECT_EQ(snap.recentCommits[0].author, "Ann");
        ASSERT_EQ(snap.status.entries.size(), 2u);
    }
    // The message was given without a line feed and the file has one, so the service adds it. The
    // copy was made while the commit ran; the original is gone from the temporary folder, as the
    // next check shows.
    EXPECT_EQ(ReadTextFile(root / "message.txt"), "Message without line feed\n");
    EXPECT_TRUE(fs::is_empty(root / "tmp"));

    const std::vector<std::vector<std::string>> all = Calls();
    // Guards the loop below, which would pass without checking anything if no call had been
    // recorded.
    ASSERT_GT(all.size(), 8u);
    std::vector<std::vector<std::string>> operations;
    for (const std::vector<std::string>& call : all) {
        SCOPED_TRACE(::testing::PrintToString(call));
        // Seven fields are the prompt variable, five fixed arguments and at least one more; the
        // range taken from fields 1 to 5 below depends on that.
        ASSERT_GE(call.size(), 7u);
        EXPECT_EQ(call[0], "0") << "GIT_TERMINAL_PROMPT";
        EXPECT_EQ(std::vector<std::string>(call.begin() + 1, call.begin() + 6),
                  (std::vector<std::string>{"--no-pager", "-c", "core.quotepath=off", "-c", "color.ui=never"}));
        const std::vector<std::string> op = Operation(call, dir);
        ASSERT_FALSE(op.empty()) << "-C and the directory come right before the operation";
        // The version check is exempt from the overrides that the other commands have to carry.
        if (op != std::vector<std::string>{"--version"}) {
            for (const char* setting : {"core.fsmonitor=false", "core.hooksPath=/dev/null", "credential.helper="}) {
                EXPECT_NE(std::find(call.begin(), call.end(), setting), call.end()) << setting;
            }
        }
        operations.push_back(op);
    }
    // Compares the whole argument list, so a missing, extra or reordered argument counts as not
    // found.
    auto has = [&](const std::vector<std::string>& wanted) {
        return std::find(operations.begin(), operations.end(), wanted) != operations.end();
    };
    EXPECT_TRUE(has({"add", "-A", "--", ":(top,literal)a.txt"}));
    EXPECT_TRUE(has({"rev-parse", "--verify", "HEAD"}));
    EXPECT_TRUE(has({"reset", "-q", "HEAD", "--", ":(top,literal)new.txt", ":(top,literal)old.txt"}));
    EXPECT_TRUE(has({"status", "--porcelain=v1", "-b", "--untracked-files=all", "--ignore-submodules=all"}));
    bool commitSeen = false;
    // A commit cannot be looked up whole because its file name changes from run to run: the first
    // five arguments are compared exactly, the sixth by its folder and the start of its name.
    for (const std::vector<std::string>& op : operations) {
        if (op.empty() || op[0] != "commit") continue;
        commitSeen = true;
        ASSERT_EQ(op.size(), 6u);
        EXPECT_EQ(std::vector<std::string>(op.begin(), op.begin() + 5),
                  (std::vector<std::string>{"commit", "-q", "--no-verify", "--cleanup=strip", "-F"}));
        EXPECT_EQ(fs::path(op[5]).parent_path(), root / "tmp");
        EXPECT_TRUE(fs::path(op[5]).filename().string().starts_with("zorv_commit_"));
    }
    // Without this, a run that made no commit call would pass the loop unnoticed.
    EXPECT_TRUE(commitSeen);
}

TEST_F(FakeGitTest, RequestsThatNeedNoGitRunNone) {
    SourceControl service(SourceControlOptions{program.string()});
    service.RequestStage({}, true);
    service.RequestCommit("\n  \n");
    SourceControlSnapshot snap = Settle(service);
    // Both requests count as handled and publish a snapshot each, although neither started git.
    EXPECT_EQ(snap.generation, 2u);
    EXPECT_EQ(snap.lastMessage, "Commit failed: empty commit message");
    EXPECT_TRUE(Calls().empty()) << ReadTextFile(calls);
    EXPECT_EQ(snap.lastError, "empty commit message");
}

TEST_F(FakeGitTest, ABurstOfRequestsStaysBusyUntilTheLastAndPublishesInOrder) {
    SourceControl service(SourceControlOptions{program.string()});
    service.RequestSetRepoRoot("");
    // The setup is published before base is read, so that the ten stage requests alone account for
    // the difference.
    Settle(service);
    const std::uint64_t base = service.GetGeneration();
    for (int i = 0; i < 10; ++i) service.RequestStage({"p" + std::to_string(i)}, true);
    for (;;) {
        // Busy must be read before the generation. Once it reads false, all ten publications must
        // be out, so the count is final. Read the other way round, the count could be taken at
        // nine, the tenth published in between, and the test would fail without cause.
        const bool busy = service.IsBusy();
        const std::uint64_t generation = service.GetGeneration();
        if (!busy) {
            EXPECT_EQ(generation, base + 10) << "busy fell before the tenth publication";
            break;
        }
        std::this_thread::yield();
    }
    EXPECT_EQ(service.GetSnapshot().lastMessage, "Staged p9");
    std::vector<std::string> staged;
    for (const std::vector<std::string>& call : Calls()) {
        // Counted from the end, a stage call is "add", "-A", "--", path, so "add" is fourth from
        // last and "--" second from last. The size check keeps these indices in range.
        if (call.size() > 4 && call[call.size() - 2] == "--" && call[call.size() - 4] == "add") staged.push_back(call.back());
    }
    std::vector<std::string> wanted;
    for (int i = 0; i < 10; ++i) wanted.push_back(":(top,literal)p" + std::to_string(i));
    // Comparing the lists in order also catches a request that was dropped, merged with another or
    // run twice.
    EXPECT_EQ(staged, wanted);
}

TEST_F(SourceControlTest, MissingHungAndFloodingGitFailWithAMessage) {
    {
        SourceControl service(SourceControlOptions{(root / "no-such-git").string()});
        service.RequestSetRepoRoot(root.string());
        SourceControlSnapshot snap = Settle(service);
        EXPECT_FALSE(snap.gitAvailable);
        EXPECT_EQ(snap.lastError, SourceControl::kStartFailure);
        EXPECT_FALSE(snap.status.isRepository);
        EXPECT_TRUE(Logged(std::string("Editor: SourceControl: git not available - ") + SourceControl::kStartFailure));
        // A refresh without a usable git still publishes, so a caller waiting for the next
        // generation is not left hanging.
        service.RequestRefresh();
        snap = Settle(service);
        EXPECT_FALSE(snap.gitAvailable);
        EXPECT_EQ(snap.generation, 2u);
    }
    // exec replaces the shell with the command, so the process the service started is the very one
    // that hangs or floods. The last case prints no line feed at all, so the limit has to count
    // bytes as they arrive and not only finished lines.
    const struct {
        const char* what;
        const char* status;  // what the stand-in does when asked for the status
        const char* error;
    } cases[] = {
        {"hung", "exec sleep 600", "git was stopped after 300 ms without finishing"},
        {"endless lines", "exec yes '?? file.txt'", "git was stopped: its output passed 65536 bytes"},
        {"one endless line", "exec tr '\\0' a < /dev/zero", "git was stopped: its output passed 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path fake = root / "bin" / c.what;
        // Version and top directory are answered normally, so the failure falls on the status call
        // alone and the checks below still see a repository.
        WriteScript(fake, std::string("case \"$*\" in\n  *--version*) echo git version 2 ;;\n  *--show-toplevel*) echo /top ;;\n"
                          "  *status*) ") + c.status + " ;;\nesac\nexit 0\n");
        SourceControlOptions options{fake.string()};
        // Small limits keep the test short, and both values return in the expected error texts.
        options.timeLimit = std::chrono::milliseconds(300);
        options.maxOutputBytes = 65536;
        SourceControl service(options);
        service.RequestSetRepoRoot(root.string());
        const SourceControlSnapshot snap = Settle(service);
        EXPECT_TRUE(snap.gitAvailable);
        EXPECT_TRUE(snap.status.isRepository);
        // The flood of lines consists of well-formed rows, yet none are shown: output from a
        // stopped command is not used in part.
        EXPECT_TRUE(snap.status.entries.empty());
        EXPECT_EQ(snap.lastError, c.error);
    }
}

}  // namespace
}  // namespace zorv::editor
