#pragma once
// The signed-in user's presence, other users' presence, and the players the
// user last played with, most recent first. Main thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::online {

enum class Presence : std::uint8_t { Offline = 0, Online = 1, Away = 2, Busy = 3, InGame = 4 };

// "Offline", "Online", "Away", "Busy", "InGame"; other values give "Offline".
const char* PresenceToString(Presence presence);
// Exact, case-sensitive; any other text gives Offline.
Presence PresenceFromString(std::string_view text);

struct RecentPlayer {
    std::string uid;
    std::string displayName;
    std::uint64_t lastSeen = 0;  // seconds since 1970
};

class IFriendsService {
public:
    virtual ~IFriendsService() = default;
    virtual bool SetPresence(Presence presence) = 0;
    virtual Presence GetPresence() = 0;
    virtual Presence GetPresenceOf(std::string_view uid) = 0;
    virtual bool AddRecentPlayer(std::string_view uid, std::string_view displayName) = 0;
    // 0 returns every entry.
    virtual std::vector<RecentPlayer> GetRecentPlayers(std::uint32_t limit) = 0;
    virtual bool ClearRecentPlayers() = 0;
};

}  // namespace zorv::online
