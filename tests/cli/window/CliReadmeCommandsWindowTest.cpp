// The README's commands for packaging a game and for a dedicated server with a
// client, read from README.md and run as a newcomer pastes them, from the top
// of a tree laid out as the build leaves it: the game packages and starts from
// its run.sh, the server starts, and the client joins it with the key the
// server printed. Only the port is a free one of this machine's.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// The commands of a README section: its lines indented by four spaces, up to the next section.
std::vector<std::string> SectionCommands(const std::string& title) {
    std::vector<std::string> commands;
    bool inside = false;
    for (const std::string& line : SplitLines(ReadWholeFile(ZORV_README))) {
        if (line.starts_with("## ")) inside = line == "## " + title;
        else if (inside && line.starts_with("    ")) commands.push_back(line.substr(4));
    }
    return commands;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class CliReadmeCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
        // The build's programs where the README names them, and the demo project beside them.
        const fs::path programs = ws.root / "build" / "release" / "engine" / "app";
        fs::create_directories(programs);
        for (const char* exe : {ZORV_ENGINE_EXE, ZORV_SERVER_EXE, ZORV_RUNTIME_EXE}) {
            const fs::path installed = ws.Install(exe);
            fs::rename(installed, programs / installed.filename());
        }
        fs::create_directories(ws.root / "projects");
        fs::copy(ZORV_DEMO_PROJECT_DIR, ws.root / "projects" / "DemoGame", fs::copy_options::recursive);
    }
    // A command as a shell runs it from the top of the tree; exec, so a stop reaches the program itself.
    std::vector<std::string> Shell(const std::string& command) const { return {"-c", "exec " + command}; }

    Workspace ws;
};

TEST_F(CliReadmeCommands, PackagingTheDemoGameAndStartingItRunAsWritten) {
    const std::vector<std::string> commands = SectionCommands("Package a game");
    ASSERT_EQ(commands.size(), 2u);
    ASSERT_NE(commands[0].find("--package="), std::string::npos) << commands[0];
    ASSERT_NE(commands[0].find("--out="), std::string::npos) << commands[0];
    const RunResult packaged = RunProgram("/bin/sh", Shell(commands[0]), ws, ws.root, std::chrono::seconds(280));
    ASSERT_FALSE(packaged.timedOut);
    ASSERT_EQ(packaged.exitCode, 0) << packaged.out << packaged.err;
    EXPECT_TRUE(fs::is_regular_file(ws.root / "dist" / "DemoGame" / "DemoGame.pak"));
    // What the command writes at the top of the tree is no source: the tree's ignore file leaves it out.
    fs::copy_file(fs::path(ZORV_README).parent_path() / ".gitignore", ws.root / ".gitignore");
    ASSERT_EQ(RunProgram("/usr/bin/git", {"init", "-q"}, ws, ws.root).exitCode, 0);
    const RunResult status = RunProgram("/usr/bin/git", {"status", "--porcelain", "--untracked-files=all"}, ws, ws.root);
    ASSERT_EQ(status.exitCode, 0) << status.err;
    EXPECT_EQ(status.out.find(" dist/"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("projects/DemoGame/"), std::string::npos) << "the tree's own files are listed\n" << status.out;

    Process game(ws, "/bin/sh", Shell(commands[1]), "game");
    ASSERT_TRUE(game.Started());
    const bool playing = game.WaitFor("[App] Entering main loop", std::chrono::seconds(120));
    EXPECT_EQ(game.Stop(), 0);
    ASSERT_TRUE(playing) << game.Output();
    EXPECT_NE(game.Output().find("[App] Mounted pak 'DemoGame.pak'"), std::string::npos) << game.Output();
    EXPECT_FALSE(fs::exists(ws.root / "dist" / "DemoGame" / "Saved")) << "the game writes under the user's folder";
}

TEST_F(CliReadmeCommands, TheServerStartsAndTheClientJoinsItWithItsKeyAsWritten) {
    const std::vector<std::string> commands = SectionCommands("Play over the network");
    ASSERT_EQ(commands.size(), 2u);
    const std::uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string ours = std::to_string(port);
    ASSERT_NE(commands[0].find("--port=27015"), std::string::npos) << commands[0];
    ASSERT_NE(commands[1].find("--connect=127.0.0.1:27015"), std::string::npos) << commands[1];
    ASSERT_NE(commands[1].find("--server-key="), std::string::npos) << commands[1];

    Process server(ws, "/bin/sh", Shell(Replaced(commands[0], "27015", ours)), "server");
    ASSERT_TRUE(server.WaitFor("Dedicated server listening on UDP " + ours, std::chrono::seconds(60))) << server.Output();
    const std::string serverOut = server.Output();
    const size_t keyAt = serverOut.find("Server public key: ");
    ASSERT_NE(keyAt, std::string::npos) << serverOut;
    const std::string key = serverOut.substr(keyAt + 19, 64);

    Process client(ws, "/bin/sh", Shell(Replaced(commands[1], "27015", ours)), "client");
    const bool joined = client.WaitFor("Connected to server, assigned playerID=", std::chrono::seconds(120));
    EXPECT_EQ(client.Stop(), 0);
    EXPECT_EQ(server.Stop(), 0);
    ASSERT_TRUE(joined) << client.Output();
    EXPECT_NE(client.Output().find("Pinned server key " + key), std::string::npos) << client.Output();
}

}  // namespace
