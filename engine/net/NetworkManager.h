#pragma once
// The connection manager: turns a transport's connections into a game session
// (a server admitting clients under player ids, or a client of one server),
// with keep-alive pings, time-outs, reconnects and per-kind message handlers.
// Main thread only; its clock is the sum of the steps given to Update.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/core.h>

#include "net/Connection.h"
#include "net/ITransport.h"
#include "net/NetMessage.h"
#include "net/NetworkConfig.h"
#include "net/PeerWarnings.h"

namespace zorv::net {

class NetworkManager {
public:
    NetworkManager() = default;
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    void Initialize(const NetworkConfig& config, std::unique_ptr<ITransport> transport);
    bool StartServer(std::uint16_t port);
    bool Connect(const std::string& host, std::uint16_t port);
    void Update(double dt);
    // Hands what was sent since the last flush to the transport's sockets;
    // Update ends with one, the frame's late senders call it after sending.
    void Flush();
    void Disconnect();
    void Shutdown();

    void SendTo(std::uint32_t connectionId, const NetMessage& message, bool reliable);
    void Broadcast(const NetMessage& message, bool reliable);
    void SetMessageHandler(std::uint8_t kind, MessageHandler handler);
    void SetMessageHandler(MessageType kind, MessageHandler handler) {
        SetMessageHandler(static_cast<std::uint8_t>(kind), std::move(handler));
    }

    std::vector<Connection> GetConnections() const;
    std::uint32_t GetConnectedCount() const;
    ConnectionState GetConnectionState(std::uint32_t connectionId) const;
    void ResetStats();

    NetworkRole GetRole() const { return m_role; }
    bool IsActive() const { return m_active; }
    ITransport* GetTransport() const { return m_transport.get(); }
    // The transport's own name, or "unknown" without one.
    std::string_view TransportName() const {
        return m_transport ? m_transport->GetName() : std::string_view("unknown");
    }
    const NetworkConfig& GetConfig() const { return m_config; }
    std::uint8_t GetLocalPlayerId() const { return m_localPlayerId; }
    std::uint32_t GetServerConnectionId() const { return m_serverConnectionId; }
    bool IsReconnecting() const { return m_reconnecting; }
    std::int32_t GetReconnectAttempt() const { return m_reconnectAttempt; }
    std::uint32_t GetSessionGeneration() const { return m_sessionGeneration; }
    // A client a full server turned away, waiting to ask again; the seconds left until it does.
    bool IsWaitingForSeat() const { return m_waitingForSeat; }
    // Whether the last denial came from a server too busy admitting others, rather than a full one.
    bool LastDenialWasBusy() const { return m_lastDenialBusy; }
    // Times a full server has turned the client away since it last had a seat.
    std::int32_t GetSeatDenials() const { return m_seatAttempt; }
    double SeatRetryIn() const { return m_waitingForSeat ? std::max(m_nextSeatAttemptAt - m_now, 0.0) : 0.0; }
    // The client's link to its server failed and no server has taken it back since; kept once it gives up.
    bool HasLostServer() const { return m_lostServer; }
    // A server took the client in this run, so a failed link lost a server rather than never reached one.
    bool HadServer() const { return m_sessionGeneration > 0; }
    // The reconnect attempts made when the client gave up on its server; 0 while it has not.
    std::int32_t GaveUpAfter() const { return m_gaveUpAfter; }
    // Seconds until the next reconnect attempt; 0 while one is under way or none is planned.
    double ReconnectIn() const { return m_reconnecting ? std::max(m_nextReconnectAt - m_now, 0.0) : 0.0; }
    double GetClock() const { return m_now; }

