/*
 * Chooses, registers and tears down the engine's online provider. The start builds an HTTP
 * provider when a server URL is given, with the key resolved from the options, a file or the
 * environment, and a local one otherwise. The caller owns the provider while the registry holds a
 * plain pointer to it, so the caller must keep it alive until StopEngineOnline has cleared the
 * registry.
 */
#include "app/online/EngineOnline.h"

#include "app/engine/EngineOptions.h"
#include "core/Log.h"
#include "online/HttpOnlineProvider.h"
#include "online/IAchievementsService.h"
#include "online/IIdentityService.h"
#include "online/IMatchmakingService.h"
#include "online/LocalOnlineProvider.h"
#include "online/OnlineSubsystemRegistry.h"
#include "platform/Environment.h"
#include "platform/OwnerOnlyFile.h"

namespace zorv::app {
namespace {

constexpr std::uint64_t kMaxApiKeyFileBytes = 64 * 1024;
constexpr const char* kApiKeyVariable = "ZORV_ONLINE_API_KEY";

// A key file usually ends with a line break that is not part of the key.
std::string TrimLineEnd(std::string text) {
    // Trailing spaces and tabs go as well: "abc \r\n" becomes "abc". The empty check comes first
    // because back() on an empty string is undefined.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// Keeps the query and fragment out of the log: "host/api?k=1" shows as "host/api". With neither
// mark, find_first_of gives npos and the whole text stays.
std::string ShownUrl(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// The engine listens for formed matches until a game sets its own listener.
void LogFormedMatches(online::IMatchmakingService& matchmaking) {
    matchmaking.SetMatchFoundCallback([](const online::Match& match) {
        std::string players;
        for (const std::string& uid : match.playerUids) players += (players.empty() ? "" : ", ") + uid;
        core::Log<"App">(core::LogLevel::Info, "Matchmaking: {} formed for '{}' with {}", match.matchId,
                         match.gameMode, players);
    });
}

}  // namespace

// The first source that is given wins, and an option given as an empty string counts as not given.
std::string ResolveOnlineApiKey(const EngineOptions& options) {
    if (options.onlineApiKey && !options.onlineApiKey->empty()) {
        core::Log<"App">(core::LogLevel::Warning,
                         "Online API key taken from --online-api-key, which other local users can read; prefer "
                         "--online-api-key-file or {}",
                         kApiKeyVariable);
        return *options.onlineApiKey;
    }
    if (options.onlineApiKeyFile && !options.onlineApiKeyFile->empty()) {
        std::string refusal;
        std::optional<std::string> key =
            platform::ReadOwnerOnlyFile(*options.onlineApiKeyFile, kMaxApiKeyFileBytes, &refusal);
        // A refused file ends the search: the environment variable is not tried in its place, so
        // the run goes on with an empty key.
        if (!key) {
            core::Log<"App">(core::LogLevel::Error, "Online API key file '{}' refused: {}; no key is sent",
                             *options.onlineApiKeyFile, refusal);
            return {};
        }
        return TrimLineEnd(std::move(*key));
    }
    return platform::GetEnvironmentVariable(kApiKeyVariable).value_or(std::string());
}

std::unique_ptr<online::IOnlineProvider> StartEngineOnline(const std::string& savedDirectory,
                                                           const EngineOptions& options) {
    std::unique_ptr<online::IOnlineProvider> provider;
    if (options.onlineUrl && !options.onlineUrl->empty()) {
        online::HttpOnlineProviderConfig config;
        config.url = *options.onlineUrl;
        config.apiKey = ResolveOnlineApiKey(options);
        config.allowInsecureHttp = options.onlineAllowHttp;
        provider = std::make_unique<online::HttpOnlineProvider>(std::move(config));
        // Being unreachable does not fail the start. The provider is kept and registered like a
        // reachable one, and the caller gets it either way.
        if (!provider->IsAvailable()) {
            core::Log<"App">(core::LogLevel::Warning,
                             "Online server '{}' unreachable at startup; provider registered, will retry on demand",
                             ShownUrl(*options.onlineUrl));
        }
    } else {
        provider = std::make_unique<online::LocalOnlineProvider>(savedDirectory + "/Online");
    }
    // The registry gets the raw pointer; ownership goes to the caller with the return. Moving the
    // unique_ptr out leaves the object where it is, so the pointer stays valid.
    online::OnlineSubsystemRegistry::Set(provider.get());
    // A provider may lack a service and answer null, so each one is checked before use.
    if (online::IAchievementsService* achievements = provider->GetAchievementsService()) {
        achievements->DefineAchievement({"first_boot", "First Boot", "Launch the engine for the first time.", 1});
        achievements->DefineAchievement({"demolitionist", "Demolitionist", "Detonate a destructible object.", 1});
        achievements->DefineAchievement({"explorer", "World Explorer", "Travel 1000 metres across the world.", 1000});
    }
    if (online::IMatchmakingService* matchmaking = provider->GetMatchmakingService()) LogFormedMatches(*matchmaking);
    core::Log<"App">(core::LogLevel::Info, "Online subsystem live: provider '{}'", provider->GetName());
    return provider;
}

// Takes the caller's pointer by reference and leaves it null, so a second call, or one without a
// started provider, returns at once.
void StopEngineOnline(std::unique_ptr<online::IOnlineProvider>& provider) {
    if (!provider) return;
    online::OnlineSubsystemRegistry::Set(nullptr);  // never left pointing at a destroyed provider
    provider.reset();
    core::Log<"App">(core::LogLevel::Info, "Online subsystem shut down");
}

// Empty for a null provider, for one without an identity service and for a signed-out user alike;
// callers cannot tell these apart by the result.
std::string SignedInOnlineUserId(online::IOnlineProvider* provider) {
    online::IIdentityService* identity = provider ? provider->GetIdentityService() : nullptr;
    return identity && identity->IsSignedIn() ? identity->GetLocalUser().uid : std::string();
}

}  // namespace zorv::app
