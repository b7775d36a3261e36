// The Source Control window in the running editor, driven from "--exec": a
// project folder becomes a repository through the window's Initialize, files
// are staged, unstaged and committed, and the window's status and history
// follow; a downloaded project whose repository would run programs from its
// configuration, attributes and hooks runs none of them. git is the system's;
// HOME and the global git configuration live in the test's folder.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"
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

// The test's own plain git, with the same user and configuration.
std::string Git(const Workspace& ws, const fs::path& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/git", "-C", dir.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = {"HOME=" + (ws.root / "home").string(),
                                    "GIT_CONFIG_GLOBAL=" + (ws.root / "home" / ".gitconfig").string(), "GIT_CONFIG_NOSYSTEM=1"};
    auto child = zorv::platform::ChildProcess::Create();
    std::string out;
    if (!child || !child->Start(argv, env)) return "not started";
    for (std::string line; child->ReadLine(line);) out += line + "\n";
    child->Wait();
    return out;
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

}  // namespace