    std::uint64_t BytesSent() const { return m_bytesSent; }
    std::uint64_t BytesReceived() const { return m_bytesReceived; }
    std::uint64_t MessagesSent() const { return m_messagesSent; }
    std::uint64_t MessagesReceived() const { return m_messagesReceived; }
    // Connections the server turned away: full, out of player ids, or over their address's allowance.
    std::uint64_t RefusedConnections() const { return m_refusedConnections; }
    // Those of them refused because their address already held its allowance.
    std::uint64_t RefusedByAddress() const { return m_refusedByAddress; }
    // How long the connection's oldest reliable data has waited for its acknowledgement.
    double UnacknowledgedFor(std::uint32_t connectionId) const {
        return m_transport ? m_transport->UnacknowledgedFor(connectionId) : 0.0;
    }
    bool IsBehindWindow(std::uint32_t connectionId) const {
        return m_transport && m_transport->IsBehindWindow(connectionId);
    }
    // A server that would refuse the next connection: every slot held, or no player id left.
    bool IsFull() const;
    // Whether a warning of `kind` that connection `id`'s messages caused is to
    // be logged now: the first few per peer (its address where the transport
    // names one) and kind are, the rest are counted and reported a line per interval.
    bool AdmitPeerWarning(std::uint32_t id, std::string_view kind);
    // Whether a line one of connection `id`'s messages causes (an Info line for
    // each call, say) is to be logged now: a peer gets a burst and a steady few a
    // second, the rest are counted and reported as warnings are.
    bool AdmitPeerLine(std::uint32_t id, std::string_view kind);
    static constexpr std::uint32_t kPeerLineBurst = 32;
    // A client the server was too busy to admit asks again after this, doubled up to the bound.
    static constexpr double kBusyRetrySeconds = 0.25;
    static constexpr double kBusyRetryMaxSeconds = 2.0;
    static constexpr double kPeerLinesPerSecond = 2.0;
    // Warnings the peers caused that were counted and not logged.
    std::uint64_t DroppedWarnings() const { return m_warnings.Dropped(); }
    const std::array<std::uint64_t, kMessageKindCount>& SentByKind() const { return m_sentByKind; }
    const std::array<std::uint64_t, kMessageKindCount>& ReceivedByKind() const { return m_receivedByKind; }

private:
    bool ConnectToServer();
    void AcceptNewConnections();
    void ProcessIncoming();
    void HandleMessage(std::uint32_t id, const NetMessage& message);
    void HandleConnectRequest(std::uint32_t id);
    void HandleConnectAccept(std::uint32_t id, const NetMessage& message);
    void HandleConnectDenied(std::uint32_t id, const NetMessage& message);
    void HandleDisconnect(std::uint32_t id, const char* reason);
    void HandlePing(std::uint32_t id, const NetMessage& message);
    void HandlePong(std::uint32_t id);
    // Why a connection is denied; the client's message names it.
    // Busy: the budget of connections waiting to join gave this one's place
    // to others, or its address has its share of it; asking again soon helps.
    enum class DenyReason : std::uint8_t { Full = 0, AddressLimit = 1, Busy = 2 };
    void RejectConnection(std::uint32_t id, DenyReason reason);
    // Takes a connection the table does not know yet as pending, or refuses it; null when refused.
    Connection* Admit(std::uint32_t id, bool late);
    // Refuses a request to join when no seat is free, in all or for its address.
    bool RefuseSeat(std::uint32_t id, std::uint32_t address);
    // The pending budget is full: the connection of the address whose
    // handshakes came most often lately gives way (then of the address holding
    // the most of it, then the one that waited longest).
    void DropOldestPending();
    // Connections in `state`, of `address` only unless it is 0.
    std::uint32_t CountConnections(ConnectionState state, std::uint32_t address = 0) const;
    void EraseConnection(std::uint32_t id);
    // The source address of connection `id`, 0 when none is known.
    std::uint32_t AddressOf(std::uint32_t id) const;
    // One warning a peer caused, limited per peer and kind.
    template <typename... Args>
    void PeerWarning(std::uint32_t id, std::string_view kind, fmt::format_string<Args...> format, Args&&... args);
    void CheckTimeouts();
    void ScheduleReconnect();
    void WaitForSeat(bool busy = false);
    void UpdateReconnect();
    void SendPings();
    void SendControl(std::uint32_t id, MessageType kind, bool reliable, std::uint16_t sequence = 0,
                     const std::vector<std::uint8_t>& payload = {});
    void CountSent(const NetMessage& message, std::size_t size, std::uint64_t destinations);
    Connection& AddConnection(std::uint32_t id, std::uint32_t address = 0);
    std::uint8_t TakePlayerId();
    void ReleasePlayerId(std::uint8_t playerId);

    NetworkConfig m_config;
    NetworkRole m_role = NetworkRole::None;
    bool m_active = false;
    std::unique_ptr<ITransport> m_transport;
    std::unordered_map<std::uint32_t, Connection> m_connections;
    std::uint32_t m_serverConnectionId = kInvalidConnectionId;
    std::uint8_t m_localPlayerId = kNoPlayerId;
    // Ids held by connections; one is free again as soon as its connection ends.
    std::bitset<256> m_playerIdsHeld;
    std::uint64_t m_refusedConnections = 0;
    std::uint64_t m_refusedByAddress = 0;
    std::unordered_map<std::uint32_t, std::uint32_t> m_connectionsPerAddress;
    PeerWarnings m_warnings;
    PeerWarnings m_messageLines{kPeerLineBurst, PeerWarnings::kDefaultInterval, kPeerLinesPerSecond, "lines"};
    double m_now = 0.0;
    double m_pingInterval = 1.0;
    double m_lastPingRound = 0.0;
    std::string m_serverHost;
    std::uint16_t m_serverPort = 0;
    bool m_reconnecting = false;
    std::int32_t m_reconnectAttempt = 0;
    double m_nextReconnectAt = 0.0;
    bool m_lostServer = false;
    bool m_waitReported = false;  // this attempt's wait for a busy server has been told
    std::int32_t m_gaveUpAfter = 0;
    bool m_waitingForSeat = false;
    bool m_lastDenialBusy = false;
    std::int32_t m_seatAttempt = 0;
    double m_nextSeatAttemptAt = 0.0;
    std::uint32_t m_sessionGeneration = 0;
    std::unordered_map<std::uint8_t, MessageHandler> m_handlers;
    std::uint64_t m_bytesSent = 0;
    std::uint64_t m_bytesReceived = 0;
    std::uint64_t m_messagesSent = 0;
    std::uint64_t m_messagesReceived = 0;
    std::array<std::uint64_t, kMessageKindCount> m_sentByKind{};
    std::array<std::uint64_t, kMessageKindCount> m_receivedByKind{};
};

}  // namespace zorv::net
