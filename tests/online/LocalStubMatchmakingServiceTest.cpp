// The offline matchmaking queue: tickets, grouping and match order.

#include <gtest/gtest.h>

#include "online/LocalStubIdentityService.h"
#include "online/LocalStubMatchmakingService.h"
#include "tests/online/LocalServiceFolder.h"

namespace {

using namespace zorv::online;

// Feeds tickets into the matchmaking queue and checks which groups come out. A ticket belongs to
// the user signed in when it is created, so Queue signs in as each player first. Nothing is
// matched until ProcessQueue runs; it returns the number of matches formed and reports each one
// through the callback, which SetUp points at the matches list. Tests compare that list, the
// returned count and the tickets left over.
class Matchmaking : public ::testing::Test {
protected:
    void SetUp() override {
        mm.SetMatchFoundCallback([this](const Match& m) { matches.push_back(m); });
    }
    // Returns the ticket id, or an empty string if the ticket was refused, and leaves uid signed
    // in. EXPECT_TRUE is used because the ASSERT macros can't be used in a function that returns a
    // value.
    std::string Queue(const std::string& uid, const char* mode, std::uint32_t players) {
        EXPECT_TRUE(identity.SignIn(uid, uid));
        return mm.CreateTicket(mode, players);
    }
    zorv::test::LocalServiceFolder folder;
    LocalStubIdentityService identity{folder.Root()};
    LocalStubMatchmakingService mm{&identity};
    std::vector<Match> matches;
};

TEST_F(Matchmaking, TicketsAreRefusedWithoutUsingNumbers) {
    EXPECT_EQ(mm.CreateTicket("duel", 2), "") << "signed out";
    ASSERT_TRUE(identity.SignIn("a", "A"));
    EXPECT_EQ(mm.CreateTicket("", 2), "");
    EXPECT_EQ(mm.CreateTicket("duel", 0), "");
    // The three refusals above used no number, so the first ticket is 1. A cancelled number is not
    // given out again: the next ticket is 2.
    EXPECT_EQ(mm.CreateTicket("duel", 2), "ticket-1");
    EXPECT_EQ(mm.CreateTicket("other", 2), "") << "one ticket per player";
    EXPECT_TRUE(mm.CancelTicket("ticket-1"));
    EXPECT_FALSE(mm.CancelTicket("ticket-1"));
    EXPECT_EQ(mm.CreateTicket("duel", 2), "ticket-2");
    // Without an identity service there is no user, and tickets are refused as when signed out.
    LocalStubMatchmakingService none(nullptr);
    EXPECT_EQ(none.CreateTicket("duel", 2), "");
}

TEST_F(Matchmaking, GroupsOfEqualModeAndSize) {
    struct Ticket {
        const char* uid;
        const char* mode;
        std::uint32_t players;
    };
    struct Case {
        std::vector<Ticket> tickets;
        std::uint32_t formed;
        std::vector<std::vector<std::string>> groups;
        std::size_t left;
    };
    // Mode and player count must both match exactly, and "x" is not "X". In the first case A and C
    // are grouped past B, who stays queued. Five tickets for two players give A with B and C with
    // D, and E waits.
    const Case cases[] = {
        {{{"A", "X", 2}, {"B", "Y", 2}, {"C", "X", 2}}, 1, {{"A", "C"}}, 1},
        {{{"A", "X", 2}, {"B", "X", 3}}, 0, {}, 2},
        {{{"A", "X", 3}, {"B", "X", 3}}, 0, {}, 2},
        {{{"A", "X", 3}, {"B", "X", 3}, {"C", "X", 3}}, 1, {{"A", "B", "C"}}, 0},
        {{{"A", "X", 2}, {"B", "X", 2}, {"C", "X", 2}, {"D", "X", 2}, {"E", "X", 2}}, 2, {{"A", "B"}, {"C", "D"}}, 1},
        {{{"A", "X", 1}, {"B", "X", 1}, {"C", "X", 1}}, 3, {{"A"}, {"B"}, {"C"}}, 0},  // oldest first
        {{{"A", "x", 2}, {"B", "X", 2}}, 0, {}, 2},
    };
    for (const Case& c : cases) {
        // Leftover tickets would join this case's groups, and their owners could not queue again.
        // Cancelling goes by ticket id, whoever is signed in.
        for (const MatchmakingTicket& t : mm.GetTickets()) mm.CancelTicket(t.ticketId);
        matches.clear();
        for (const Ticket& t : c.tickets) ASSERT_FALSE(Queue(t.uid, t.mode, t.players).empty()) << t.uid;
        EXPECT_EQ(mm.ProcessQueue(), c.formed);
        std::vector<std::vector<std::string>> groups;
        for (const Match& m : matches) groups.push_back(m.playerUids);
        EXPECT_EQ(groups, c.groups) << c.tickets.size();
        EXPECT_EQ(mm.GetTickets().size(), c.left);
    }
}

TEST_F(Matchmaking, MatchNumbersAndNoCallback) {
    Queue("A", "X", 2);
    Queue("B", "X", 2);
    ASSERT_EQ(mm.ProcessQueue(), 1u);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].matchId, "match-1");
    EXPECT_EQ(matches[0].gameMode, "X");
    mm.SetMatchFoundCallback({});
    Queue("C", "X", 1);
    // With no callback set, C's match is not reported but still takes number 2, so D's is match-3.
    EXPECT_EQ(mm.ProcessQueue(), 1u) << "matches still form and leave the queue";
    EXPECT_TRUE(mm.GetTickets().empty());
    mm.SetMatchFoundCallback([this](const Match& m) { matches.push_back(m); });
    Queue("D", "X", 1);
    ASSERT_EQ(mm.ProcessQueue(), 1u);
    EXPECT_EQ(matches.back().matchId, "match-3");
}

}  // namespace
