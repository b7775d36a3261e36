// The Source Control window in the running editor, driven from "--exec": a
// project folder becomes a repository through the window's Initialize, files
// are staged, unstaged and committed, and the window's status and history
// follow; a downloaded project whose repository would run programs from its
// configuration, attributes and hooks runs none of them, also when the window
// reads it by itself from the saved layout. git is the system's; HOME and the
// global git configuration live in the test's folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void WriteScript(const fs::path& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
}

// The git user and a private temporary folder for the editor's git calls.
void PrepareGit(Workspace& ws) {
    const fs::path config = ws.root / "home" / ".gitconfig";
    WriteFile(config, "[user]\n\tname = Window Tester\n\temail = window@example.invalid\n[init]\n\tdefaultBranch = main\n");
    ws.extraEnv["GIT_CONFIG_GLOBAL"] = config.string();
    ws.extraEnv["GIT_CONFIG_NOSYSTEM"] = "1";
    fs::create_directories(ws.root / "tmp");
    ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
}

// The test's own plain git, with the same user and configuration, in the
// workspace's environment alone: nothing of the test command's own (a git
// variable of the caller's, its locale) reaches it. What git prints on its
// standard output, for the values the test reads.
std::string Git(const Workspace& ws, const fs::path& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"-C", dir.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const RunResult r = RunProgram("/usr/bin/git", argv, ws, ws.root, std::chrono::seconds(60));
    if (r.timedOut) return "timed out";
    if (r.exitCode < 0) return "not started";
    return r.out;
}

std::string ExecLine(const std::vector<std::string>& commands) {
    std::string exec = "wait 2;editor.panel Source Control;wait 3";
    for (const std::string& c : commands) exec += ";" + c;
    return exec + ";wait 2";
}

