#pragma once
// The provider that talks to an online back end over HTTP(S) with JSON
// bodies. Every call is synchronous on the caller's thread; the only state
// kept is the sign-in, the cached health answer and what the game registers
// locally (achievement definitions, the product catalog, the match callback).

#include <cstdint>
#include <memory>
#include <string>

#include "online/IOnlineProvider.h"

namespace zorv::online {

struct HttpOnlineProviderConfig {
    std::string url;     // https://host[:port][/base]; http:// only to loopback unless allowed
    std::string apiKey;  // sent as a header, never logged or written; empty for none
    std::uint32_t connectTimeoutMs = 2000;
    std::uint32_t requestTimeoutMs = 5000;  // each read and each write
    bool allowInsecureHttp = false;         // plain http to hosts off this machine
    std::string caCertificatesPath;         // extra trusted certificates (PEM); empty uses the system's
};

class HttpOnlineClient;
class HttpIdentityService;
class HttpAchievementsService;
class HttpLeaderboardsService;
class HttpCloudSaveService;
class HttpFriendsService;
class HttpPartyService;
class HttpMatchmakingService;
class HttpSessionService;
class HttpIapService;

class HttpOnlineProvider final : public IOnlineProvider {
public:
    // Sends nothing; a refused address is logged once and every call then fails.
    explicit HttpOnlineProvider(HttpOnlineProviderConfig config);
    ~HttpOnlineProvider() override;

    std::string GetName() const override { return "ZorvOnline"; }
    // Probes "/health" at most once per 5 seconds.
    bool IsAvailable() override;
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
    // Declared first: every service points at the client.
    std::unique_ptr<HttpOnlineClient> m_client;
    std::unique_ptr<HttpIdentityService> m_identity;
    std::unique_ptr<HttpAchievementsService> m_achievements;
    std::unique_ptr<HttpLeaderboardsService> m_leaderboards;
    std::unique_ptr<HttpCloudSaveService> m_cloudSaves;
    std::unique_ptr<HttpFriendsService> m_friends;
    std::unique_ptr<HttpPartyService> m_parties;
    std::unique_ptr<HttpMatchmakingService> m_matchmaking;
    std::unique_ptr<HttpSessionService> m_sessions;
    std::unique_ptr<HttpIapService> m_iap;
    std::unique_ptr<IVoiceService> m_voice;
};

}  // namespace zorv::online
