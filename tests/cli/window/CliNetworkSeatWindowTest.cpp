// The game in a window against a dedicated server whose one seat is taken:
// the client is turned away and says so in the HUD's banner while it waits
// to ask again; once the seat is free the same client joins, and no banner
// is drawn.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

// Pixels of the banner's warm white inside its band across the middle of a 640x360 window.
int BannerPixels(const Image& image) {
    // The band is fixed in pixels, rows 105 to 141 and columns 53 to 586, so it fits only shots
    // taken at 640x360. Both tests must keep that window size, and moving or resizing the banner
    // means changing these bounds.
    int count = 0;
    for (int row = 105; row < 142 && row < image.height; ++row) {
        // The image's own size also limits both loops, so a smaller shot gives a lower count
        // instead of a read past the buffer.
        for (int col = 53; col < 587 && col < image.width; ++col) {
            // Four bytes a pixel, row by row: in a 640 wide image, row 105 and column 53 start at
            // byte (105 * 640 + 53) * 4 = 269012.
            const unsigned char* p = &image.rgba[(std::size_t(row) * image.width + std::size_t(col)) * 4];
            // The last condition is what makes the white warm: 230, 215, 180 counts because 230
            // exceeds 195, while pure white fails because 255 does not exceed 270.
            if (p[0] > 200 && p[1] > 185 && p[2] > 140 && p[0] > p[2] + 15) ++count;
        }
    }
    return count;
}

// Three roles share one port: the server, a headless client that holds the only seat, and the
// windowed client, which is run twice with the same arguments. Only the holder's leaving differs
// between the two runs, so it accounts for the change from banner to seat.
TEST(CliNetworkSeatWindow, AClientAFullServerTurnsAwaySaysSoOnScreenUntilItJoins) {
    Workspace ws;
    const fs::path server = ws.Install(ZORV_SERVER_EXE);
    const fs::path engine = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const std::uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);
    // The very large frame limit keeps the server running until Stop is called at the end of the
    // test.
    Process host(ws, server,
                 {"--port=" + std::to_string(port), "--max-connections=1",
                  "--server-identity=" + (ws.root / "id.key").string(), "--frames=1000000"},
                 "server");
    ASSERT_TRUE(host.WaitFor("Dedicated server listening on UDP " + std::to_string(port))) << host.Output();
    std::smatch match;
    // The match refers into this string, so it needs a name and must outlive each use of match.
    // The output is read once, after the listening line, so the key must have been printed by
    // then.
    const std::string hostOut = host.Output();
    ASSERT_TRUE(std::regex_search(hostOut, match, std::regex("Server public key: ([0-9a-f]{64})")));
    const std::vector<std::string> connect = {"--connect=127.0.0.1:" + std::to_string(port),
                                              "--server-key=" + std::string(match[1])};

    std::vector<std::string> holderArgs = {"--headless", "--game", "--frames=1000000"};
    holderArgs.insert(holderArgs.end(), connect.begin(), connect.end());
    Process holder(ws, engine, holderArgs, "holder");
    // The seat has to be taken before the windowed client starts, or that client could get it and
    // never be turned away.
    ASSERT_TRUE(holder.WaitFor("Connected to server, assigned playerID=1", std::chrono::seconds(60)))
        << holder.Output();

    // At no more than 10 frames a second, 40 frames take about four seconds, which is longer than
    // the two second wait before the client asks again.
    const auto play = [&](const fs::path& shot) {
        std::vector<std::string> args = {"--game", "--window=0,0,640,360", "--max-fps=10", "--frames=40",
                                         "--screenshot=" + shot.string()};
        args.insert(args.end(), connect.begin(), connect.end());
        return RunProgram(engine, args, ws, ws.root, kSlowDeviceRun);
    };
    const fs::path fullShot = ws.root / "full.png", joinedShot = ws.root / "joined.png";
    const RunResult turnedAway = play(fullShot);
    ASSERT_FALSE(turnedAway.timedOut);
    ASSERT_EQ(turnedAway.exitCode, 0) << turnedAway.out << turnedAway.err;
    // The log and the banner word the same delay differently, "2.0s" and "2 s", so each has its
    // own check.
    EXPECT_NE(turnedAway.out.find("denied by the server (full) - trying again in 2.0s"), std::string::npos)
        << turnedAway.out;
    EXPECT_NE(turnedAway.out.find("On screen: Server full - trying again in 2 s"), std::string::npos)
        << turnedAway.out;
    EXPECT_EQ(turnedAway.out.find("assigned playerID"), std::string::npos);

    EXPECT_EQ(holder.Stop(), 0);
    // The holder's exit alone is not enough: the second run may start only after the server has
    // noticed the disconnect, as the seat counts as taken until then.
    ASSERT_TRUE(host.WaitFor("Connection 1 (player 1) disconnected: Disconnected")) << host.Output();
    const RunResult joined = play(joinedShot);
    ASSERT_FALSE(joined.timedOut);
    ASSERT_EQ(joined.exitCode, 0) << joined.out << joined.err;
    // The text stops at the equals sign, so the check holds whichever player ID the server gives
    // out next.
    EXPECT_NE(joined.out.find("Connected to server, assigned playerID="), std::string::npos) << joined.out;
    EXPECT_EQ(joined.out.find("On screen:"), std::string::npos) << joined.out;

    Image full, seated;
    ASSERT_TRUE(LoadImage(fullShot, full));
    ASSERT_TRUE(LoadImage(joinedShot, seated));
    const int banner = BannerPixels(full), none = BannerPixels(seated);
    // The first bound proves there is a banner at all, and the second compares the two shots so
    // that a few scene pixels of a similar colour do not matter. With 2000 banner pixels, the
    // joined shot must stay below 500.
    EXPECT_GT(banner, 200) << "banner pixels while turned away: " << banner << ", once joined: " << none;
    EXPECT_LT(none, banner / 4) << "banner pixels while turned away: " << banner << ", once joined: " << none;
    EXPECT_EQ(host.Stop(), 0);
}