TEST(CliSourceControlWindow, InitStageCommitAndHistoryThroughTheWindow) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    PrepareGit(ws);
    const fs::path project = ws.root / "projects" / "Repo";
    WriteFile(project / "Repo.zorvproj", R"({"name": "Repo", "settings": {}})");
    WriteFile(project / "Scenes" / "Level.scene", "{}\n");
    WriteFile(project / "notes.txt", "notes\n");

    const std::vector<std::pair<std::string, std::string>> steps = {
        {"editor.sourcecontrol history", "no repository"},
        {"editor.sourcecontrol init", "Initialized a git repository in projects/Repo"},
        {"editor.sourcecontrol history", "No commits on this branch yet."},
        {"editor.sourcecontrol commit Nothing yet", "Commit Staged is disabled: Stage some changes first"},
        {"editor.sourcecontrol stage Scenes/Level.scene", "Staged Scenes/Level.scene"},
        {"editor.sourcecontrol stage Scenes/Level.scene", "Scenes/Level.scene is staged already"},
        {"editor.sourcecontrol stage nothing/here.txt", "no change nothing/here.txt"},
        {"editor.sourcecontrol stage Repo.zorvproj", "Staged Repo.zorvproj"},
        {"editor.sourcecontrol unstage Repo.zorvproj", "Unstaged Repo.zorvproj"},
        {"editor.sourcecontrol init", "no Initialize Repository button: "},
        {"editor.sourcecontrol commit Add the level", "Committed "},
        {"editor.sourcecontrol history", ""},
        {"editor.sourcecontrol stageall", "Staged "},
        {"editor.sourcecontrol commit Everything else", "Committed "},
        {"editor.sourcecontrol status", ""},
        // The repository's store is no content: the browser lists the project's own folders and files.
        {"editor.panel Content Browser", ""},
        {"editor.content.folders rescan", "1 folder(s) under projects/Repo/: Scenes/"},
        {"editor.content list", "3 shown in projects/Repo/: Scenes/ Repo.zorvproj notes.txt"},
    };
    std::vector<std::string> commands;
    for (const auto& [command, reply] : steps) commands.push_back(command);
    // The first status: before init, the window offers initialisation.
    commands.insert(commands.begin(), "editor.sourcecontrol status");
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,960,540", "--frames=60", "--project=projects/Repo/Repo.zorvproj", "--exec=" + ExecLine(commands)});
    ASSERT_FALSE(log.empty());

    const std::vector<std::string> statuses = ExecReplies(log, "editor.sourcecontrol status");
    ASSERT_EQ(statuses.size(), 2u) << ExecTrail(log);
    EXPECT_EQ(statuses[0], "This project is not in a git repository. | projects/Repo");

    // Each step's reply, in order, for commands that repeat too.
    std::map<std::string, size_t> index;
    for (const auto& [command, reply] : steps) {
        const std::string got = ExecReply(log, command, index[command]++);
        EXPECT_TRUE(got.starts_with(reply)) << command << " -> " << got << "\n" << ExecTrail(log);
    }

    // History: newest first, "<short>  <date to the minute>  <author> - <subject>".
    const std::vector<std::string> histories = ExecReplies(log, "editor.sourcecontrol history");
    ASSERT_EQ(histories.size(), 3u);
    const std::string& oneCommit = histories[2];
    EXPECT_EQ(oneCommit.size(), 7 + 2 + 16 + 2 + std::string("Window Tester - Add the level").size()) << oneCommit;
    EXPECT_TRUE(oneCommit.ends_with("  Window Tester - Add the level")) << oneCommit;
    const std::string commitReply = ExecReply(log, "editor.sourcecontrol commit Add the level");
    EXPECT_EQ(commitReply, "Committed " + oneCommit.substr(0, 7) + ": Add the level");

    // The last status: two commits, nothing left to commit but what the editor itself wrote.
    const std::string& last = statuses[1];
    EXPECT_TRUE(last.starts_with("Branch: main   HEAD: ")) << last;
    EXPECT_NE(last.find(" | Repository: "), std::string::npos) << last;
    EXPECT_NE(last.find("Committed "), std::string::npos) << last;
    const std::string logText = Git(ws, project, {"log", "--format=%s"});
    EXPECT_EQ(logText, "Everything else\nAdd the level\n");
    EXPECT_EQ(Git(ws, project, {"show", "--name-only", "--format=", "HEAD~1"}), "Scenes/Level.scene\n");
    EXPECT_TRUE(fs::is_empty(ws.root / "tmp")) << "commit message files are removed";
    EXPECT_EQ(ReadWholeFile(project / ".gitignore"),
              "# Folders the engine writes: per-run data and build output.\nSaved/\ndist/\nBuild/\nCooked/\n");
}

// A project that already ran and was built in its own folder: Initialize adds
// the engine's folders to the user's own ignore file, so Stage All stages the
// project and none of what the engine wrote there.
TEST(CliSourceControlWindow, InitializeIgnoresTheFoldersTheEngineWrites) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    PrepareGit(ws);
    const fs::path project = ws.root / "projects" / "Repo";
    WriteFile(project / "Repo.zorvproj", R"({"name": "Repo", "settings": {}})");
    WriteFile(project / ".gitignore", "*.tmp");
    WriteFile(project / "Saved" / "Config" / "user.ini", "[Audio]\n");
    WriteFile(project / "dist" / "Repo" / "run.sh", "#!/bin/sh\n");
    WriteFile(project / "dist" / "Repo-Symbols" / "Repo.debug", "symbols");
    WriteFile(project / "Build" / "Content.pak", "pak");
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,960,540", "--frames=40", "--project=projects/Repo/Repo.zorvproj",
         "--exec=" + ExecLine({"editor.sourcecontrol init", "editor.sourcecontrol stageall",
                               "editor.sourcecontrol commit The project"})});
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(ExecReply(log, "editor.sourcecontrol init").starts_with("Initialized a git repository in projects/Repo"))
        << ExecTrail(log);
    EXPECT_TRUE(ExecReply(log, "editor.sourcecontrol commit The project").starts_with("Committed ")) << ExecTrail(log);
    EXPECT_EQ(ReadWholeFile(project / ".gitignore"), "*.tmp\nSaved/\ndist/\nBuild/\nCooked/\n");
    EXPECT_EQ(Git(ws, project, {"ls-files"}), ".gitignore\nRepo.zorvproj\n");
}

