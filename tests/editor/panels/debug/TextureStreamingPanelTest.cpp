// The Texture Streaming window over a real streamer: byte sizes and cap texts
// as it reads them, the unbound text, the budget line and both tables, the cap
// applied from its field, the pump batch kept at 1 or more, "Pump now"
// starting at most a batch and "Clear queue" emptying the table, and the
// "editor.texstream" command with the input it refuses.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/JobSystem.h"
#include "editor/panels/ByteSize.h"
#include "editor/panels/debug/TextureStreamingPanel.h"
#include "rhi/assets/TextureStreamer.h"
#include "tests/ui/GuiTestFixture.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// FormatByteSize drops the remainder, so 1048575 bytes read 1023 KB, and MB is its largest unit:
// 5ull << 30 reads 5120 MB. ParseCapText skips leading blanks and stops at the first character
// that is no digit; a sign or an empty text gives no value.
TEST(TextureStreamingPanel, SizesPrintInWholeUnitsAndCapTextsReadOnlyLeadingDigitsThatFit) {
    struct SizeCase {
        uint64_t bytes;
        const char* shown;
    };
    for (const SizeCase& c : std::vector<SizeCase>{{0, "0 B"},
                                                   {1023, "1023 B"},
                                                   {1024, "1 KB"},
                                                   {1048575, "1023 KB"},
                                                   {1048576, "1 MB"},
                                                   {5ull << 30, "5120 MB"},
                                                   {UINT64_MAX, "17592186044415 MB"}}) {
        EXPECT_EQ(FormatByteSize(c.bytes), c.shown) << c.bytes;
    }
    struct CapCase {
        const char* text;
        std::optional<uint64_t> read;
    };
    // 18446744073709551615 is the largest 64-bit value and is still read. One more has no value
    // instead of wrapping round to 0, which would mean an unlimited cap.
    for (const CapCase& c : std::vector<CapCase>{{"0", 0},
                                                 {"4096", 4096},
                                                 {"  \t77", 77},
                                                 {"2048kb", 2048},
                                                 {"18446744073709551615", UINT64_MAX},
                                                 {"", std::nullopt},
                                                 {"   ", std::nullopt},
                                                 {"abc", std::nullopt},
                                                 {"-5", std::nullopt},
                                                 {"18446744073709551616", std::nullopt},
                                                 {"99999999999999999999999", std::nullopt}}) {
        EXPECT_EQ(TextureStreamingPanel::ParseCapText(c.text), c.read) << '"' << c.text << '"';
    }
}

class TextureStreamingFrames : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        width = 900.0f;
        height = 900.0f;
        panel.SetStreamer(&streamer);
    }
    // Two tests start the process-wide job system. It is stopped before the fixture's streamer
    // goes away, since started jobs may still work for it, and so that the console test finds it
    // not running.
    void TearDown() override { core::JobSystem::Instance().Shutdown(); }
    void Draw() {
        Frame([&] {
            gui.Begin("Texture Streaming", {0.0f, 0.0f, width, height}, 1 | 2);
            panel.Draw(world, gui);
            gui.End();
        });
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const ui::TextCmd* t : Texts()) texts.push_back(t->text);
        return texts;
    }
    // The texts drawn between two texts (exclusive), in order.
    std::vector<std::string> Between(const std::string& first, const std::string& last) const {
        std::vector<std::string> out;
        bool in = false;
        for (const std::string& t : Shown()) {
            // The end is tested before the push and the start after it, so neither boundary text
            // is collected. If last never comes, the rest of the frame is returned; the tests pass
            // "\x01", which the panel does not draw, to read a table to the end.
            if (in && t == last) return out;
            if (in) out.push_back(t);
            if (t == first) in = true;
        }
        return out;
    }
    bool Click(const std::string& label) {
        return ClickFirstMatching([&](const ui::TextCmd& t) { return t.text == label; }, [this] { Draw(); });
    }
    // Opens both headers (they start closed).
    void OpenHeaders() {
        // A failed ASSERT leaves this helper only, not the test that called it.
        ASSERT_TRUE(Click("Budget"));
        ASSERT_TRUE(Click("Pending requests"));
    }
    // The file does not exist, so no case depends on texture data: a load that is started finds
    // nothing to read.
    void Register(uint32_t id) { streamer.Register(id, "/nonexistent/zorv_texstream_test.zorvtex", {}, 0); }

    core::World world;
    // Declared before panel and therefore destroyed after it, because the panel is given its
    // address in SetUp.
    rhi::TextureStreamer streamer;
    TextureStreamingPanel panel;
};

TEST_F(TextureStreamingFrames, UnboundItDrawsTheTitleAndTheHintOnlyAndEveryActionFails) {
    // Undoes the binding made in SetUp; the actions below then report failure through what they
    // return, false or 0 started.
    panel.SetStreamer(nullptr);
    Draw();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Texture Streaming", TextureStreamingPanel::kUnbound}));
    EXPECT_FALSE(panel.TakeSnapshot().bound);
    EXPECT_FALSE(panel.ApplyCap(10));
    EXPECT_EQ(panel.PumpNow(4), 0u);
    EXPECT_FALSE(panel.ClearQueue());
}

