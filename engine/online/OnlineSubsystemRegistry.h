#pragma once
// The active online provider for code without the engine object. Never owns
// it: the engine installs it at start-up and clears it before destroying it.

namespace zorv::online {

class IOnlineProvider;

class OnlineSubsystemRegistry {
public:
    static IOnlineProvider* Get();
    // Null clears; the earlier provider is not touched.
    static void Set(IOnlineProvider* provider);
};

}  // namespace zorv::online
