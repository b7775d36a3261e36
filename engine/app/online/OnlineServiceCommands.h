#pragma once
// The "online" command's words for the services beyond sign-in and
// achievements: friends, presence and recent players, leaderboards, cloud
// saves, parties, sessions, matchmaking, purchases and the voice state. Each
// word asks the provider for its service on every call.

#include <optional>
#include <string>
#include <vector>

namespace zorv::online {
class IOnlineProvider;
}

namespace zorv::app {

// The reply, or nothing when the first word is none of these.
std::optional<std::string> RunOnlineServiceCommand(online::IOnlineProvider& provider,
                                                   const std::vector<std::string>& args);

// Every word the "online" command answers, with its arguments, one per line.
std::string OnlineCommandHelp();

}  // namespace zorv::app