TEST_F(TextureStreamingFrames, ItShowsTheBudgetTheResidentTexturesOldestFirstAndTheQueueBySequence) {
    for (uint32_t id : {30u, 10u, 20u}) Register(id);
    (void)streamer.Residency().Insert(7, 1024);
    (void)streamer.Residency().Insert(8, 3000);
    (void)streamer.Residency().Insert(9, 1048576);
    streamer.Residency().MarkUsed(7);  // now the most recently used
    // Requested 30, 10, 20: the hash map holds them in its own order.
    ASSERT_TRUE(streamer.Request(30, 2, 0.5f));
    ASSERT_TRUE(streamer.Request(10, 1, 2.0f));
    ASSERT_TRUE(streamer.Request(20, 0, 1.0f));
    Draw();
    OpenHeaders();
    Draw();
    const std::vector<std::string> shown = Shown();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Texture Streaming");
    EXPECT_EQ(shown[1], "Registered textures: 3");
    // 1024 + 3000 + 1048576 bytes are a little over 1 MB, and the remainder is dropped.
    EXPECT_NE(FindText("Resident: 1 MB / unlimited"), nullptr) << "cap 0 reads unlimited";
    // Inserted as 7, 8, 9; marking 7 as used moved it behind 9. Texture 8 with 3000 bytes shows 2
    // KB, while the snapshot below keeps the exact size.
    EXPECT_EQ(Between("Bytes", "Pending requests"), (std::vector<std::string>{"8", "2 KB", "9", "1 MB", "7", "1 KB"}));
    EXPECT_NE(FindText("Queued: 3"), nullptr);
    // Four texts make a row, the last being the sequence number. The rows follow the Request
    // calls, an order that neither the ids 30, 10, 20 nor the values 0.5, 2, 1 would give when
    // sorted.
    EXPECT_EQ(Between("Seq", "\x01"), (std::vector<std::string>{"30", "2", "0.500000", "1", "10", "1", "2.000000", "2",
                                                                "20", "0", "1.000000", "3"}));

    const TextureStreamingPanel::Snapshot s = panel.TakeSnapshot();
    EXPECT_EQ(s.residentBytes, 1024u + 3000u + 1048576u);
    ASSERT_EQ(s.lruRows.size(), 3u);
    EXPECT_EQ(s.lruRows[0].textureId, 8);
    EXPECT_EQ(s.lruRows[0].bytes, 3000u);
}

TEST_F(TextureStreamingFrames, ApplyCapWritesWhatTheFieldSpellsAndLeavesTheCapForTextWithoutANumber) {
    struct Case {
        const char* text;
        uint64_t capAfter;  // from a cap of 5000
        const char* line;
    };
    (void)streamer.Residency().Insert(1, 2048);
    for (const Case& c : std::vector<Case>{{"0", 0, "Resident: 2 KB / unlimited"},
                                           {"1048576", 1048576, "Resident: 2 KB / 1 MB"},
                                           {"3072bytes", 3072, "Resident: 2 KB / 3 KB"},
                                           {"", 5000, "Resident: 2 KB / 4 KB"},
                                           {"lots", 5000, "Resident: 2 KB / 4 KB"},
                                           {"99999999999999999999", 5000, "Resident: 2 KB / 4 KB"}}) {
        // The cap is set back to 5000 for each case, so reading 5000 afterwards shows that nothing
        // was applied. In whole units it prints as 4 KB.
        streamer.Residency().SetBudgetBytes(5000);
        panel.SetCapText(c.text);
        Draw();
        // The header stays open once clicked, and another click would close it again; it is
        // clicked only while its button is not drawn.
        if (!FindText("Apply cap")) ASSERT_TRUE(Click("Budget"));
        ASSERT_TRUE(Click("Apply cap")) << c.text;
        EXPECT_EQ(streamer.Residency().BudgetBytes(), c.capAfter) << '"' << c.text << '"';
        Draw();
        EXPECT_NE(FindText(c.line), nullptr) << '"' << c.text << '"';
    }
}

TEST_F(TextureStreamingFrames, DraggingThePumpBatchBelowOneStoresOne) {
    Draw();
    ASSERT_TRUE(Click("Pending requests"));
    const ui::TextCmd* label = FindText("Pump batch");
    ASSERT_NE(label, nullptr);
    // The label belongs to the last frame, so its position is read before the next Draw(). The
    // pointer goes to 70% of the width, at the height of the label's middle, where the row's value
    // is dragged.
    MoveMouse(width * 0.7f, label->position.y + label->size * 0.5f);
    Draw();
    Press();
    Draw();
    // The motion comes only after a frame with the button held, so that it counts as a drag. It is
    // set back to 0 before the release, or the next frame would move the value once more.
    next.mouseDeltaX = -40.0f;
    Draw();
    next.mouseDeltaX = 0.0f;
    Release();
    Draw();
    EXPECT_EQ(panel.PumpBatch(), 1);
}

