#include "online/private/HttpFriendsService.h"

#include "online/private/HttpJsonFields.h"
#include "online/private/HttpOnlineClient.h"

namespace zorv::online {
namespace {

Presence ReadPresence(const std::optional<nlohmann::json>& answer) {
    if (!answer) return Presence::Offline;
    JsonFields fields(*answer);
    const std::string state = fields.Text("state", "Offline");
    return fields.Ok() ? PresenceFromString(state) : Presence::Offline;
}

}  // namespace

bool HttpFriendsService::SetPresence(Presence presence) {
    if (!m_client.IsSignedIn()) return false;
    return m_client.PostJson("/presence", {{"state", PresenceToString(presence)}}).has_value();
}

Presence HttpFriendsService::GetPresence() {
    if (!m_client.IsSignedIn()) return Presence::Offline;
    return ReadPresence(m_client.GetJson("/presence/me"));
}

Presence HttpFriendsService::GetPresenceOf(std::string_view uid) {
    if (uid.empty()) return Presence::Offline;  // "/presence/" names no user
    return ReadPresence(m_client.GetJson("/presence/" + HttpOnlineClient::EncodePathSegment(uid)));
}

bool HttpFriendsService::AddRecentPlayer(std::string_view uid, std::string_view displayName) {
    if (uid.empty() || !m_client.IsSignedIn()) return false;
    return m_client
        .PostJson("/recent-players", {{"displayName", std::string(displayName)}, {"uid", std::string(uid)}})
        .has_value();
}

std::vector<RecentPlayer> HttpFriendsService::GetRecentPlayers(std::uint32_t limit) {
    if (!m_client.IsSignedIn()) return {};
    const std::optional<nlohmann::json> answer = m_client.GetJson("/recent-players?limit=" + std::to_string(limit));
    if (!answer) return {};
    return ReadList<RecentPlayer>(*answer, "players", [](JsonFields& f) {
               return RecentPlayer{f.Text("uid"), f.Text("displayName"), f.U64("lastSeen")};
           }).value_or(std::vector<RecentPlayer>{});
}

bool HttpFriendsService::ClearRecentPlayers() {
    if (!m_client.IsSignedIn()) return false;
    return m_client.DeleteResource("/recent-players");
}

}  // namespace zorv::online
