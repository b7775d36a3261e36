#pragma once
// The offline friends service: the signed-in user's presence and recent
// players in one file per user; other users' presence read from theirs.

#include <string>
#include <vector>

#include "online/IFriendsService.h"

namespace zorv::online {

class IIdentityService;

class LocalStubFriendsService final : public IFriendsService {
public:
    LocalStubFriendsService(std::string rootFolder, IIdentityService* identity);

    // False while signed out or when the change could not be written (memory
    // is then unchanged).
    bool SetPresence(Presence presence) override;
    Presence GetPresence() override;
    Presence GetPresenceOf(std::string_view uid) override;
    bool AddRecentPlayer(std::string_view uid, std::string_view displayName) override;
    std::vector<RecentPlayer> GetRecentPlayers(std::uint32_t limit) override;
    bool ClearRecentPlayers() override;

    std::string UserFilePath(std::string_view uid) const;

private:
    void EnsureLoaded();
    bool SaveToDisk() const;
    Presence ReadPresenceOf(std::string_view uid) const;
    bool Commit(Presence presence, std::vector<RecentPlayer> recent);

    std::string m_root;
    IIdentityService* m_identity;
    std::string m_loadedUser;
    Presence m_presence = Presence::Offline;
    std::vector<RecentPlayer> m_recent;
};

}  // namespace zorv::online
