// The Network Profiler window: byte totals and names as it prints them, the
// two texts without a session, and a server's counters and connections drawn
// and zeroed by "Reset Stats" while the connections stay.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/panels/ByteSize.h"
#include "editor/panels/debug/NetworkProfilerPanel.h"
#include "net/NetworkManager.h"
#include "tests/net/FakeTransport.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/FakeEngineServices.h"

namespace zorv::editor {
namespace {

using net::MessageType;

TEST(NetworkProfilerPanel, BytesStepThroughTheUnitsAndNamesFallBackForUnknownValues) {
    struct BytesCase {
        uint64_t bytes;
        const char* shown;
    };
    const uint64_t tebibyte = 1024ull * 1024ull * 1024ull * 1024ull;
    // From gigabytes on the number just grows: 5 TiB is 5 * 1024 = 5120 GB, and the largest
    // uint64_t, just under 2^64, divided by 2^30 rounds to 2^34 = 17179869184.0 GB.
    for (const BytesCase& c : std::vector<BytesCase>{{0, "0.0 B"},
                                                     {1023, "1023.0 B"},
                                                     {1024, "1.0 KB"},
                                                     {1536, "1.5 KB"},
                                                     {1048576, "1.0 MB"},
                                                     {5 * tebibyte, "5120.0 GB"},
                                                     {UINT64_MAX, "17179869184.0 GB"}}) {
        EXPECT_EQ(FormatBytes(c.bytes), c.shown) << c.bytes;
    }
    struct NameCase {
        uint8_t value;
        const char* role;
        const char* state;
    };
    // Value 3 tells the two tables apart: it is a state but no role. An unknown role reads as
    // None, just like 0, while an unknown state reads as a question mark.
    for (const NameCase& c : std::vector<NameCase>{{0, "None", "Disconnected"},
                                                   {1, "Server", "Connecting"},
                                                   {2, "Client", "Connected"},
                                                   {3, "None", "Disconnecting"},
                                                   {7, "None", "?"},
                                                   {255, "None", "?"}}) {
        // EXPECT_STREQ compares the characters, not the pointers; the cast to int makes a failure
        // print a number, since a uint8_t would be streamed as a character.
        EXPECT_STREQ(NetworkProfilerPanel::RoleName(c.value), c.role) << int(c.value);
        EXPECT_STREQ(NetworkProfilerPanel::StateName(c.value), c.state) << int(c.value);
    }
}

// The window of a running editor whose engine's session is `network`.
class NetworkProfilerFrames : public frames::EditorFrames {
protected:
    void SetUp() override {
        // The lambda reads the member each time the fake calls it, so a test can set network after
        // SetUp. The fake goes in before the base SetUp, and app is used only once that has run.
        engineServices.network = std::make_shared<zorv::test::FakeNetwork>([this] { return network; });
        EditorFrames::SetUp();
        panel = app->Registry().FindPanelAs<NetworkProfilerPanel>("Network Profiler");
        ASSERT_NE(panel, nullptr);
    }
    void Draw() {
        // Draws the panel alone over the whole frame instead of stepping the editor, and hands it
        // the session directly; a null network is the case without a session.
        Frame([&] {
            gui.Begin("Network Profiler", {0.0f, 0.0f, width, height}, 1 | 2);  // no title, as docked
            panel->Draw(network, gui);
            gui.End();
        });
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const ui::TextCmd* t : Texts()) texts.push_back(t->text);
        return texts;
    }
    bool Drawn(const std::string& text) const { return FindText(text) != nullptr; }
    bool Click(const std::string& text) {
        // The label must equal the whole text, which keeps a click on Connections away from the
        // line that merely contains Connections: 2. The click runs its own frames through Draw, so
        // the checks after it read the last of those.
        return ClickFirstMatching([&](const ui::TextCmd& t) { return t.text == text; }, [this] { Draw(); });
    }

