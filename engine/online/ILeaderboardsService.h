#pragma once
// Named leaderboards: the signed-in player's best score per board, the top of
// a board, the entries around the player and the player's rank. Main thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::online {

struct LeaderboardInfo {
    std::string id;
    std::string displayName;
    bool descending = true;  // higher scores rank first
};

struct LeaderboardEntry {
    std::string uid;
    std::string displayName;
    std::int64_t score = 0;
    std::uint64_t submittedAt = 0;  // seconds since 1970
};

class ILeaderboardsService {
public:
    virtual ~ILeaderboardsService() = default;
    virtual void DefineLeaderboard(std::string_view id, std::string_view displayName, bool descending) = 0;
    virtual std::vector<LeaderboardInfo> ListLeaderboards() const = 0;
    virtual bool SubmitScore(std::string_view leaderboardId, std::int64_t score) = 0;
    // 0 returns every entry.
    virtual std::vector<LeaderboardEntry> GetTopScores(std::string_view leaderboardId, std::uint32_t count) const = 0;
    // Up to `count` entries on each side of the player's.
    virtual std::vector<LeaderboardEntry> GetScoresAroundPlayer(std::string_view leaderboardId,
                                                                std::uint32_t count) const = 0;
    // 1-based; 0 when the player has no entry or nobody is signed in.
    virtual std::uint32_t GetPlayerRank(std::string_view leaderboardId) const = 0;
};

}  // namespace zorv::online
