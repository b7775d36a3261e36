// The Online window through the program: it opens as a dock window and its
// command signs the test user in and out, lists boards and cloud saves,
// deletes a save and switches voice, over the local services and over a
// server named with "--online-url" whose answers are bounded on the way in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/online/FakeOnlineServer.h"

namespace {

using namespace zorv::test;

// Builds the whole "--exec" option for one run: the Online panel is opened first, then the
// caller's commands follow in order, and a last wait lets a frame run after them. Exec({"a", "b"})
// gives "--exec=wait 2;editor.panel Online;wait 1;a;b;wait 1". Lines are joined as they are, so a
// ';' inside one would split it into two commands.
std::string Exec(const std::vector<std::string>& lines) {
    std::string option = "--exec=wait 2;editor.panel Online;wait 1";
    for (const std::string& line : lines) option += ";" + line;
    return option + ";wait 1";
}

// All commands share one run because each reply depends on the state the earlier ones left: the
// board must be defined before a score is submitted, and the upload must come before the refresh
// that counts it.
TEST(CliOnlineWindow, TheWindowsCommandDrivesTheLocalServices) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,800,450", "--frames=12",
         Exec({"editor.online status", "editor.online signin", "online lb.define arena Arena",
               "online lb.submit arena 120", "online cloud.upload slot1 hello world", "editor.online refresh",
               "editor.online boards", "editor.online slots", "editor.online delete slot1", "editor.online voice on",
               "editor.online mute on", "online voice", "editor.online signout", "editor.online status"})});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The replies follow from the inputs: one board and one upload give "1 leaderboards, 1 cloud
    // saves", the only score, 120, takes rank 1, and "hello world" is 5 + 1 + 5 = 11 bytes.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] Online subsystem live: provider 'LocalStub'",
         "--exec: editor.panel Online -> shown Online",
         "--exec: editor.online status -> provider LocalStub (available), signed out, achievements 0/3",
         "--exec: editor.online signin -> signed in as Editor User (editor)",
         "--exec: editor.online refresh -> 1 leaderboards, 1 cloud saves",
         "--exec: editor.online boards -> Arena (arena): 1. Editor User 120 (rank 1)",
         "--exec: editor.online slots -> slot1 11 bytes",
         "--exec: editor.online delete slot1 -> deleted cloud save slot1, 0 left",
         "--exec: editor.online voice on -> voice chat enabled",
         "--exec: editor.online mute on -> local mic muted",
         "--exec: online voice -> voice: enabled, PushToTalk, mic muted",
         "--exec: editor.online signout -> signed out",
         "--exec: editor.online status -> provider LocalStub (available), signed out",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing;
    // The last folder is the user id that the sign-in reply shows in brackets. Checking that the
    // folder exists gives the next check its meaning: a missing slot1.bin alone would also pass if
    // the upload had gone somewhere else.
    const fs::path cloud = ws.root / "bin" / "Saved" / "Online" / "cloud" / "editor";
    EXPECT_TRUE(fs::is_directory(cloud)) << "the upload went to the test user's folder";
    EXPECT_FALSE(fs::exists(cloud / "slot1.bin"));
}

TEST(CliOnlineWindow, AServersBoardsReachTheWindowBounded) {
    // Declared at the top of the test so that it outlives the run: its recorded requests are read
    // after the program has ended.
    FakeOnlineServer server;
    const std::string longName(5000, 'n');
    server.On("GET /v1/leaderboards",
              {200, R"({"boards":[{"id":"arena","displayName":")" + longName + R"(","descending":true}]})", {}});
    std::string entries;
    // Thirty entries with scores 1000 down to 971, three times what the request's n=10 asks for,
    // so the program itself has to cut the list.
    for (int i = 0; i < 30; ++i)
        entries += (i ? "," : "") + std::string(R"({"uid":"u)") + std::to_string(i) + R"(","displayName":"P)" +
                   std::to_string(i) + R"(","score":)" + std::to_string(1000 - i) + R"(,"submittedAt":1})";
    server.On("GET /v1/leaderboards/arena/top?n=10", {200, R"({"entries":[)" + entries + "]}", {}});
    // The signed-in user is not among the entries above, so the "(rank 3)" expected below can only
    // come from this answer.
    server.On("GET /v1/leaderboards/arena/rank", {200, R"({"rank":3})", {}});
    Workspace ws;
    ws.extraEnv["ZORV_ONLINE_API_KEY"] = "window-key";
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const std::vector<std::string> log =
        RunForLog(ws, program,
                  {"--window=0,0,800,450", "--frames=10", "--online-url=" + server.Url(),
                   Exec({"editor.online signin", "editor.online refresh", "editor.online boards", "editor.online status"})});
    ASSERT_FALSE(log.empty());
    std::string tenEntries;
    // Places count from 1 while the names count from 0: " 1. P0 1000 2. P1 999" and so on to " 10.
    // P9 991".
    for (int i = 0; i < 10; ++i) tenEntries += " " + std::to_string(i + 1) + ". P" + std::to_string(i) + " " + std::to_string(1000 - i);
    const std::string kept(128, 'n');
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] Online subsystem live: provider 'ZorvOnline'",
                                 "--exec: editor.online signin -> signed in as Editor User (editor)",
                                 "--exec: editor.online refresh -> 1 leaderboards, 0 cloud saves",
                                 "--exec: editor.online boards -> " + kept + " (arena):" + tenEntries + " (rank 3)",
                                 "--exec: editor.online status -> provider ZorvOnline (available), signed in as Editor "
                                 "User (editor)"},
                                &missing))
        << missing;
    // The ordered check fixes the boards reply at exactly 128 letters; this one covers the whole
    // log, where a run of 129 fails.
    EXPECT_FALSE(ContainsAny(log, kept + "n")) << "a board's name is cut to what the window keeps";
    EXPECT_FALSE(ContainsAny(log, "11. P10"));
    bool signedIn = false;
    // Every request is looked at, so the sign-in may come at any place among them. The body is
    // compared as text: key order and spacing count.
    for (const SeenRequest& request : server.Requests())
        signedIn = signedIn || (request.target == "/v1/auth/signin" &&
                                request.body == R"({"displayName":"Editor User","uid":"editor"})");
    EXPECT_TRUE(signedIn) << "the window's test user reached the server";
}

}  // namespace