    NetworkProfilerPanel* panel = nullptr;
    // Not owned: the test that sets it keeps the manager alive while frames are drawn.
    net::NetworkManager* network = nullptr;
};

TEST_F(NetworkProfilerFrames, WithoutASessionOnlyTheTwoNoSessionTextsAreDrawn) {
    width = 4000.0f;  // the help text on one line
    Draw();
    EXPECT_EQ(Shown(), (std::vector<std::string>{NetworkProfilerPanel::kNoSession, NetworkProfilerPanel::kNoSessionHelp}));
    EXPECT_EQ(panel->Summary(), std::string(NetworkProfilerPanel::kNoSession) + " | " + NetworkProfilerPanel::kNoSessionHelp);
    EXPECT_EQ(panel->ResetStats(), NetworkProfilerPanel::kNoSession);
}

TEST_F(NetworkProfilerFrames, AServersCountersAndConnectionsAreShownAndResetStatsZeroesOnlyTheCounters) {
    // Declared before the manager, so it is destroyed after it and still exists while the manager
    // shuts down.
    test::CapturedLog log;
    net::NetworkManager manager;
    auto owned = std::make_unique<test::FakeTransport>();
    // The manager takes ownership below; this plain pointer lets the test go on feeding messages
    // to the transport.
    test::FakeTransport* transport = owned.get();
    manager.Initialize({}, std::move(owned));
    ASSERT_TRUE(manager.StartServer(27015));
    transport->newConnections = {4, 9};
    transport->Deliver(4, MessageType::ConnReq);
    transport->Deliver(9, MessageType::ConnReq);
    transport->Deliver(4, MessageType::Game, std::vector<uint8_t>(2000, 7));
    // The manager takes in the new connections and their requests here, so the count of two is
    // checked only after this call.
    manager.Update(0.1);
    ASSERT_EQ(manager.GetConnectedCount(), 2u);
    network = &manager;

    Draw();
    EXPECT_TRUE(Drawn("Transport: unknown    Role: Server   Connections: 2  Running: yes"));
    EXPECT_TRUE(Drawn("Reset Stats"));
    // Built from the manager because the test does not fix the size of the replies. The received
    // line can be literal: 5 + 5 + 2005 = 2015 bytes, and 2015 / 1024 is 1.97, shown as 2.0.
    const std::string sent = "Sent:     " + FormatBytes(manager.BytesSent()) + "  (" +
                             std::to_string(manager.MessagesSent()) + " packets)";
    EXPECT_TRUE(Drawn(sent)) << sent;
    EXPECT_TRUE(Drawn("Received: 2.0 KB  (3 packets)")) << "two requests of 5 bytes and 2005 bytes of game data";
    EXPECT_FALSE(Drawn("Type             Sent    Recv")) << "sections start closed";
    EXPECT_FALSE(Drawn("ID     Player  State        Ping(ms)"));

    ASSERT_TRUE(Click("Packets by Type"));
    ASSERT_TRUE(Click("Connections"));
    EXPECT_TRUE(Drawn("Type             Sent    Recv"));
    EXPECT_TRUE(Drawn("ConnReq              0       2"));
    EXPECT_TRUE(Drawn("ConnAcc              2       0"));
    EXPECT_TRUE(Drawn("Game                 0       1"));
    // A kind with no traffic still gets its row.
    EXPECT_TRUE(Drawn("Voice                0       0"));
    EXPECT_TRUE(Drawn("ID     Player  State        Ping(ms)"));
    std::vector<std::string> rows;
    // Player ids and pings are read from the manager, and the rows are kept to be compared again
    // after the reset; the test calls no Update in between that could change a ping.
    for (const net::Connection& c : manager.GetConnections()) {
        char row[96];
        std::snprintf(row, sizeof(row), "%-5u  %-6u  %-12s  %.1f", c.id, static_cast<unsigned>(c.playerId), "Connected",
                      static_cast<double>(c.rttMs));
        rows.push_back(row);
        EXPECT_TRUE(Drawn(row)) << row;
    }
    ASSERT_EQ(rows.size(), 2u);

    ASSERT_TRUE(Click("Reset Stats"));
    // The counters are unsigned, so short of a wrap-around they cannot cancel each other out, and
    // a zero sum means that each one is zero.
    EXPECT_EQ(manager.BytesSent() + manager.BytesReceived() + manager.MessagesSent() + manager.MessagesReceived(), 0u);
    for (size_t kind = 0; kind < net::kMessageKindCount; ++kind) {
        EXPECT_EQ(manager.SentByKind()[kind] + manager.ReceivedByKind()[kind], 0u) << kind;
    }
    EXPECT_TRUE(Drawn("Sent:     0.0 B  (0 packets)"));
    EXPECT_TRUE(Drawn("Received: 0.0 B  (0 packets)"));
    EXPECT_TRUE(Drawn("ConnReq              0       0"));
    for (const std::string& row : rows) EXPECT_TRUE(Drawn(row)) << "connections stay: " << row;
    EXPECT_TRUE(Drawn("Transport: unknown    Role: Server   Connections: 2  Running: yes"));

    // The command's summary reads the same manager.
    const std::string summary = panel->Summary();
    EXPECT_TRUE(summary.starts_with("Transport: unknown    Role: Server   Connections: 2  Running: yes | Sent:     0.0 B"))
        << summary;
    EXPECT_NE(summary.find(" | " + rows[0]), std::string::npos) << summary;

    // With every peer gone the list says so.
    transport->Deliver(4, MessageType::Disconnect);
    transport->Deliver(9, MessageType::Disconnect);
    // The disconnects are handled in Update, and no click has drawn a frame since, so Draw is
    // called by hand. The section is still open from before, and the server keeps running with no
    // peers.
    manager.Update(0.1);
    Draw();
    EXPECT_TRUE(Drawn(NetworkProfilerPanel::kNoConnections));
    EXPECT_FALSE(Drawn("ID     Player  State        Ping(ms)"));
    EXPECT_TRUE(Drawn("Transport: unknown    Role: Server   Connections: 0  Running: yes"));
}

}  // namespace
}  // namespace zorv::editor
