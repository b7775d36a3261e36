#pragma once
// Presence and recent players kept by the server.

#include "online/IFriendsService.h"

namespace zorv::online {

class HttpOnlineClient;

class HttpFriendsService final : public IFriendsService {
public:
    explicit HttpFriendsService(HttpOnlineClient& client) : m_client(client) {}
    bool SetPresence(Presence presence) override;
    Presence GetPresence() override;
    Presence GetPresenceOf(std::string_view uid) override;
    bool AddRecentPlayer(std::string_view uid, std::string_view displayName) override;
    std::vector<RecentPlayer> GetRecentPlayers(std::uint32_t limit) override;
    bool ClearRecentPlayers() override;

private:
    HttpOnlineClient& m_client;
};

}  // namespace zorv::online
