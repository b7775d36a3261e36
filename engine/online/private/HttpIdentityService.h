#pragma once
// Sign-in through the provider's request core and the friends list on the server.

#include "online/IIdentityService.h"

namespace zorv::online {

class HttpOnlineClient;

class HttpIdentityService final : public IIdentityService {
public:
    explicit HttpIdentityService(HttpOnlineClient& client) : m_client(client) {}
    bool SignIn(std::string_view uid, std::string_view displayName) override;
    void SignOut() override;
    bool IsSignedIn() const override;
    OnlineUser GetLocalUser() const override;
    std::vector<OnlineUser> GetFriends() const override;
    bool AddFriend(std::string_view uid, std::string_view displayName) override;
    // An empty id is refused: it would name the whole friends collection.
    bool RemoveFriend(std::string_view uid) override;

private:
    HttpOnlineClient& m_client;
};

}  // namespace zorv::online
