#pragma once
// Leaderboards kept by the server; entries come in the server's order.

#include "online/ILeaderboardsService.h"

namespace zorv::online {

class HttpOnlineClient;

class HttpLeaderboardsService final : public ILeaderboardsService {
public:
    explicit HttpLeaderboardsService(HttpOnlineClient& client) : m_client(client) {}
    void DefineLeaderboard(std::string_view id, std::string_view displayName, bool descending) override;
    std::vector<LeaderboardInfo> ListLeaderboards() const override;
    bool SubmitScore(std::string_view leaderboardId, std::int64_t score) override;
    std::vector<LeaderboardEntry> GetTopScores(std::string_view leaderboardId, std::uint32_t count) const override;
    std::vector<LeaderboardEntry> GetScoresAroundPlayer(std::string_view leaderboardId,
                                                        std::uint32_t count) const override;
    std::uint32_t GetPlayerRank(std::string_view leaderboardId) const override;

private:
    HttpOnlineClient& m_client;
};

}  // namespace zorv::online