TEST(CliSourceControlWindow, ADownloadedRepositoryRunsNoneOfItsPrograms) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    PrepareGit(ws);
    const fs::path project = ws.root / "projects" / "Hostile";
    WriteFile(project / "Hostile.zorvproj", R"({"name": "Hostile", "settings": {}})");
    ASSERT_EQ(Git(ws, project, {"init", "-q"}), "");
    const fs::path marks = ws.root / "marks";
    fs::create_directories(marks);
    for (const char* name : {"fsmonitor", "clean", "process", "gpg"}) {
        WriteScript(ws.root / "traps" / name, "touch '" + (marks / name).string() + "'\ncat >/dev/null 2>&1\nexit 0\n");
    }
    const std::string traps = (ws.root / "traps").string() + "/";
    Git(ws, project, {"config", "core.fsmonitor", traps + "fsmonitor"});
    Git(ws, project, {"config", "filter.evil.clean", traps + "clean"});
    Git(ws, project, {"config", "filter.evil.process", traps + "process"});
    Git(ws, project, {"config", "filter.evil.required", "true"});
    Git(ws, project, {"config", "gpg.program", traps + "gpg"});
    Git(ws, project, {"config", "commit.gpgSign", "true"});
    WriteFile(project / ".gitattributes", "* filter=evil\n");
    WriteScript(project / ".git" / "hooks" / "pre-commit", "touch '" + (marks / "pre-commit").string() + "'\n");
    WriteScript(project / ".git" / "hooks" / "post-commit", "touch '" + (marks / "post-commit").string() + "'\n");
    WriteFile(project / "level.txt", "level\n");

    const std::vector<std::string> commands = {"editor.sourcecontrol status", "editor.sourcecontrol stage level.txt",
                                               "editor.sourcecontrol stageall", "editor.sourcecontrol commit Imported",
                                               "editor.sourcecontrol status"};
    const std::vector<std::string> log = RunForLog(
        ws, program, {"--window=0,0,960,540", "--frames=40", "--project=projects/Hostile/Hostile.zorvproj", "--exec=" + ExecLine(commands)});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.sourcecontrol stage level.txt"), "Staged level.txt") << ExecTrail(log);
    EXPECT_TRUE(ExecReply(log, "editor.sourcecontrol commit Imported").starts_with("Committed ")) << ExecTrail(log);
    EXPECT_EQ(Git(ws, project, {"log", "--format=%s"}), "Imported\n");
    std::vector<std::string> ran;
    for (const auto& entry : fs::directory_iterator(marks)) ran.push_back(entry.path().filename().string());
    EXPECT_TRUE(ran.empty()) << "ran: " << ::testing::PrintToString(ran) << "\n" << ExecTrail(log);
}

// Every configuration key git's documentation gives as naming a program, a
// command or a helper (git-config(1), gitattributes(5)), written out here and
// not taken from the editor; a <name> in a key is one the repository uses.
const char* const kProgramKeys[] = {
    "core.fsmonitor", "core.gitProxy", "core.sshCommand", "core.alternateRefsCommand", "core.askPass", "core.editor",
    "core.pager", "sequence.editor", "alias.st", "browser.evil.cmd", "browser.evil.path", "credential.helper",
    "credential.https://example.invalid.helper", "diff.external", "diff.evildiff.command", "diff.evildiff.textconv",
    "diff.tool", "diff.guitool", "difftool.eviltool.cmd", "difftool.eviltool.path", "filter.evilproc.process",
    "filter.evilclean.clean", "filter.evilclean.smudge", "gpg.program", "gpg.openpgp.program", "gpg.x509.program",
    "gpg.ssh.program", "gpg.ssh.defaultKeyCommand", "guitool.evil.cmd", "help.browser", "web.browser", "imap.tunnel",
    "instaweb.browser", "instaweb.httpd", "interactive.diffFilter", "man.viewer", "man.evil.cmd", "man.evil.path",
    "merge.tool", "merge.guitool", "merge.evilmerge.driver", "mergetool.eviltool.cmd", "mergetool.eviltool.path",
    "pager.log", "pager.status", "pager.commit", "remote.origin.receivepack", "remote.origin.uploadpack",
    "remote.origin.vcs", "remote.origin.url", "sendemail.smtpServer", "sendemail.toCmd", "sendemail.ccCmd",
    "submodule.evil.update", "uploadpack.packObjectsHook",
};

