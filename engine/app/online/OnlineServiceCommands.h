#pragma once
// The "online" command's words for the services beyond sign-in and
// achievements: friends, presence and recent players, leaderboards, cloud
// saves, parties, sessions, matchmaking, purchases and the voice state. Each
// word asks the provider for its service on every call.

#include <vector>

#include "core/ConsoleVerbs.h"

namespace zorv::online {
class IOnlineProvider;
}

namespace zorv::app {

// The rows of the "online" command's table for these words; each asks the
// registered provider, which the command's guard has found there.
std::vector<core::ConsoleVerb> OnlineServiceVerbs();

}  // namespace zorv::app
