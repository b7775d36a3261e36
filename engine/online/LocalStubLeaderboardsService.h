#pragma once
// The offline leaderboards service: every board in memory, ranked here, one
// best entry per player, all kept in one shared file under the root folder.

#include <map>
#include <string>

#include "online/ILeaderboardsService.h"

namespace zorv::online {

class IIdentityService;

class LocalStubLeaderboardsService final : public ILeaderboardsService {
public:
    LocalStubLeaderboardsService(std::string rootFolder, IIdentityService* identity);

    void DefineLeaderboard(std::string_view id, std::string_view displayName, bool descending) override;
    std::vector<LeaderboardInfo> ListLeaderboards() const override;
    // False while signed out, for an unknown board, or when a better score
    // could not be written (the board is then unchanged).
    bool SubmitScore(std::string_view leaderboardId, std::int64_t score) override;
    std::vector<LeaderboardEntry> GetTopScores(std::string_view leaderboardId, std::uint32_t count) const override;
    std::vector<LeaderboardEntry> GetScoresAroundPlayer(std::string_view leaderboardId,
                                                        std::uint32_t count) const override;
    std::uint32_t GetPlayerRank(std::string_view leaderboardId) const override;

    std::string FilePath() const { return m_root + "/leaderboards.json"; }

private:
    struct Leaderboard {
        std::string id;
        std::string displayName;
        bool descending = true;
        std::vector<LeaderboardEntry> entries;  // in ranking order
    };
    static void SortEntries(Leaderboard& board);
    bool LoadFromDisk();
    bool SaveToDisk() const;
    // The 0-based position of the signed-in player's entry, or -1.
    long PlayerPosition(const Leaderboard& board) const;
    const Leaderboard* Find(std::string_view id) const;

    std::string m_root;
    IIdentityService* m_identity;
    std::map<std::string, Leaderboard, std::less<>> m_boards;
};

}  // namespace zorv::online
