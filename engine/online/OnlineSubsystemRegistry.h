#pragma once
// The active online provider for code without the engine object. Never owns
// it: the engine installs it at start-up and clears it before destroying it.

#include <functional>

namespace zorv::online {

class IOnlineProvider;

class OnlineSubsystemRegistry {
public:
    static IOnlineProvider* Get();
    // Null clears; the earlier provider is not touched. Waits for a Visit in progress.
    static void Set(IOnlineProvider* provider);
    // Calls `visit` with the provider (or null) while holding the registry's
    // lock, so the provider cannot be replaced or cleared during the call.
    static void Visit(const std::function<void(IOnlineProvider*)>& visit);
};

}  // namespace zorv::online
