/*
 * Builds the offline back end around one identity service, whose raw pointer goes to each service
 * that needs to know who is signed in. Construction runs from identity outwards and destruction
 * runs back towards it. The getters lend out pointers that this provider owns, so they are valid
 * only while it lives.
 */
#include "online/LocalOnlineProvider.h"

#include "online/LocalStubAchievementsService.h"
#include "online/LocalStubCloudSaveService.h"
#include "online/LocalStubFriendsService.h"
#include "online/IVoiceService.h"
#include "online/LocalStubIapService.h"
#include "online/LocalStubMatchmakingService.h"
#include "online/LocalStubPartyService.h"
#include "online/LocalStubSessionService.h"
#include "online/LocalStubIdentityService.h"
#include "online/LocalStubLeaderboardsService.h"

namespace zorv::online {

// Members are initialised in the header's declaration order, so m_identity exists before its
// pointer is handed out. The services before m_iap receive rootFolder itself; m_iap is the last to
// need it and may move it. A service declared after m_iap that used the folder would get a
// moved-from string.
LocalOnlineProvider::LocalOnlineProvider(std::string rootFolder)
    : m_identity(std::make_unique<LocalStubIdentityService>(rootFolder)),
      m_achievements(std::make_unique<LocalStubAchievementsService>(rootFolder, m_identity.get())),
      m_leaderboards(std::make_unique<LocalStubLeaderboardsService>(rootFolder, m_identity.get())),
      m_cloudSaves(std::make_unique<LocalStubCloudSaveService>(rootFolder, m_identity.get())),
      m_friends(std::make_unique<LocalStubFriendsService>(rootFolder, m_identity.get())),
      m_parties(std::make_unique<LocalStubPartyService>(rootFolder, m_identity.get())),
      m_matchmaking(std::make_unique<LocalStubMatchmakingService>(m_identity.get())),
      m_sessions(std::make_unique<LocalStubSessionService>(rootFolder, m_identity.get())),
      m_iap(std::make_unique<LocalStubIapService>(std::move(rootFolder), m_identity.get())),
      m_voice(MakeLocalVoiceService()) {}

// Reverse of construction, with identity last because the other services hold plain pointers to
// it. The body belongs here, where the service classes are complete: the header only
// forward-declares them, and unique_ptr cannot delete an incomplete type.
LocalOnlineProvider::~LocalOnlineProvider() {
    m_voice.reset();
    m_iap.reset();
    m_sessions.reset();
    m_matchmaking.reset();
    m_parties.reset();
    m_friends.reset();
    m_cloudSaves.reset();
    m_leaderboards.reset();
    m_achievements.reset();
    m_identity.reset();
}

IIdentityService* LocalOnlineProvider::GetIdentityService() { return m_identity.get(); }
IAchievementsService* LocalOnlineProvider::GetAchievementsService() { return m_achievements.get(); }
ILeaderboardsService* LocalOnlineProvider::GetLeaderboardsService() { return m_leaderboards.get(); }
ICloudSaveService* LocalOnlineProvider::GetCloudSaveService() { return m_cloudSaves.get(); }
IFriendsService* LocalOnlineProvider::GetFriendsService() { return m_friends.get(); }
IPartyService* LocalOnlineProvider::GetPartyService() { return m_parties.get(); }
IMatchmakingService* LocalOnlineProvider::GetMatchmakingService() { return m_matchmaking.get(); }
ISessionService* LocalOnlineProvider::GetSessionService() { return m_sessions.get(); }
IIapService* LocalOnlineProvider::GetIapService() { return m_iap.get(); }
IVoiceService* LocalOnlineProvider::GetVoiceService() { return m_voice.get(); }

}  // namespace zorv::online
