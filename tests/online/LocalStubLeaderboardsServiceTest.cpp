// The offline leaderboards service: ranking, best scores, the player's
// neighbourhood and the shared file.

#include <gtest/gtest.h>

#include "online/LocalStubIdentityService.h"
#include "online/LocalStubLeaderboardsService.h"
#include "tests/core/CapturedLog.h"
#include "tests/online/LocalServiceFolder.h"

namespace {

using namespace zorv::online;

// Checks how the leaderboards service orders entries, keeps a player's best score and cuts out the
// part around a player. Scores of every account share the file leaderboards.json, while the
// signed-in user of the identity service decides who submits and whose rank is asked for. The
// tests either define boards and submit scores or put a ready file in place, then reduce the
// returned entries to uids to compare their order. Each test builds its service itself, so a file
// can be there first.
std::vector<std::string> Uids(const std::vector<LeaderboardEntry>& entries) {
    std::vector<std::string> out;
    for (const LeaderboardEntry& e : entries) out.push_back(e.uid);
    return out;
}

// Wraps raw JSON entries into a file with the single board "b". The caller supplies the commas
// between entries, and an empty string gives an empty array.
std::string Board(const std::string& entries, bool descending = true) {
    return "{\"type\":\"onlineLeaderboards\",\"leaderboards\":{\"b\":{\"displayName\":\"B\",\"descending\":" +
           std::string(descending ? "true" : "false") + ",\"entries\":[" + entries + "]}}}";
}

class Leaderboards : public ::testing::Test {
protected:
    zorv::test::LocalServiceFolder folder;
    LocalStubIdentityService identity{folder.Root()};
};

TEST_F(Leaderboards, RankingOrderFromTheFile) {
    // b and c tie at 70, and c leads because 20 is earlier than 30. The entry with an empty uid is
    // dropped; otherwise its 99 would be at the top.
    folder.Put("leaderboards.json",
               Board("{\"uid\":\"a\",\"score\":50,\"submittedAt\":10},{\"uid\":\"b\",\"score\":70,\"submittedAt\":30},"
                     "{\"uid\":\"c\",\"score\":70,\"submittedAt\":20},{\"uid\":\"\",\"score\":99}"));
    LocalStubLeaderboardsService lb(folder.Root(), &identity);
    EXPECT_EQ(Uids(lb.GetTopScores("b", 0)), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(Uids(lb.GetTopScores("b", 2)), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(Uids(lb.GetTopScores("b", 9)).size(), 3u);
    lb.DefineLeaderboard("b", "B", false);  // re-sorted at once
    // With lower scores first, a leads with 50. The tie still goes to the earlier submission, so c
    // stays ahead of b and the order is not a plain reversal.
    EXPECT_EQ(Uids(lb.GetTopScores("b", 0)), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_TRUE(lb.GetTopScores("nope", 0).empty());
}

TEST_F(Leaderboards, BestScoreRulesAndRanks) {
    LocalStubLeaderboardsService lb(folder.Root(), &identity);
    lb.DefineLeaderboard("high", "High", true);
    lb.DefineLeaderboard("fast", "Fast", false);
    EXPECT_FALSE(lb.SubmitScore("high", 1)) << "signed out";
    ASSERT_TRUE(identity.SignIn("p", "P"));
    EXPECT_FALSE(lb.SubmitScore("undefined", 1));
    // Defining two boards and having two scores refused must not have written the file.
    EXPECT_FALSE(folder.Exists("leaderboards.json"));
    struct Case {
        const char* board;
        std::int64_t score;
        std::int64_t kept;
    };
    // The last number is the score expected to remain. On "high", 5 after 10 leaves 10; on "fast",
    // where lower is better, 40 after 30 leaves 30.
    const Case cases[] = {{"high", 10, 10}, {"high", 5, 10}, {"high", 12, 12}, {"fast", 30, 30}, {"fast", 40, 30}, {"fast", 20, 20}};
    for (const Case& c : cases) {
        // A score worse than the stored one is still a successful submission; it just does not
        // replace the best.
        EXPECT_TRUE(lb.SubmitScore(c.board, c.score)) << c.board << c.score;
        EXPECT_EQ(lb.GetTopScores(c.board, 1).at(0).score, c.kept) << c.board << c.score;
        EXPECT_EQ(lb.GetPlayerRank(c.board), 1u);
    }
    identity.SignOut();
    // Ranks start at 1, so 0 means that there is no rank to give.
    EXPECT_EQ(lb.GetPlayerRank("high"), 0u);
    EXPECT_TRUE(lb.GetScoresAroundPlayer("high", 3).empty());

    // Another local account on the same folder sees the first one's scores.
    LocalStubLeaderboardsService reread(folder.Root(), &identity);
    // Nobody is signed in at this point: reading top scores and listing boards needs no user.
    ASSERT_EQ(reread.GetTopScores("high", 0).size(), 1u);
    EXPECT_EQ(reread.GetTopScores("high", 0)[0].uid, "p");
    EXPECT_EQ(reread.ListLeaderboards().size(), 2u);
}

TEST_F(Leaderboards, ScoresAroundThePlayer) {
    std::string entries;
    // Scores fall from 100 to 94 as i grows, so u0 to u6 are already in rank order and u3 has rank
    // 4.
    for (int i = 0; i < 7; ++i)
        entries += std::string(i ? "," : "") + "{\"uid\":\"u" + std::to_string(i) + "\",\"score\":" + std::to_string(100 - i) +
                   ",\"submittedAt\":1}";
    folder.Put("leaderboards.json", Board(entries));
    LocalStubLeaderboardsService lb(folder.Root(), &identity);
    struct Case {
        const char* player;
        std::uint32_t count;
        std::vector<std::string> around;
        std::uint32_t rank;
    };
    // The count is the number of neighbours wanted on each side. u3 with 1 gives three entries. At
    // the ends the missing side is not made up from the other: u0 with 2 gives three entries, not
    // five. A count of 10 is cut to the seven that exist, and a player without an entry gets an
    // empty list and rank 0.
    const Case cases[] = {
        {"u0", 2, {"u0", "u1", "u2"}, 1},
        {"u3", 0, {"u3"}, 4},
        {"u3", 1, {"u2", "u3", "u4"}, 4},
        {"u6", 2, {"u4", "u5", "u6"}, 7},
        {"u5", 10, {"u0", "u1", "u2", "u3", "u4", "u5", "u6"}, 6},
        {"stranger", 2, {}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(identity.SignIn(c.player, c.player));
        EXPECT_EQ(Uids(lb.GetScoresAroundPlayer("b", c.count)), c.around) << c.player << " " << c.count;
        EXPECT_EQ(lb.GetPlayerRank("b"), c.rank) << c.player;
    }
}

TEST_F(Leaderboards, DamagedFilesAndFailedSaves) {
    zorv::test::CapturedLog log;
    // Each shape this build cannot read is reported and kept aside, never replaced by the next save.
    const char* damaged[] = {"{\"type\":\"onlineLeaderboards\",\"leaderboards\":[1]}", "{\"type\":\"other\"}",
                             "[]"};
    // The captured log covers the whole test, so the expected count grows by exactly one with each
    // damaged file.
    size_t reported = 0;
    for (const char* content : damaged) {
        folder.Put("leaderboards.json", content);
        // A new service for each content makes the file load again.
        LocalStubLeaderboardsService lb(folder.Root(), &identity);
        EXPECT_TRUE(lb.ListLeaderboards().empty()) << content;
        EXPECT_EQ(log.Count("LocalStubLeaderboardsService::LoadFromDisk: parse '"), ++reported) << content;
        // The kept copy holds the damaged content unchanged and replaces the copy from the
        // previous round.
        EXPECT_EQ(folder.Read("leaderboards.json.corrupt"), content);
    }
    folder.Put("leaderboards.json", Board("{\"uid\":\"a\",\"score\":\"many\"}"));
    {
        LocalStubLeaderboardsService lb(folder.Root(), &identity);
        // One score of the wrong kind costs the whole board here, not just its entry.
        EXPECT_TRUE(lb.ListLeaderboards().empty());
        EXPECT_EQ(log.Count("LocalStubLeaderboardsService::LoadFromDisk: parse '"), ++reported);
        EXPECT_TRUE(folder.Exists("leaderboards.json.corrupt"));
    }
    // A folder where the file belongs: the score is refused and not kept.
    std::filesystem::create_directories(folder.root / "leaderboards.json");
    LocalStubLeaderboardsService lb(folder.Root(), &identity);
    // Defining the board works in memory even though the file can't be written, so the refusal
    // below comes from the save and not from an unknown board.
    lb.DefineLeaderboard("b", "B", true);
    ASSERT_TRUE(identity.SignIn("p", "P"));
    EXPECT_FALSE(lb.SubmitScore("b", 5));
    EXPECT_TRUE(lb.GetTopScores("b", 0).empty());
    EXPECT_TRUE(log.Has("LocalStubLeaderboardsService::SaveToDisk: open '"));
}

}  // namespace
