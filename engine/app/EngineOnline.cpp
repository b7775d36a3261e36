/*
 * Creates the online provider, publishes it for the rest of the engine and takes it down again.
 * The caller owns the provider through the returned unique_ptr, while the registry gets a raw
 * pointer, so the two must be cleared in step. StopEngineOnline does both, and
 * SignedInOnlineUserId only reads from whichever provider it is passed.
 */
#include "app/EngineOnline.h"

#include "core/Log.h"
#include "online/IAchievementsService.h"
#include "online/IIdentityService.h"
#include "online/LocalOnlineProvider.h"
#include "online/OnlineSubsystemRegistry.h"

namespace zorv::app {

std::unique_ptr<online::IOnlineProvider> StartEngineOnline(const std::string& savedDirectory) {
    std::unique_ptr<online::IOnlineProvider> provider =
        std::make_unique<online::LocalOnlineProvider>(savedDirectory + "/Online");
    online::OnlineSubsystemRegistry::Set(provider.get());
    // A provider may offer no achievements service; the definitions are then skipped and start-up
    // goes on.
    if (online::IAchievementsService* achievements = provider->GetAchievementsService()) {
        achievements->DefineAchievement({"first_boot", "First Boot", "Launch the engine for the first time.", 1});
        achievements->DefineAchievement({"demolitionist", "Demolitionist", "Detonate a destructible object.", 1});
        achievements->DefineAchievement({"explorer", "World Explorer", "Travel 1000 metres across the world.", 1000});
    }
    core::Log<"App">(core::LogLevel::Info, "Online subsystem live: provider '{}'", provider->GetName());
    return provider;
}

void StopEngineOnline(std::unique_ptr<online::IOnlineProvider>& provider) {
    // A second stop does nothing, because the reset below empties the caller's own pointer.
    if (!provider) return;
    online::OnlineSubsystemRegistry::Set(nullptr);  // never left pointing at a destroyed provider
    provider.reset();
    core::Log<"App">(core::LogLevel::Info, "Online subsystem shut down");
}

std::string SignedInOnlineUserId(online::IOnlineProvider* provider) {
    // No provider, no identity service and nobody signed in all give the same empty string.
    online::IIdentityService* identity = provider ? provider->GetIdentityService() : nullptr;
    return identity && identity->IsSignedIn() ? identity->GetLocalUser().uid : std::string();
}

}  // namespace zorv::app
