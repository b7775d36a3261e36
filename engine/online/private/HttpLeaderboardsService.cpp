#include "online/private/HttpLeaderboardsService.h"

#include "online/private/HttpJsonFields.h"
#include "online/private/HttpOnlineClient.h"

namespace zorv::online {
namespace {

std::string BoardPath(std::string_view id, std::string_view rest) {
    return "/leaderboards/" + HttpOnlineClient::EncodePathSegment(id) + std::string(rest);
}

std::vector<LeaderboardEntry> ReadEntries(const std::optional<nlohmann::json>& answer) {
    if (!answer) return {};
    return ReadList<LeaderboardEntry>(*answer, "entries", [](JsonFields& f) {
               return LeaderboardEntry{f.Text("uid"), f.Text("displayName"), f.I64("score"), f.U64("submittedAt")};
           }).value_or(std::vector<LeaderboardEntry>{});
}

}  // namespace

void HttpLeaderboardsService::DefineLeaderboard(std::string_view id, std::string_view displayName, bool descending) {
    if (id.empty()) return;
    (void)m_client.PostJson("/leaderboards/define",
                            {{"descending", descending}, {"displayName", std::string(displayName)}, {"id", std::string(id)}});
}

std::vector<LeaderboardInfo> HttpLeaderboardsService::ListLeaderboards() const {
    const std::optional<nlohmann::json> answer = m_client.GetJson("/leaderboards");
    if (!answer) return {};
    return ReadList<LeaderboardInfo>(*answer, "boards", [](JsonFields& f) {
               return LeaderboardInfo{f.Text("id"), f.Text("displayName"), f.Bool("descending", true)};
           }).value_or(std::vector<LeaderboardInfo>{});
}

// An empty board id is refused everywhere: the path would name no board.
bool HttpLeaderboardsService::SubmitScore(std::string_view leaderboardId, std::int64_t score) {
    if (leaderboardId.empty() || !m_client.IsSignedIn()) return false;
    return m_client.PostJson(BoardPath(leaderboardId, "/scores"), {{"score", score}}).has_value();
}

std::vector<LeaderboardEntry> HttpLeaderboardsService::GetTopScores(std::string_view leaderboardId,
                                                                    std::uint32_t count) const {
    if (leaderboardId.empty()) return {};
    return ReadEntries(m_client.GetJson(BoardPath(leaderboardId, "/top?n=" + std::to_string(count))));
}

std::vector<LeaderboardEntry> HttpLeaderboardsService::GetScoresAroundPlayer(std::string_view leaderboardId,
                                                                             std::uint32_t count) const {
    if (leaderboardId.empty() || !m_client.IsSignedIn()) return {};
    return ReadEntries(m_client.GetJson(BoardPath(leaderboardId, "/around?count=" + std::to_string(count))));
}

std::uint32_t HttpLeaderboardsService::GetPlayerRank(std::string_view leaderboardId) const {
    if (leaderboardId.empty() || !m_client.IsSignedIn()) return 0;
    const std::optional<nlohmann::json> answer = m_client.GetJson(BoardPath(leaderboardId, "/rank"));
    if (!answer) return 0;
    JsonFields fields(*answer);
    const std::uint32_t rank = fields.U32("rank");
    return fields.Ok() ? rank : 0;
}

}  // namespace zorv::online
