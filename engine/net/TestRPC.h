#pragma once
// The engine's one RPC, "net.rpctest", and the console command that calls it:
// a line of text sent by one side of a session and logged by the other, so an
// operator (or a test) can see a call cross real processes.

#include <string>
#include <vector>

namespace zorv::net {

struct NetworkSession;

inline constexpr const char* kTestRPCName = "net.rpctest";

// Registers the RPC with the session's RPC manager and the console command.
void RegisterTestRPC(NetworkSession& session);
// The command's body: the words joined by spaces go reliably to the server (a
// client) or to every connected client (a server); returns the reply text.
std::string CallTestRPC(NetworkSession& session, const std::vector<std::string>& args);

}  // namespace zorv::net
