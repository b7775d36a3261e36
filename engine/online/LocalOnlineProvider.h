#pragma once
// The provider used without an online server: local services over files in
// one root folder; every one of the ten services works offline.

#include <memory>
#include <string>

#include "online/IOnlineProvider.h"

namespace zorv::online {

class LocalStubIdentityService;
class LocalStubAchievementsService;
class LocalStubLeaderboardsService;
class LocalStubCloudSaveService;
class LocalStubFriendsService;
class LocalStubIapService;
class LocalStubPartyService;
class LocalStubMatchmakingService;
class LocalStubSessionService;

class LocalOnlineProvider final : public IOnlineProvider {
public:
    explicit LocalOnlineProvider(std::string rootFolder);
    ~LocalOnlineProvider() override;

    std::string GetName() const override { return "LocalStub"; }
    bool IsAvailable() override { return true; }
    IIdentityService* GetIdentityService() override;
    IAchievementsService* GetAchievementsService() override;
    ILeaderboardsService* GetLeaderboardsService() override;
    ICloudSaveService* GetCloudSaveService() override;
    IFriendsService* GetFriendsService() override;
    IPartyService* GetPartyService() override;
    IMatchmakingService* GetMatchmakingService() override;
    ISessionService* GetSessionService() override;
    IIapService* GetIapService() override;
    IVoiceService* GetVoiceService() override;

private:
    // Declared first: the identity service outlives every service pointing at it.
    std::unique_ptr<LocalStubIdentityService> m_identity;
    std::unique_ptr<LocalStubAchievementsService> m_achievements;
    std::unique_ptr<LocalStubLeaderboardsService> m_leaderboards;
    std::unique_ptr<LocalStubCloudSaveService> m_cloudSaves;
    std::unique_ptr<LocalStubFriendsService> m_friends;
    std::unique_ptr<LocalStubPartyService> m_parties;
    std::unique_ptr<LocalStubMatchmakingService> m_matchmaking;
    std::unique_ptr<LocalStubSessionService> m_sessions;
    std::unique_ptr<LocalStubIapService> m_iap;
    std::unique_ptr<IVoiceService> m_voice;
};

}  // namespace zorv::online
