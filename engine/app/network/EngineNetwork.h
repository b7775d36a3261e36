#pragma once
// The engine's network module: started from the engine options when "--server",
// "--listen" or "--connect" is given, updated in the frame's network phase,
// stopped before the world is destroyed. Main thread only.

#include <string>

namespace zorv::core {
class World;
}  // namespace zorv::core

namespace zorv::net {
struct NetworkSession;
struct NetworkStartOptions;
}

namespace zorv::app {

// True when networking was not asked for or started; false fails the start-up.
bool StartEngineNetwork(const net::NetworkStartOptions& options, const std::string& savedDirectory, core::World& world);
// The time since the last frame by the clock, neither clamped nor scaled.
void UpdateEngineNetwork(double frameDelta);
// Sends what the frame's systems and commands queued, so it leaves this frame.
void FlushEngineNetwork();
void StopEngineNetwork();
// What the player is to be told on screen about the session: a full server
// that turned the client away and when it asks again; empty otherwise.
std::string EngineNetworkNotice();
// Null while no session runs.
net::NetworkSession* GetEngineNetworkSession();

}  // namespace zorv::app
