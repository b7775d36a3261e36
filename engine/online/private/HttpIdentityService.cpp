#include "online/private/HttpIdentityService.h"

#include "online/private/HttpJsonFields.h"
#include "online/private/HttpOnlineClient.h"

namespace zorv::online {

bool HttpIdentityService::SignIn(std::string_view uid, std::string_view displayName) {
    return m_client.SignIn(uid, displayName);
}

void HttpIdentityService::SignOut() { m_client.SignOut(); }

bool HttpIdentityService::IsSignedIn() const { return m_client.IsSignedIn(); }

OnlineUser HttpIdentityService::GetLocalUser() const { return m_client.GetCurrentUser(); }

std::vector<OnlineUser> HttpIdentityService::GetFriends() const {
    if (!m_client.IsSignedIn()) return {};
    const std::optional<nlohmann::json> answer = m_client.GetJson("/identity/friends");
    if (!answer) return {};
    return ReadList<OnlineUser>(*answer, "friends", [](JsonFields& f) {
               return OnlineUser{f.Text("uid"), f.Text("displayName"), true};
           }).value_or(std::vector<OnlineUser>{});
}

bool HttpIdentityService::AddFriend(std::string_view uid, std::string_view displayName) {
    if (uid.empty() || !m_client.IsSignedIn()) return false;
    return m_client
        .PostJson("/identity/friends", {{"displayName", std::string(displayName)}, {"uid", std::string(uid)}})
        .has_value();
}

bool HttpIdentityService::RemoveFriend(std::string_view uid) {
    if (uid.empty() || !m_client.IsSignedIn()) return false;
    return m_client.DeleteResource("/identity/friends/" + HttpOnlineClient::EncodePathSegment(uid));
}

}  // namespace zorv::online