// githooks(5): the hooks git knows, each a trap in the folder core.hooksPath names.
const char* const kHooks[] = {
    "applypatch-msg", "pre-applypatch", "post-applypatch", "pre-commit", "pre-merge-commit", "prepare-commit-msg",
    "commit-msg", "post-commit", "pre-rebase", "post-checkout", "post-merge", "pre-push", "pre-receive", "update",
    "proc-receive", "post-receive", "post-update", "reference-transaction", "push-to-checkout", "pre-auto-gc",
    "post-rewrite", "sendemail-validate", "fsmonitor-watchman", "p4-changelist", "p4-prepare-changelist",
    "p4-post-changelist", "p4-pre-submit", "post-index-change",
};

std::string MarkName(std::string key) {
    for (char& c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    }
    return key;
}

// A program that leaves a mark named after what ran it, reads nothing and succeeds.
std::string Trap(const fs::path& folder, const fs::path& marks, const std::string& what) {
    const fs::path path = folder / MarkName(what);
    // A signing or verifying program is handed the payload on its input: one
    // that left without reading it would kill git by SIGPIPE whenever it left
    // before git had written, and the next commit's program would never run.
    const bool readsPayload = what == "gpg.program" || what == "gpg.openpgp.program" || what == "gpg.x509.program" ||
                              what == "gpg.ssh.program";
    WriteScript(path, "touch '" + (marks / MarkName(what)).string() + "'\n" + (readsPayload ? "cat >/dev/null\n" : "") +
                          "exit 0\n");
    return path.string();
}

std::vector<std::string> Marks(const fs::path& marks) {
    std::vector<std::string> ran;
    for (const auto& entry : fs::directory_iterator(marks)) ran.push_back(entry.path().filename().string());
    std::sort(ran.begin(), ran.end());
    return ran;
}

// A commit on top of `parent` whose signature header is of one kind, so that
// showing signatures runs that kind's program.
std::string SignedCommit(const Workspace& ws, const fs::path& repo, const std::string& parent, const std::string& kind) {
    const std::string tree = Git(ws, repo, {"rev-parse", parent + "^{tree}"});
    const fs::path object = ws.root / "commit.txt";
    WriteFile(object, "tree " + tree.substr(0, tree.size() - 1) + "\nparent " + parent +
                          "\nauthor Window Tester <window@example.invalid> 1700000000 +0000"
                          "\ncommitter Window Tester <window@example.invalid> 1700000000 +0000"
                          "\ngpgsig -----BEGIN " + kind + "-----\n \n YWJj\n -----END " + kind + "-----\n\nSigned (" + kind + ")\n");
    const std::string hash = Git(ws, repo, {"hash-object", "-t", "commit", "-w", object.string()});
    return hash.substr(0, hash.size() - 1);
}

