/*
 * Builds one HTTP client and the services that share it, then hands those services out through
 * their interfaces. The provider owns them all for its whole lifetime, and voice is the one
 * service that works without the client. The service headers are needed here because the
 * provider's header only forward-declares these classes, while creating and destroying them
 * through unique_ptr takes complete types.
 */
#include "online/HttpOnlineProvider.h"

#include "online/LocalVoiceService.h"
#include "online/private/HttpAchievementsService.h"
#include "online/private/HttpCloudSaveService.h"
#include "online/private/HttpFriendsService.h"
#include "online/private/HttpIapService.h"
#include "online/private/HttpIdentityService.h"
#include "online/private/HttpLeaderboardsService.h"
#include "online/private/HttpMatchmakingService.h"
#include "online/private/HttpOnlineClient.h"
#include "online/private/HttpPartyService.h"
#include "online/private/HttpSessionService.h"

namespace zorv::online {

// Members are initialised in the order of their declaration, not of this list, so `m_client` must
// stay declared ahead of the services that are given `*m_client`. Destruction runs in reverse, so
// the client outlives them.
HttpOnlineProvider::HttpOnlineProvider(HttpOnlineProviderConfig config)
    : m_client(std::make_unique<HttpOnlineClient>(std::move(config))),
      m_identity(std::make_unique<HttpIdentityService>(*m_client)),
      m_achievements(std::make_unique<HttpAchievementsService>(*m_client)),
      m_leaderboards(std::make_unique<HttpLeaderboardsService>(*m_client)),
      m_cloudSaves(std::make_unique<HttpCloudSaveService>(*m_client)),
      m_friends(std::make_unique<HttpFriendsService>(*m_client)),
      m_parties(std::make_unique<HttpPartyService>(*m_client)),
      m_matchmaking(std::make_unique<HttpMatchmakingService>(*m_client)),
      m_sessions(std::make_unique<HttpSessionService>(*m_client)),
      m_iap(std::make_unique<HttpIapService>(*m_client)),
      m_voice(std::make_unique<LocalVoiceService>()) {}

// Sends nothing: a signed-in user is not signed out on the server.
HttpOnlineProvider::~HttpOnlineProvider() = default;

bool HttpOnlineProvider::IsAvailable() { return m_client->IsAvailable(); }
// This getter and those below lend a pointer that the provider keeps owning: it is the same on
// each call, not null after construction, and dangling once the provider is destroyed. Callers
// must not delete it.
IIdentityService* HttpOnlineProvider::GetIdentityService() { return m_identity.get(); }
IAchievementsService* HttpOnlineProvider::GetAchievementsService() { return m_achievements.get(); }
ILeaderboardsService* HttpOnlineProvider::GetLeaderboardsService() { return m_leaderboards.get(); }
ICloudSaveService* HttpOnlineProvider::GetCloudSaveService() { return m_cloudSaves.get(); }
IFriendsService* HttpOnlineProvider::GetFriendsService() { return m_friends.get(); }
IPartyService* HttpOnlineProvider::GetPartyService() { return m_parties.get(); }
IMatchmakingService* HttpOnlineProvider::GetMatchmakingService() { return m_matchmaking.get(); }
ISessionService* HttpOnlineProvider::GetSessionService() { return m_sessions.get(); }
IIapService* HttpOnlineProvider::GetIapService() { return m_iap.get(); }
IVoiceService* HttpOnlineProvider::GetVoiceService() { return m_voice.get(); }

}  // namespace zorv::online
