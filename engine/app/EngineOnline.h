#pragma once
// The online provider in the engine: created at its start-up step (the local
// provider over Saved/Online), installed in the registry, and cleared from it
// before it is destroyed at shutdown.

#include <memory>
#include <string>

namespace zorv::online {
class IOnlineProvider;
}

namespace zorv::app {

// Defines the built-in achievements and logs the provider's name.
std::unique_ptr<online::IOnlineProvider> StartEngineOnline(const std::string& savedDirectory);
void StopEngineOnline(std::unique_ptr<online::IOnlineProvider>& provider);
// The signed-in user's id, or empty.
std::string SignedInOnlineUserId(online::IOnlineProvider* provider);

}  // namespace zorv::app
