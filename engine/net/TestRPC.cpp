/*
 * Sends a line of text as an RPC from a console command and logs it on the receiving side. The
 * command packs its words into one message and picks the destination by role; the registered
 * handler cleans the arriving bytes, asks the network manager whether the peer may log another
 * line, and then writes it. Both are tied to the same session object.
 */
#include "net/TestRPC.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "net/NetworkManager.h"
#include "net/NetworkStartup.h"
#include "net/RPCManager.h"

namespace zorv::net {

using core::Log;
using core::LogLevel;

namespace {

// Long enough for a line, short enough for one datagram.
constexpr std::size_t kMaxTextBytes = 256;

// The text comes from the peer: control bytes would forge log lines.
std::string PrintableText(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size == 0) return {};
    std::string text(reinterpret_cast<const char*>(bytes), size < kMaxTextBytes ? size : kMaxTextBytes);
    for (char& c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20; as
        // unsigned they pass through, so UTF-8 text survives. "a\nb" becomes "a?b".
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return text;
}

std::uint32_t PlayerOf(const NetworkManager& network, std::uint32_t connectionId) {
    for (const Connection& c : network.GetConnections())
        if (c.id == connectionId) return c.playerId;
    // Also the result when the id matches no current connection.
    return 0;
}

}  // namespace

std::string CallTestRPC(NetworkSession& session, const std::vector<std::string>& args) {
    if (!session.network || !session.rpc) return "net.rpctest: no network session";
    std::string text;
    for (const std::string& word : args) text += (text.empty() ? "" : " ") + word;
    // Cuts by bytes to the limit the receiver applies as well, so a multi-byte character at the
    // edge can be split.
    if (text.size() > kMaxTextBytes) text.resize(kMaxTextBytes);

    NetMessage message(MessageType::RPC);
    session.rpc->Call(kTestRPCName, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                      message.writeBuffer);
    // Comes after Call has put the RPC into writeBuffer, so the message is finalized with its
    // contents in place.
    message.Finalize();
    NetworkManager& network = *session.network;
    if (network.GetRole() == NetworkRole::Server) {
        const std::uint32_t clients = network.GetConnectedCount();
        if (clients == 0) return "net.rpctest: no clients connected";
        network.Broadcast(message, true);
        return fmt::format("net.rpctest: sent to {} client{}", clients, clients == 1 ? "" : "s");
    }
    const std::uint32_t server = network.GetServerConnectionId();
    // The role is tested first, so a session that is neither server nor client gets the same reply
    // as an unconnected client.
    if (network.GetRole() != NetworkRole::Client || network.GetConnectionState(server) != ConnectionState::Connected)
        return "net.rpctest: not connected";
    network.SendTo(server, message, true);
    return "net.rpctest: sent to the server";
}

void RegisterTestRPC(NetworkSession& session) {
    if (!session.rpc) return;
    // The handler and the console command below both hold session by reference, so it must outlive
    // both registrations.
    session.rpc->Register(kTestRPCName, 0, [&session](std::uint32_t connectionId, ByteReader& arguments) {
        const std::string text = PrintableText(arguments.data + arguments.pos, arguments.Remaining());
        // Checked on every call, because registration requires only the RPC manager.
        if (!session.network) return;
        // One line per call: a peer calling without end gets a few a second, then a count.
        if (!session.network->AdmitPeerLine(connectionId, "test RPC")) return;
        if (session.network->GetRole() == NetworkRole::Client) {
            Log<"Network">(LogLevel::Info, "RPC {} from the server: '{}'", kTestRPCName, core::LoggedName(text));
            return;
        }
        Log<"Network">(LogLevel::Info, "RPC {} from connection {} (player {}): '{}'", kTestRPCName, connectionId,
                       PlayerOf(*session.network, connectionId), core::LoggedName(text));
    });
    core::ConsoleSystem::Instance().RegisterCommand(
        kTestRPCName, "net.rpctest <text> - call the test RPC: a client sends it to the server, a server to every client.",
        [&session](const std::vector<std::string>& args) { return CallTestRPC(session, args); });
}

}  // namespace zorv::net
