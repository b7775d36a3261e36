// Multiplayer Play: the launch plan, and real child processes (a stand-in
// script) with their log files, echoed errors, status and the private key.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/shell/scene/MultiplayerPlay.h"
#include "tests/core/CapturedLog.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Checks launch plans as plain lists of names and arguments, then starts real processes and
// follows them to their end. In the second test a shell script stands in for the programs and
// picks its part from its first argument. Start clears old logs, writes the key and launches the
// children; after that the running count, the status lines and the captured log tell how they
// fare, until Stop ends what is left. Its files live in a temporary folder named by process id, so
// parallel runs do not collide.
TEST(MultiplayerPlay, LaunchPlanForAListenServerAndADedicatedOne) {
    MultiplayerPlaySettings settings;
    settings.mode = 1;
    settings.players = 2;
    settings.networkPreset = 2;
    const std::vector<MultiplayerLaunch> listen =
        BuildMultiplayerLaunches(settings, "/bin/ZorvEngine", "/bin/ZorvServer", "/p/Demo.zorvproj", "/s/pie.json", "/k/id.key",
                                 std::string(64, 'a'), 960, 560);
    // In mode 1 the first player is also the server, so two players need just two processes.
    ASSERT_EQ(listen.size(), 2u);
    EXPECT_EQ(listen[0].name, "Player 1 (Listen Server)");
    EXPECT_EQ(listen[1].name, "Player 2");
    // The window title takes "Demo" from the project's file name, and the latency, loss and jitter
    // come from preset 2.
    EXPECT_EQ(listen[1].argv,
              (std::vector<std::string>{"/bin/ZorvEngine", "--game", "--connect=127.0.0.1:27215",
                                        "--window-title=Demo - Client (Player 2)", "--server-key=" + std::string(64, 'a'),
                                        "--window=1016,40,960,560", "--project=/p/Demo.zorvproj", "--scene=/s/pie.json",
                                        "--sim-latency=30", "--sim-loss=0.01", "--sim-jitter=5"}));

    settings.mode = 2;
    settings.players = 9;  // clamped to 4
    settings.networkPreset = 7;  // reads as "None"
    const std::vector<MultiplayerLaunch> dedicated =
        BuildMultiplayerLaunches(settings, "/bin/ZorvEngine", "/bin/ZorvServer", "", "", "/k/id.key", "", 960, 560);
    // Four players after the clamp plus a server of its own, which comes first in the list.
    ASSERT_EQ(dedicated.size(), 5u);
    EXPECT_EQ(dedicated[0].argv, (std::vector<std::string>{"/bin/ZorvServer", "--server", "--port=27215",
                                                           "--server-identity=/k/id.key", "--scene="}));
    // Index 4 is Player 4, as the server holds index 0. It shares x 1016 with Player 2 but sits a
    // row lower: 40 + 560 of height + 48 gives 648.
    EXPECT_NE(std::find(dedicated[4].argv.begin(), dedicated[4].argv.end(), "--window=1016,648,960,560"), dedicated[4].argv.end());
    // Mode 0 launches nothing.
    settings.mode = 0;
    EXPECT_TRUE(BuildMultiplayerLaunches(settings, "a", "b", "", "", "", "", 960, 560).empty());
    EXPECT_STREQ(GetNetworkPresetName(9), "None");
}

TEST(MultiplayerPlay, ChildrenLogToTheirFilesEchoErrorsAndStop) {
    test::CapturedLog log;
    const fs::path root = fs::temp_directory_path() / ("zorv_mpplay_" + std::to_string(::getpid()));
    fs::create_directories(root / "logs");
    // A leftover from an earlier run, which Start is expected to remove.
    std::ofstream(root / "logs" / "old.log") << "stale";
    // The stand-in program: the server stays, the players say one error and leave.
    const fs::path program = root / "child.sh";
    // The server's first argument is --server and a player's is --game, hence "no map --game"
    // below. With exec, sleep takes over the shell's process, so stopping that process leaves no
    // sleep behind. Its 30 seconds outlast the 20-second wait.
    std::ofstream(program) << "#!/bin/sh\ncase \"$1\" in --server) echo serving; exec sleep 30;; esac\necho \"[error] no map $1\"\n";
    fs::permissions(program, fs::perms::owner_all);

    MultiplayerPlaySettings settings;
    settings.mode = 2;
    settings.players = 2;
    MultiplayerPlay play;
    std::string error;
    // This folder does not exist yet, so Start has to create it. It lies beside the logs, not
    // among them.
    const std::string identity = (root / "identity" / "server_identity.key").string();
    ASSERT_TRUE(play.Start(settings, program.string(), {}, {}, (root / "scene.json").string(), (root / "logs").string(),
                           identity, &error));
    EXPECT_FALSE(fs::exists(root / "logs" / "old.log"));
    struct stat info {};
    ASSERT_EQ(::stat(identity.c_str(), &info), 0);
    // The mask keeps the permission bits: only the owner may read or write the private key.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(root / "logs" / "server_identity.key"));

    // The players exit by themselves; the server keeps running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits until the server alone is left; the deadline keeps a stuck child from hanging the
    // test.
    while (play.GetRunningCount() > 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(play.GetRunningCount(), 1u);
    // A child that has ended keeps its line and is marked as closed.
    EXPECT_EQ(play.GetStatusLines(), (std::vector<std::string>{"Server", "Player 1 (closed)", "Player 2 (closed)"}));
    EXPECT_TRUE(log.Has("[Player 2] [error] no map --game"));
    play.Stop();
    EXPECT_EQ(play.GetRunningCount(), 0u);
    // The 3 counts every instance that was started, though two had already closed by themselves.
    EXPECT_TRUE(log.Has("Multiplayer Play: stopped 3 instance(s)"));
    // Each child's output goes to a file named after its launch, here "Server".
    std::ifstream server(root / "logs" / "Server.log");
    std::string first;
    std::getline(server, first);
    EXPECT_EQ(first, "serving");

    // A program that cannot start is reported by name.
    EXPECT_FALSE(play.Start(settings, (root / "missing").string(), {}, {}, "", (root / "logs").string(), identity, &error));
    EXPECT_EQ(error, "could not start Player 2");
    fs::remove_all(root);
}

}  // namespace
}  // namespace zorv::editor