TEST_F(TextureStreamingFrames, PumpNowStartsAtMostTheBatchAndClearQueueEmptiesTheTable) {
    // Needed for the pump: without a running job system it starts nothing.
    ASSERT_TRUE(core::JobSystem::Instance().Start(2));
    for (uint32_t id = 1; id <= 6; ++id) {
        Register(id);
        ASSERT_TRUE(streamer.Request(id, 0, 1.0f));
    }
    Draw();
    OpenHeaders();
    ASSERT_TRUE(Click("Pump now"));
    // Six equal requests less a batch of 4 leave 2 in the queue. The count does not wait for the
    // jobs, as a request leaves the queue when it is started.
    EXPECT_EQ(streamer.Requests().PendingCount(), 2u) << "a batch of 4 out of 6";
    Draw();
    EXPECT_NE(FindText("Queued: 2"), nullptr);
    ASSERT_TRUE(Click("Clear queue"));
    Draw();
    EXPECT_NE(FindText("Queued: 0"), nullptr);
    EXPECT_TRUE(Between("Seq", "\x01").empty()) << "no pending rows";
    EXPECT_TRUE(panel.TakeSnapshot().pendingRequests.empty());
}

TEST_F(TextureStreamingFrames, TheConsoleCommandReportsSetsPumpsClearsAndRefusesBadInput) {
    EXPECT_EQ(panel.ConsoleCommands().at(0).name, "editor.texstream");
    const auto run = [&](std::vector<std::string> args) { return panel.RunCommand(args); };

    (void)streamer.Residency().Insert(5, 4096);
    Register(5);
    EXPECT_EQ(run({}), "registered 1; resident 4096 bytes, cap 0 (Resident: 4 KB / unlimited); LRU 5 4 KB; queued 0");
    EXPECT_EQ(run({"cap", "65536"}), "cap set to 65536 bytes (64 KB)");
    EXPECT_EQ(streamer.Residency().BudgetBytes(), 65536u);
    EXPECT_STREQ(panel.CapText(), "65536") << "the field shows the applied cap";
    Draw();
    EXPECT_NE(FindText("Resident: 4 KB / 64 KB"), nullptr) << "the command opens the section it acted on";
    EXPECT_EQ(FindText("Queued: 0"), nullptr);
    struct Refused {
        std::vector<std::string> args;
        const char* replyStart;
    };
    // Here the whole word has to be a number: 64k is refused, although the field would read 2048kb
    // as 2048. A count must lie in 1 to 4096, and the table tries the first value on either side.
    for (const Refused& c : std::vector<Refused>{{{"cap", "-1"}, "invalid cap '-1'"},
                                                 {{"cap", "1e9"}, "invalid cap '1e9'"},
                                                 {{"cap", "64k"}, "invalid cap '64k'"},
                                                 {{"cap", "18446744073709551616"}, "invalid cap '18446744073709551616'"},
                                                 {{"cap", std::string(5000, '9')}, "invalid cap '9999"},
                                                 {{"cap"}, "usage: editor.texstream [status] | cap <bytes> | pump [count] | clear"},
                                                 {{"pump", "0"}, "invalid count '0': 1 to 4096"},
                                                 {{"pump", "4097"}, "invalid count '4097'"},
                                                 {{"pump", "x"}, "invalid count 'x'"},
                                                 {{"bogus"}, "usage: editor.texstream [status] | cap <bytes> | pump [count] | clear"},
                                                 {{"clear", "all"}, "usage: editor.texstream [status] | cap <bytes> | pump [count] | clear"}}) {
        const std::string reply = run(c.args);
        EXPECT_EQ(reply.rfind(c.replyStart, 0), 0u) << reply;
        // The argument of 5000 nines must not be repeated in full in the reply.
        EXPECT_LT(reply.size(), 200u);
        // The cap set by the command above has to survive each refused line.
        EXPECT_EQ(streamer.Residency().BudgetBytes(), 65536u) << reply;
    }
    EXPECT_EQ(run({"pump"}), "job system not running: nothing started");
    ASSERT_TRUE(core::JobSystem::Instance().Start(2));
    for (uint32_t id = 1; id <= 3; ++id) {
        Register(id);
        ASSERT_TRUE(streamer.Request(id, 0, 1.0f));
    }
    // Three queued less two started leaves one, which clear then reports as dropped.
    EXPECT_EQ(run({"pump", "2"}), "started 2 of 3 queued");
    EXPECT_EQ(run({"clear"}), "queue cleared (1 dropped)");
    EXPECT_EQ(streamer.Requests().PendingCount(), 0u);
    Draw();
    EXPECT_NE(FindText("Queued: 0"), nullptr);
    panel.SetStreamer(nullptr);
    // The missing streamer is reported even though the argument itself is valid.
    EXPECT_EQ(run({"cap", "1"}), "no TextureStreamer bound");
}

}  // namespace
}  // namespace zorv::editor
