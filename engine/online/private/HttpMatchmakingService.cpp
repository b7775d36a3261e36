#include "online/private/HttpMatchmakingService.h"

#include "online/private/HttpJsonFields.h"
#include "online/private/HttpOnlineClient.h"

namespace zorv::online {

std::string HttpMatchmakingService::CreateTicket(std::string_view gameMode, std::uint32_t maxPlayers) {
    if (gameMode.empty() || !m_client.IsSignedIn()) return {};
    const std::optional<nlohmann::json> answer =
        m_client.PostJson("/matchmaking/tickets", {{"gameMode", std::string(gameMode)}, {"maxPlayers", maxPlayers}});
    if (!answer) return {};
    JsonFields fields(*answer);
    std::string ticket = fields.Text("ticketId");
    return fields.Ok() ? ticket : std::string();
}

bool HttpMatchmakingService::CancelTicket(std::string_view ticketId) {
    if (ticketId.empty() || !m_client.IsSignedIn()) return false;
    return m_client.DeleteResource("/matchmaking/tickets/" + HttpOnlineClient::EncodePathSegment(ticketId));
}

std::vector<MatchmakingTicket> HttpMatchmakingService::GetTickets() const {
    if (!m_client.IsSignedIn()) return {};
    const std::optional<nlohmann::json> answer = m_client.GetJson("/matchmaking/tickets");
    if (!answer) return {};
    return ReadList<MatchmakingTicket>(*answer, "tickets", [](JsonFields& f) {
               return MatchmakingTicket{f.Text("ticketId"), f.Text("playerUid"), f.Text("playerDisplayName"),
                                        f.Text("gameMode"),  f.U32("maxPlayers", 1), f.U64("submittedAt")};
           }).value_or(std::vector<MatchmakingTicket>{});
}

void HttpMatchmakingService::SetMatchFoundCallback(std::function<void(const Match&)> callback) {
    m_onMatchFound = std::move(callback);
}

std::uint32_t HttpMatchmakingService::ProcessQueue() {
    if (!m_client.IsSignedIn()) return 0;
    const std::optional<nlohmann::json> answer = m_client.PostJson("/matchmaking/process", nlohmann::json::object());
    if (!answer) return 0;
    JsonFields fields(*answer);
    const std::uint32_t formed = fields.U32("formedCount");
    if (!fields.Ok()) return 0;
    if (!m_onMatchFound) return formed;
    // Every match is read before the first call, so an odd answer calls nobody.
    const auto matches = ReadList<Match>(*answer, "myMatches", [](JsonFields& f) {
        Match match{f.Text("matchId"), f.Text("gameMode"), {}};
        if (const nlohmann::json* uids = f.Array("playerUids")) {
            for (const nlohmann::json& uid : *uids) {
                if (!uid.is_string()) {
                    f.Fail();
                    break;
                }
                match.playerUids.push_back(uid.get<std::string>());
            }
        }
        return match;
    });
    if (!matches) return 0;
    // The request lock is free again here, so the callback may call the provider.
    for (const Match& match : *matches) m_onMatchFound(match);
    return formed;
}

}  // namespace zorv::online