// The same banner when the server goes away under a seated client: the loss and
// the reconnect attempts are on screen, not only in the log.
TEST(CliNetworkSeatWindow, AClientThatLosesItsServerSaysSoOnScreenWhileItReconnects) {
    // No seat holder is needed here: the windowed client is the server's only client, and the
    // server is stopped from the callback while that client is still running.
    Workspace ws;
    const fs::path server = ws.Install(ZORV_SERVER_EXE);
    const fs::path engine = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const std::uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);
    Process host(ws, server,
                 {"--port=" + std::to_string(port), "--server-identity=" + (ws.root / "id.key").string(),
                  "--frames=1000000"},
                 "server");
    ASSERT_TRUE(host.WaitFor("Dedicated server listening on UDP " + std::to_string(port))) << host.Output();
    std::smatch match;
    const std::string hostOut = host.Output();
    ASSERT_TRUE(std::regex_search(hostOut, match, std::regex("Server public key: ([0-9a-f]{64})")));

    const fs::path shot = ws.root / "lost.png";
    // Only the callback sets this, so the check for 0 after the run also fails if the callback was
    // never called.
    int serverExit = -1;
    // The server stops once the client has its seat; the client plays on to its last frame.
    const RunResult client = RunProgram(
        engine,
        {"--game", "--window=0,0,640,360", "--max-fps=5", "--frames=150", "--screenshot=" + shot.string(),
         "--connect=127.0.0.1:" + std::to_string(port), "--server-key=" + std::string(match[1])},
        ws, ws.root, kSlowDeviceRun, [&](pid_t) {
            // The client's output is polled until it reports its seat. If that takes longer than
            // 120 seconds the server is stopped anyway, and the missing line fails the ordered
            // check below instead of leaving the loop running forever. At 5 frames a second the
            // client's 150 frames last about 30 seconds, which leaves time for the loss to be
            // noticed and shown.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (std::chrono::steady_clock::now() < deadline &&
                   ReadWholeFile(ws.root / "stdout.txt").find("Connected to server, assigned playerID=") == std::string::npos)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            serverExit = host.Stop();
        });
    ASSERT_FALSE(client.timedOut);
    ASSERT_EQ(client.exitCode, 0) << client.out << client.err;
    EXPECT_EQ(serverExit, 0);
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(client.out)) lines.push_back(LogMessage(line));
    std::string missing;
    // The frame limit line comes last to show that the client kept running through the loss and
    // ended by its own limit, not because the server went away.
    EXPECT_TRUE(ContainsInOrder(lines,
                                {"[Network] Connected to server, assigned playerID=",
                                 "[Network] Reconnect attempt 1/5 to 127.0.0.1:" + std::to_string(port) + " in 2.0s",
                                 "[Network] On screen: Lost the server - reconnecting in 2 s (attempt 1 of 5)",
                                 "[App] --frames limit reached (150)"},
                                &missing))
        << missing << "\n"
        << client.out;
    Image image;
    ASSERT_TRUE(LoadImage(shot, image));
    EXPECT_GT(BannerPixels(image), 200) << "the banner is drawn at the last frame";
}

}  // namespace