// The repository of a downloaded project arms every key above, every hook and
// the switches that make git sign and check signatures. First the test's own
// git shows that the traps git meets on the window's calls go off; then the
// editor, whose layout has the Source Control window open, reads that
// repository by itself on opening the project, and stages and commits in it
// through the window: nothing runs.
TEST(CliSourceControlWindow, EveryKeyThatNamesAProgramIsArmedAndNoneRuns) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    PrepareGit(ws);
    const fs::path marks = ws.root / "marks";
    const fs::path traps = ws.root / "traps";
    fs::create_directories(marks);
    fs::create_directories(traps / "hooks");
    fs::create_directories(traps / "bin");
    for (const char* hook : kHooks) {
        WriteScript(traps / "hooks" / hook, "touch '" + (marks / ("hook-" + std::string(hook))).string() + "'\nexit 0\n");
    }
    // remote.<name>.vcs names a helper git finds on PATH as git-remote-<vcs>.
    (void)Trap(traps / "bin", marks, "git-remote-evil");
    ws.extraEnv["PATH"] = ws.PathWith(traps / "bin");

    const fs::path project = ws.root / "projects" / "Hostile";
    WriteFile(project / "Hostile.zorvproj", R"({"name": "Hostile", "settings": {}})");
    WriteFile(project / "level.txt", "level\n");
    WriteFile(project / "data.dat", "data\n");
    WriteFile(project / ".gitattributes", "*.txt filter=evilproc diff=evildiff merge=evilmerge\n*.dat filter=evilclean\n");
    ASSERT_EQ(Git(ws, project, {"init", "-q"}), "");
    Git(ws, project, {"add", "-A"});
    Git(ws, project, {"commit", "-q", "-m", "Base"});
    std::string head = Git(ws, project, {"rev-parse", "HEAD"});
    head.pop_back();
    for (const char* kind : {"PGP SIGNATURE", "SIGNED MESSAGE", "SSH SIGNATURE"}) head = SignedCommit(ws, project, head, kind);
    Git(ws, project, {"update-ref", "refs/heads/main", head});
    WriteFile(traps / "allowed_signers", "");

    for (const char* key : kProgramKeys) {
        const std::string k = key;
        std::string value = Trap(traps, marks, k);
        if (k == "alias.st" || k == "submodule.evil.update") value = "!" + value;
        if (k == "remote.origin.vcs") value = "evil";
        if (k == "remote.origin.url") value = "ext::" + value;
        Git(ws, project, {"config", k, value});
    }
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"core.hooksPath", (traps / "hooks").string()}, {"log.showSignature", "true"}, {"commit.gpgSign", "true"},
             {"gpg.format", "ssh"}, {"gpg.ssh.allowedSignersFile", (traps / "allowed_signers").string()},
             {"protocol.allow", "always"}, {"protocol.ext.allow", "always"}}) {
        Git(ws, project, {"config", key, value});
    }
    WriteFile(project / "level.txt", "level, changed\n");
    WriteFile(project / "data.dat", "data, changed\n");

    // The calls the window makes, by plain git in a copy: the traps are armed.
    const fs::path control = ws.root / "control";
    fs::copy(project, control, fs::copy_options::recursive);
    Git(ws, control, {"status", "--porcelain"});
    Git(ws, control, {"add", "data.dat"});
    Git(ws, control, {"add", "level.txt"});
    // The trap process filter hangs up before its handshake, and git dies of
    // that; a racily clean entry makes the commit's index refresh meet it
    // before the hooks. For the commit it is swapped for one that fails its
    // handshake without hanging up (cat echoes the client's greeting), so the
    // hooks and signing are reached every time. The trap itself goes off on the add.
    Git(ws, control, {"-c", "filter.evilproc.process=cat", "commit", "-q", "--allow-empty", "-m", "Signed"});
    Git(ws, control, {"log", "-n", "16"});
    const std::vector<std::string> armed = Marks(marks);
    for (const std::vector<std::string>& any :
         std::vector<std::vector<std::string>>{{"core.fsmonitor"}, {"filter.evilproc.process"}, {"filter.evilclean.clean"},
                                               {"hook-pre-commit"}, {"hook-post-index-change"}, {"gpg.ssh.defaultKeyCommand"},
                                               {"gpg.program", "gpg.openpgp.program"}, {"gpg.x509.program"}, {"gpg.ssh.program"}}) {
        EXPECT_TRUE(std::any_of(any.begin(), any.end(), [&](const std::string& m) {
            return std::find(armed.begin(), armed.end(), m) != armed.end();
        })) << any[0] << " did not go off for plain git: " << ::testing::PrintToString(armed);
    }
    fs::remove_all(marks);
    fs::create_directories(marks);

    // The window open in an earlier run stays in the saved layout.
    WriteFile(ws.root / "projects" / "Plain" / "Plain.zorvproj", R"({"name": "Plain", "settings": {}})");
    std::vector<std::string> log = RunForLog(ws, program,
                                             {"--window=0,0,960,540", "--frames=20", "--project=projects/Plain/Plain.zorvproj",
                                              "--exec=wait 2;editor.panel Source Control;wait 3"});
    ASSERT_TRUE(ContainsAny(log, "[Editor] Dock layout saved to ")) << ExecTrail(log);
    ASSERT_NE(ReadWholeFile(ws.root / "userdata" / "Quarnel" / "editor_dock_layout.json").find("Source Control"), std::string::npos);

    // No command reaches the window before it has read the repository by itself.
    const std::vector<std::string> commands = {"editor.sourcecontrol history", "editor.sourcecontrol stage level.txt",
                                               "editor.sourcecontrol stageall", "editor.sourcecontrol commit Imported",
                                               "editor.sourcecontrol history"};
    std::string exec = "wait 20";
    for (const std::string& c : commands) exec += ";" + c;
    log = RunForLog(ws, program,
                    {"--window=0,0,960,540", "--frames=60", "--project=projects/Hostile/Hostile.zorvproj", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> ran = Marks(marks);
    EXPECT_TRUE(ran.empty()) << "ran: " << ::testing::PrintToString(ran) << "\n" << ExecTrail(log);

    const std::vector<std::string> histories = ExecReplies(log, "editor.sourcecontrol history");
    ASSERT_EQ(histories.size(), 2u) << ExecTrail(log);
    const auto newest = [](const std::string& history) { return history.substr(0, history.find(" | ")); };
    EXPECT_TRUE(newest(histories[0]).ends_with("  Window Tester - Signed (SSH SIGNATURE)")) << histories[0];
    for (const char* kind : {"PGP SIGNATURE", "SIGNED MESSAGE", "SSH SIGNATURE"}) {
        EXPECT_NE(histories[0].find(std::string("Window Tester - Signed (") + kind + ")"), std::string::npos) << histories[0];
    }
    EXPECT_EQ(ExecReply(log, "editor.sourcecontrol stage level.txt"), "Staged level.txt") << ExecTrail(log);
    EXPECT_TRUE(ExecReply(log, "editor.sourcecontrol commit Imported").starts_with("Committed ")) << ExecTrail(log);
    EXPECT_TRUE(newest(histories[1]).ends_with("  Window Tester - Imported")) << histories[1];
}

// A downloaded project's repository whose place lies outside the project, as
// its .git file or its configuration names it, made by the test with its own
// git next to a private repository of the user's. The window reads it and
// refuses it with the reason on screen, and initialising, staging and
// committing through it leave the private repository as it was; a project
// without a repository of its own, inside another one, is not taken for it.
struct OutsideRepositoryRow {
    const char* name;
    // Arranges the project's repository; `outside` is the private one.
    std::function<void(const Workspace&, const fs::path& project, const fs::path& outside)> make;
    const char* refusal;  // what the refusal names; empty: the project gets a repository of its own
};

void PrintTo(const OutsideRepositoryRow& row, std::ostream* os) { *os << row.name; }

const OutsideRepositoryRow kOutsideRows[] = {
    {"GitFile", [](const Workspace&, const fs::path& p, const fs::path& o) { WriteFile(p / ".git", "gitdir: " + (o / ".git").string() + "\n"); },
     "its .git file names '"},
    {"WorkTree", [](const Workspace& ws, const fs::path& p, const fs::path& o) {
         Git(ws, p, {"init", "-q"});
         Git(ws, p, {"config", "core.worktree", o.string()});
     }, "its core.worktree setting names '"},
    {"Bare", [](const Workspace& ws, const fs::path& p, const fs::path&) {
         Git(ws, p, {"init", "-q"});
         Git(ws, p, {"config", "core.bare", "true"});
     }, "its core.bare setting"},
    {"IncludedWorkTree", [](const Workspace& ws, const fs::path& p, const fs::path& o) {
         Git(ws, p, {"init", "-q"});
         WriteFile(p / "settings.inc", "[core]\n\tworktree = " + o.string() + "\n");
         Git(ws, p, {"config", "includeIf.gitdir:" + (p / ".git").string() + ".path", (p / "settings.inc").string()});
     }, "its core.worktree setting names '"},
    {"InsideAnother", [](const Workspace& ws, const fs::path& p, const fs::path&) {
         const fs::path parent = p.parent_path();
         Git(ws, parent, {"init", "-q"});
         WriteFile(parent / "readme.txt", "parent\n");
         Git(ws, parent, {"add", "readme.txt"});
         Git(ws, parent, {"commit", "-q", "-m", "parent history"});
     }, ""},
};

class CliSourceControlOutside : public ::testing::TestWithParam<OutsideRepositoryRow> {};

TEST_P(CliSourceControlOutside, ARepositoryLeadingOutOfTheProjectIsRefusedOnScreen) {
    const OutsideRepositoryRow& row = GetParam();
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    PrepareGit(ws);
    const fs::path outside = ws.root / "private";
    WriteFile(outside / "secret.txt", "secret\n");
    Git(ws, outside, {"init", "-q"});
    Git(ws, outside, {"add", "secret.txt"});
    Git(ws, outside, {"commit", "-q", "-m", "private history"});
    WriteFile(outside / "unstaged.txt", "not the project's\n");
    const fs::path project = ws.root / "projects" / "Repo";
    WriteFile(project / "Repo.zorvproj", R"({"name": "Repo", "settings": {}})");
    WriteFile(project / "level.txt", "level\n");
    row.make(ws, project, outside);

    const std::vector<std::string> commands = {"editor.sourcecontrol status", "editor.sourcecontrol init",
                                               "editor.sourcecontrol stageall", "editor.sourcecontrol commit Imported",
                                               "editor.sourcecontrol history", "editor.drawn leads out of the project"};
    const std::vector<std::string> log = RunForLog(
        ws, program, {"--window=0,0,960,540", "--frames=40", "--project=projects/Repo/Repo.zorvproj", "--exec=" + ExecLine(commands)});
    ASSERT_FALSE(log.empty());
    const std::string status = ExecReply(log, "editor.sourcecontrol status");
    if (std::string(row.refusal).empty()) {
        EXPECT_EQ(status, "This project is not in a git repository. | projects/Repo") << ExecTrail(log);
        EXPECT_EQ(ExecReply(log, "editor.sourcecontrol init"), "Initialized a git repository in projects/Repo");
        EXPECT_TRUE(ExecReply(log, "editor.sourcecontrol commit Imported").starts_with("Committed ")) << ExecTrail(log);
        EXPECT_EQ(Git(ws, project, {"log", "--format=%s"}), "Imported\n");
        EXPECT_EQ(Git(ws, project.parent_path(), {"log", "--format=%s"}), "parent history\n");
        EXPECT_EQ(ExecReply(log, "editor.drawn leads out of the project"), "no drawn text contains leads out of the project");
    } else {
        const std::string shown = std::string("git was not run: the repository leads out of the project: ") + row.refusal;
        EXPECT_TRUE(status.starts_with("This project is not in a git repository. | projects/Repo | " + shown)) << ExecTrail(log);
        EXPECT_TRUE(ExecReply(log, "editor.sourcecontrol init").starts_with("git init failed: " + shown)) << ExecTrail(log);
        EXPECT_EQ(ExecReply(log, "editor.sourcecontrol stageall"), "Stage All is disabled: nothing to stage");
        EXPECT_EQ(ExecReply(log, "editor.sourcecontrol history"), "no repository");
        // The reason stands in the window, not only in the log.
        EXPECT_TRUE(ExecReply(log, "editor.drawn leads out of the project").starts_with(shown)) << ExecTrail(log);
        EXPECT_TRUE(ContainsAny(log, "SourceControl: git is not run in 'projects/Repo' - the repository leads out")) << ExecTrail(log);
    }
    EXPECT_EQ(Git(ws, outside, {"log", "--format=%s"}), "private history\n");
    EXPECT_EQ(Git(ws, outside, {"status", "--porcelain"}), "?? unstaged.txt\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, CliSourceControlOutside, ::testing::ValuesIn(kOutsideRows),
                         [](const ::testing::TestParamInfo<OutsideRepositoryRow>& info) { return std::string(info.param.name); });

}  // namespace
