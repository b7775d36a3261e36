#pragma once
// The online provider in the engine: created at its start-up step (the HTTP
// provider when "--online-url" names a server, else the local provider over
// Saved/Online), installed in the registry, and cleared from it before it is
// destroyed at shutdown.

#include <memory>
#include <optional>
#include <string>

namespace zorv::online {
class IOnlineProvider;
}

namespace zorv::app {

struct EngineOptions;

// Defines the built-in achievements and logs the provider's name.
std::unique_ptr<online::IOnlineProvider> StartEngineOnline(const std::string& savedDirectory,
                                                           const EngineOptions& options);
void StopEngineOnline(std::unique_ptr<online::IOnlineProvider>& provider);
// The signed-in user's id, or empty.
std::string SignedInOnlineUserId(online::IOnlineProvider* provider);

// The API key: "--online-api-key", else the owner-only key file, else the
// environment variable ZORV_ONLINE_API_KEY; empty when none is given or the
// file is refused (logged). The key itself is never logged.
std::string ResolveOnlineApiKey(const EngineOptions& options);

}  // namespace zorv::app
