#pragma once
// One online back end: its name, whether it can be reached, and its services.
// A null service means this provider does not offer it; callers test each.

#include <string>

namespace zorv::online {

class IIdentityService;
class IAchievementsService;
class ILeaderboardsService;
class ICloudSaveService;
class IFriendsService;
class IPartyService;
class IMatchmakingService;
class ISessionService;
class IIapService;
class IVoiceService;

class IOnlineProvider {
public:
    virtual ~IOnlineProvider() = default;
    virtual std::string GetName() const = 0;
    virtual bool IsAvailable() = 0;
    // Owned by the provider; the same object on every call.
    virtual IIdentityService* GetIdentityService() { return nullptr; }
    virtual IAchievementsService* GetAchievementsService() { return nullptr; }
    virtual ILeaderboardsService* GetLeaderboardsService() { return nullptr; }
    virtual ICloudSaveService* GetCloudSaveService() { return nullptr; }
    virtual IFriendsService* GetFriendsService() { return nullptr; }
    virtual IPartyService* GetPartyService() { return nullptr; }
    virtual IMatchmakingService* GetMatchmakingService() { return nullptr; }
    virtual ISessionService* GetSessionService() { return nullptr; }
    virtual IIapService* GetIapService() { return nullptr; }
    virtual IVoiceService* GetVoiceService() { return nullptr; }
};

}  // namespace zorv::online
