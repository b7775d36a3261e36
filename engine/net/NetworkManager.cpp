/*
 * Runs the server or client end of a session over a transport it owns: it admits peers, hands out
 * player ids, drops the silent, and on a client retries after a loss or a refusal. Update drives
 * this once per tick, from reading the transport to flushing the replies. The connection table is
 * the shared state: an entry waits as Connecting, becomes Connected when its request is accepted,
 * and is erased when the peer leaves. Initialize must come before StartServer or Connect. Several
 * steps can end in Shutdown, so m_active is tested again between them.
 */
#include "net/NetworkManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/EventBus.h"
#include "core/Log.h"
#include "net/NetProfiler.h"
#include "net/NetworkEvents.h"
#include "platform/UdpSocket.h"

namespace zorv::net {

using core::Log;
using core::LogLevel;

namespace {

void PublishDisconnected(std::uint8_t playerId, const char* reason) {
    PlayerDisconnectedEvent event;
    event.playerId = playerId;
    // Copies at most one byte less than the array holds, so a longer reason is cut and the last
    // byte stays as the event's construction left it.
    std::strncpy(event.reason, reason, sizeof event.reason - 1);
    core::EventBus::Instance().Publish(event);
}

// Both flags false announces an attempt that is about to start; otherwise one of them tells how
// the retrying ended.
void PublishReconnect(std::int32_t attempt, std::int32_t max, bool succeeded, bool gaveUp) {
    core::EventBus::Instance().Publish(ReconnectEvent{attempt, max, succeeded, gaveUp});
}

// Warnings are limited per address where the transport names one, so the
// ports of one address count as one peer; otherwise per connection.
constexpr std::uint64_t kAddressKey = 1ull << 32;
// Bit 32 lies above every 32-bit id and address, so the two kinds of key cannot collide:
// connection 5 gives 5, while address value 5 gives 0x100000005.
std::uint64_t WarningKey(std::uint32_t id, std::uint32_t address) { return address ? kAddressKey | address : id; }

std::string PeerName(std::uint64_t key) {
    if (!(key & kAddressKey)) return fmt::format("connection {}", key);
    // Room for the longest dotted address, 15 characters, and its terminator. The cast below drops
    // the marker bit and leaves the plain address.
    char text[16];
    return fmt::format("address {}", platform::FormatIPv4(static_cast<std::uint32_t>(key), text));
}

}  // namespace

// Shutdown still calls into the transport, so the transport is released only afterwards.
NetworkManager::~NetworkManager() {
    if (m_active) Shutdown();
    m_transport.reset();
}

// Takes ownership of the transport and stores the settings; nothing is opened until StartServer or
// Connect. A null transport is accepted here and refused there.
void NetworkManager::Initialize(const NetworkConfig& config, std::unique_ptr<ITransport> transport) {
    m_config = config;
    m_transport = std::move(transport);
    if (m_config.maxConnections > kMaxPlayerSeats) {
        Log<"Network">(LogLevel::Warning, "maxConnections {} is more than the {} player ids a server can give; using {}",
                       m_config.maxConnections, kMaxPlayerSeats, kMaxPlayerSeats);
        m_config.maxConnections = kMaxPlayerSeats;
    }
    Log<"Network">(LogLevel::Info, "NetworkManager initialized (maxConnections={}, tickRate={})",
                   m_config.maxConnections, m_config.tickRate);
}

// Role and state change only once Listen has succeeded, so a failed start leaves the manager as it
// was.
bool NetworkManager::StartServer(std::uint16_t port) {
    if (!m_transport) {
        Log<"Network">(LogLevel::Error, "Cannot start server: no transport initialized");
        return false;
    }
    if (!m_transport->Listen(port)) {
        Log<"Network">(LogLevel::Error, "Failed to start server on port {}", port);
        return false;
    }
    m_role = NetworkRole::Server;
    m_active = true;
    m_localPlayerId = 0;
    // Id 0 is marked as held so that it counts towards the ids in use when IsFull compares them
    // with the limit.
    m_playerIdsHeld.reset();
    m_playerIdsHeld.set(0);  // the server's own
    Log<"Network">(LogLevel::Info, "Server started on port {}", port);
    return true;
}

// True means only that the request went out. Whether the server takes it shows later, in
// HandleConnectAccept, HandleConnectDenied or a time-out.
bool NetworkManager::Connect(const std::string& host, std::uint16_t port) {
    if (!m_transport) {
        Log<"Network">(LogLevel::Error, "Cannot connect: no transport initialized");
        return false;
    }
    m_serverHost = host;
    m_serverPort = port;
    m_reconnecting = false;
    m_reconnectAttempt = 0;
    // Shutdown leaves m_lostServer and m_gaveUpAfter alone, so they outlive a failed session until
    // a new Connect or an accepted request clears them.
    m_lostServer = false;
    m_gaveUpAfter = 0;
    return ConnectToServer();
}

// Shared by the first connection, the retries for a seat and the reconnect attempts, so it leaves
// their counters to the callers. It uses the transport unchecked, because Connect has tested it
// before any of these paths can run.
bool NetworkManager::ConnectToServer() {
    if (!m_transport->Connect(m_serverHost, m_serverPort)) {
        Log<"Network">(LogLevel::Error, "Failed to connect to {}:{}", m_serverHost, m_serverPort);
        return false;
    }
    m_role = NetworkRole::Client;
    m_active = true;
    m_localPlayerId = kNoPlayerId;
    // A client has a single link, with the fixed id 1. The handlers compare incoming connection
    // ids with it, so the transport has to report the server under this number.
    m_serverConnectionId = 1;
    m_waitReported = false;
    // Both tables are emptied together, since the counts per address must match the entries. The
    // server's entry is then made before the request is sent, which starts its time-out clock even
    // if no answer comes.
    m_connections.clear();
    m_connectionsPerAddress.clear();
    AddConnection(m_serverConnectionId);
    SendControl(m_serverConnectionId, MessageType::ConnReq, true);
    Log<"Network">(LogLevel::Info, "Connecting to {}:{}{}", m_serverHost, m_serverPort,
                   m_reconnecting ? " (reconnect)" : "");
    return true;
}

// Expects an id that is not in the table: an existing entry would be overwritten while its address
// was counted a second time. The callers check for this or clear the table first. Both times start
// at the current clock, so a new peer gets its full time-out.
Connection& NetworkManager::AddConnection(std::uint32_t id, std::uint32_t address) {
    Connection& connection = m_connections[id];
    connection = Connection{};
    connection.id = id;
    connection.lastReceiveAt = m_now;
    connection.createdAt = m_now;
    connection.address = address;
    if (address) ++m_connectionsPerAddress[address];
    return connection;
}

void NetworkManager::EraseConnection(std::uint32_t id) {
    auto found = m_connections.find(id);
    if (found == m_connections.end()) return;
    // Copied out because the entry is gone after the erase, while the address is still needed for
    // the count below.
    const std::uint32_t address = found->second.address;
    m_connections.erase(found);
    m_warnings.Forget(id, m_now);
    m_messageLines.Forget(id, m_now);
    if (!address) return;
    auto held = m_connectionsPerAddress.find(address);
    // Log limits kept under an address are released only with its last connection. With two held,
    // the first erase leaves 1 and keeps them; the second reaches 0 and releases them.
    if (held != m_connectionsPerAddress.end() && --held->second == 0) {
        m_connectionsPerAddress.erase(held);
        m_warnings.Release(WarningKey(id, address), m_now);
        m_messageLines.Release(WarningKey(id, address), m_now);
    }
}

// Returns 0 when neither source knows an address, and WarningKey then falls back to the connection
// id.
std::uint32_t NetworkManager::AddressOf(std::uint32_t id) const {
    // The table's copy first: a peer the transport has closed already keeps its address here.
    if (auto known = m_connections.find(id); known != m_connections.end() && known->second.address)
        return known->second.address;
    return m_transport ? m_transport->PeerAddress(id) : 0;
}

// Ordinary lines and warnings go through separate limiters, so a burst of joins and leaves does
// not use up what is allowed for warnings about the same peer.
bool NetworkManager::AdmitPeerLine(std::uint32_t id, std::string_view kind) {
    const std::uint64_t key = WarningKey(id, AddressOf(id));
    return m_messageLines.Admit(key, kind, m_now, [key] { return PeerName(key); });
}

bool NetworkManager::AdmitPeerWarning(std::uint32_t id, std::string_view kind) {
    const std::uint64_t key = WarningKey(id, AddressOf(id));
    return m_warnings.Admit(key, kind, m_now, [key] { return PeerName(key); });
}

// A warning held back is never formatted, but its arguments are evaluated by the caller either
// way, including any address text.
template <typename... Args>
void NetworkManager::PeerWarning(std::uint32_t id, std::string_view kind, fmt::format_string<Args...> format,
                                 Args&&... args) {
    if (AdmitPeerWarning(id, kind)) Log<"Network">(LogLevel::Warning, format, std::forward<Args>(args)...);
}

// Address 0 matches every connection, so a caller that wants the count of one address must first
// make sure the address is known. Each call walks the whole table.
std::uint32_t NetworkManager::CountConnections(ConnectionState state, std::uint32_t address) const {
    return static_cast<std::uint32_t>(std::count_if(m_connections.begin(), m_connections.end(), [&](const auto& entry) {
        return entry.second.state == state && (address == 0 || entry.second.address == address);
    }));
}

// Enters a peer in the table as pending, or returns null after it has already sent the refusal.
// With late set, the request arrived before the transport's notice of the connection; the pending
// limits are skipped because the caller seats the peer straight away.
Connection* NetworkManager::Admit(std::uint32_t id, bool late) {
    const std::uint32_t address = m_transport->PeerAddress(id);
    // A session alone takes no seat: it waits in the pending budget for its
    // request, and a request asks for a seat at once (HandleConnectRequest).
    if (!late) {
        // Checked before the newcomer is added: with an allowance of 3, three waiting connections
        // turn the fourth away. A peer with no known address is held to the shared budget alone.
        if (address && CountConnections(ConnectionState::Connecting, address) >= m_config.maxPendingPerAddress) {
            char text[16];
            PeerWarning(id, "pending allowance", "Peer {} rejected: {} already has {} connections waiting to join", id,
                        platform::FormatIPv4(address, text), m_config.maxPendingPerAddress);
            RejectConnection(id, DenyReason::Busy);
            return nullptr;
        }
        // A full shared budget does not turn the newcomer away; one waiting connection is dropped
        // to make room for it.
        if (CountConnections(ConnectionState::Connecting) >= m_config.maxPendingConnections) DropOldestPending();
    }
    Connection& connection = AddConnection(id, address);
    if (!AdmitPeerLine(id, "new connection")) return &connection;
    if (late)
        Log<"Network">(LogLevel::Info, "New connection pending (late accept): {}", id);
    else
        Log<"Network">(LogLevel::Info, "New connection pending: {}", id);
    return &connection;
}

void NetworkManager::DropOldestPending() {
    // Shared by all, so taken from whoever has pressed on it most: the address
    // whose handshakes came most often lately (a flood, whatever its number of
    // addresses), then the one holding the most of the budget, then the
    // longest waiting. The player's first try, made once, gives way last.
    std::unordered_map<std::uint32_t, std::uint32_t> held;
    // Peers without an address are tallied under the complement of their id, so connection 5
    // counts alone under 4294967290 instead of sharing key 0 with all the others.
    for (const auto& [id, connection] : m_connections)
        if (connection.state == ConnectionState::Connecting)
            ++held[connection.address ? connection.address : ~id];
    const Connection* chosen = nullptr;
    double chosenRank = 0.0;
    for (const auto& [id, connection] : m_connections) {
        if (connection.state != ConnectionState::Connecting) continue;
        const double rank = m_transport->HandshakeRank(id);
        const std::uint32_t holds = held[connection.address ? connection.address : ~id];
        const std::uint32_t chosenHolds =
            chosen ? held[chosen->address ? chosen->address : ~chosen->id] : 0;
        // Say the ranks are 4, 4 and 1 for addresses holding 1, 3 and 9. The third is out on rank
        // despite its nine, the second beats the first by holding more, and of its three
        // connections the one created earliest is taken.
        if (!chosen || rank > chosenRank ||
            (rank == chosenRank &&
             (holds > chosenHolds || (holds == chosenHolds && connection.createdAt < chosen->createdAt)))) {
            chosen = &connection;
            chosenRank = rank;
        }
    }
    if (!chosen) return;
    // The id is copied because chosen points into the table and dangles once EraseConnection has
    // run.
    const std::uint32_t id = chosen->id;
    PeerWarning(id, "pending budget",
                "Connection {} dropped: {} connections wait to join (max {}); the one of the address pressing on it "
                "most gives way",
                id, m_config.maxPendingConnections, m_config.maxPendingConnections);
    EraseConnection(id);
    RejectConnection(id, DenyReason::Busy);
}

// Returns true when the peer was refused, with the denial already sent; removing its table entry
// is left to the caller. Only seated connections count, so the one asking does not count against
// itself.
bool NetworkManager::RefuseSeat(std::uint32_t id, std::uint32_t address) {
    if (CountConnections(ConnectionState::Connected) >= m_config.maxConnections) {
        PeerWarning(id, "server full", "Connection request from {} rejected: server full", id);
        RejectConnection(id, DenyReason::Full);
        return true;
    }
    if (!address) return false;
    const std::uint32_t seated = CountConnections(ConnectionState::Connected, address);
    // With an allowance of 4, the fourth connection sees 3 seated and passes, and the fifth sees 4
    // and is refused.
    if (seated < m_config.maxConnectionsPerAddress) return false;
    char text[16];
    PeerWarning(id, "address allowance",
                "Peer {} rejected: {} already holds {} connections (--max-connections-per-address={})", id,
                platform::FormatIPv4(address, text), seated, m_config.maxConnectionsPerAddress);
    // A share of the total refusals, not an addition to them: RejectConnection counts the same
    // refusal in m_refusedConnections.
    ++m_refusedByAddress;
    RejectConnection(id, DenyReason::AddressLimit);
    return true;
}

void NetworkManager::Update(double dt) {
    if (!m_active || !m_transport) return;
    NetProfileScope scope(NetProfileZone::Tick);
    // The manager's own clock, summed from dt and set back to zero by Shutdown. Every stored time
    // here is measured on it, so none can be compared with wall time.
    m_now += dt;
    m_transport->Update(dt);
    // New connections are taken before messages, so a request that arrives in the same tick as its
    // connection finds an entry waiting.
    if (m_role == NetworkRole::Server) AcceptNewConnections();
    ProcessIncoming();
    // Closed peers are handled after the messages, so what they sent last is still processed while
    // their entries exist. HandleDisconnect can shut the manager down, hence the test on each
    // round.
    while (m_active) {
        const std::uint32_t id = m_transport->PopDisconnected();
        if (id == kInvalidConnectionId) break;
        HandleDisconnect(id, "Disconnected");
    }
    if (!m_active) return;
    CheckTimeouts();
    // Comes after the time-outs, which may have just scheduled an attempt or, with none left,
    // ended the session.
    if (m_active && m_role == NetworkRole::Client) UpdateReconnect();
    if (m_active) SendPings();
    m_warnings.ReportDue(m_now);
    m_messageLines.ReportDue(m_now);
    // Last, so that it covers the replies, pings and handler messages sent during this tick.
    Flush();
}

void NetworkManager::Flush() {
    if (m_active && m_transport) m_transport->Flush();
}

void NetworkManager::AcceptNewConnections() {
    for (std::uint32_t id = m_transport->PopNewConnection(); id != kInvalidConnectionId;
         id = m_transport->PopNewConnection()) {
        // A late request may have entered this peer already. Admitting it again would reset a
        // seated player to pending and count its address twice.
        if (m_connections.contains(id)) continue;
        Admit(id, false);
    }
}

void NetworkManager::ProcessIncoming() {
    std::vector<ReceivedMessage> received = m_transport->Poll();
    for (const ReceivedMessage& item : received) {
        // Poll has handed over the whole batch, so once a message has led to Shutdown the rest is
        // discarded rather than handled without a session.
        if (!m_active) break;
        // Data that does not parse is neither counted nor taken as a sign of life, so it does not
        // put off a time-out.
        std::optional<NetMessage> message = NetMessage::Parse(item.data.data(), item.data.size());
        if (!message) continue;
        m_bytesReceived += item.data.size();
        ++m_messagesReceived;
        // Kinds beyond the table are still handled and counted in the totals; they only have no
        // counter of their own.
        if (message->type < kMessageKindCount) ++m_receivedByKind[message->type];
        if (auto known = m_connections.find(item.connectionId); known != m_connections.end())
            known->second.lastReceiveAt = m_now;
        HandleMessage(item.connectionId, *message);
    }
}

// Connection control is dealt with here for peers in any state, and each case returns. Whatever is
// left is game traffic and goes on to the registered handlers.
void NetworkManager::HandleMessage(std::uint32_t id, const NetMessage& message) {
    switch (static_cast<MessageType>(message.type)) {
        case MessageType::ConnReq: HandleConnectRequest(id); return;
        case MessageType::ConnAcc: HandleConnectAccept(id, message); return;
        case MessageType::ConnDeny: HandleConnectDenied(id, message); return;
        case MessageType::Disconnect:
            if (m_role == NetworkRole::Client && id == m_serverConnectionId && !message.payload.empty()) {
                // The server's reason, as text it wrote; control bytes could forge lines.
                std::string why(message.payload.begin(), message.payload.begin() + std::min<std::size_t>(
                                                                                     message.payload.size(), 240));
                // The cast keeps bytes from 0x80 up, such as those of UTF-8 text: as a signed
                // char, 0xC3 would be -61, fall below 0x20 and be replaced. A line feed, 0x0A,
                // becomes a question mark.
                for (char& c : why)
                    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
                Log<"Network">(LogLevel::Warning, "The server ended the session: {}", why);
            }
            HandleDisconnect(id, "Disconnected");
            return;
        case MessageType::Ping: HandlePing(id, message); return;
        case MessageType::Pong: HandlePong(id); return;
        default: break;
    }
    // Game traffic only from admitted connections: a peer that has not finished
    // the admission handshake reaches no replication, RPC or voice code.
    if (GetConnectionState(id) != ConnectionState::Connected) return;
    // A kind with no handler, or with an empty one, is dropped without a log line.
    if (auto handler = m_handlers.find(message.type); handler != m_handlers.end() && handler->second)
        handler->second(id, message);
}

// Seats a peer in steps that can each end it: answer a repeat, check the limits, make sure there
// is a table entry, take a player id. The id comes last, so a refused request never holds one.
void NetworkManager::HandleConnectRequest(std::uint32_t id) {
    if (m_role != NetworkRole::Server) return;
    auto found = m_connections.find(id);
    Connection* known = found != m_connections.end() ? &found->second : nullptr;
    // A repeated request (a resent or duplicated ConnReq) keeps the player's id.
    if (known && known->state == ConnectionState::Connected && known->playerId != kNoPlayerId) {
        SendControl(id, MessageType::ConnAcc, true, 0, {known->playerId});
        return;
    }
    // Only a request takes a seat, and only while one is free.
    if (RefuseSeat(id, known ? known->address : m_transport->PeerAddress(id))) {
        // RefuseSeat has sent the denial already. The entry must go as well, or the refused peer
        // would keep using up the pending budget.
        if (known) EraseConnection(id);
        return;
    }
    // No entry means the request overtook the transport's notice of the connection;
    // AcceptNewConnections will skip that notice when it comes.
    if (!known) known = Admit(id, true);
    if (!known) return;
    Connection& connection = *known;
    const std::uint8_t playerId = TakePlayerId();
    if (playerId == kNoPlayerId) {
        PeerWarning(id, "no player ids", "Connection request from {} rejected: no player ids left", id);
        EraseConnection(id);
        RejectConnection(id, DenyReason::Full);  // every id is a seated player's: the server is full
        return;
    }
    // Id and state are set before the event is published, so a listener that broadcasts already
    // reaches this player. The acceptance is also sent ahead of anything such a listener sends.
    connection.playerId = playerId;
    connection.state = ConnectionState::Connected;
    if (AdmitPeerLine(id, "accepted"))
        Log<"Network">(LogLevel::Info, "Connection accepted: connID={}, playerID={}", id, connection.playerId);
    SendControl(id, MessageType::ConnAcc, true, 0, {connection.playerId});
    core::EventBus::Instance().Publish(PlayerConnectedEvent{connection.playerId, true});
}

// With 0, 1 and 3 held, the next player gets 2. The loop stops short of 255, which also keeps its
// 8-bit counter from wrapping round to 0 and running forever.
std::uint8_t NetworkManager::TakePlayerId() {
    // The lowest free id; 255 means none and 0 is the server.
    for (std::uint8_t playerId = 1; playerId < kNoPlayerId; ++playerId) {
        if (m_playerIdsHeld.test(playerId)) continue;
        m_playerIdsHeld.set(playerId);
        return playerId;
    }
    return kNoPlayerId;
}

// Id 0 stays with the server, and kNoPlayerId belongs to peers that were never seated, so neither
// is released.
void NetworkManager::ReleasePlayerId(std::uint8_t playerId) {
    // Free at once: a seat freed is a seat offered, to the next request of the same frame too.
    if (m_role == NetworkRole::Server && playerId != 0 && playerId != kNoPlayerId) m_playerIdsHeld.reset(playerId);
}

// Only the server's own link may answer, and only on a client. The first payload byte is the
// player id given; an empty payload is read as 0.
void NetworkManager::HandleConnectAccept(std::uint32_t id, const NetMessage& message) {
    if (m_role != NetworkRole::Client || id != m_serverConnectionId) return;
    m_localPlayerId = message.payload.empty() ? 0 : message.payload[0];
    if (auto server = m_connections.find(id); server != m_connections.end()) {
        server->second.playerId = 0;
        server->second.state = ConnectionState::Connected;
    }
    // Goes up with each acceptance, after a reconnect too, and is not reset by Shutdown, so a
    // changed value tells a reader that the session is a new one.
    ++m_sessionGeneration;
    m_seatAttempt = 0;
    m_waitingForSeat = false;
    m_lostServer = false;
    m_gaveUpAfter = 0;
    if (m_reconnecting) {
        Log<"Network">(LogLevel::Info, "Reconnected to {}:{} on attempt {}/{}, assigned playerID={}", m_serverHost,
                       m_serverPort, m_reconnectAttempt, m_config.maxReconnectAttempts, m_localPlayerId);
        PublishReconnect(m_reconnectAttempt, m_config.maxReconnectAttempts, true, false);
        // Cleared after the log line and the event have used it. A later loss then starts again
        // with the full number of attempts.
        m_reconnectAttempt = 0;
        m_reconnecting = false;
    } else {
        Log<"Network">(LogLevel::Info, "Connected to server, assigned playerID={}", m_localPlayerId);
    }
    core::EventBus::Instance().Publish(PlayerConnectedEvent{m_localPlayerId, true});
}

void NetworkManager::HandleConnectDenied(std::uint32_t id, const NetMessage& message) {
    if (m_role != NetworkRole::Client || id != m_serverConnectionId) return;
    // An empty payload is a full server; a reason byte says why otherwise.
    const auto reason = message.payload.empty() ? DenyReason::Full : static_cast<DenyReason>(message.payload[0]);
    // Only the address limit ends the session. A full or busy server, and any reason byte not
    // known here, leads to waiting and asking again.
    if (reason != DenyReason::AddressLimit) {
        WaitForSeat(reason == DenyReason::Busy);
        return;
    }
    const char* why = "too many connections from this address";
    if (m_reconnecting) {
        Log<"Network">(LogLevel::Error, "Reconnect attempt {}/{} to {}:{} denied by the server ({}) - giving up",
                       m_reconnectAttempt, m_config.maxReconnectAttempts, m_serverHost, m_serverPort, why);
        // Saved before Shutdown below sets m_reconnectAttempt back to zero.
        m_gaveUpAfter = m_reconnectAttempt;
        PublishReconnect(m_reconnectAttempt, m_config.maxReconnectAttempts, false, true);
    } else {
        Log<"Network">(LogLevel::Error, "Connection to {}:{} denied by the server ({})", m_serverHost, m_serverPort,
                       why);
        PublishDisconnected(kNoPlayerId, "Denied");
    }
    EraseConnection(id);
    Shutdown();
}

// Drops the refused link but keeps the role and the active flag, so Update goes on running and
// UpdateReconnect can ask again when the delay is over.
void NetworkManager::WaitForSeat(bool busy) {
    // A full server frees a seat when someone leaves: ask again, waiting twice
    // as long each time up to a bound, so a crowd of the turned-away does not
    // hammer it. A busy one had a seat free, and is asked again soon.
    ++m_seatAttempt;
    m_lastDenialBusy = busy;
    // The floor of half a second keeps a configured delay of zero from asking on every tick. The
    // bound on the next line is never below the base, so a small configured maximum cannot shorten
    // the first wait.
    const double base = busy ? kBusyRetrySeconds : std::max(static_cast<double>(m_config.reconnectDelaySeconds), 0.5);
    const double most = busy ? kBusyRetryMaxSeconds : std::max(static_cast<double>(m_config.seatRetryMaxSeconds), base);
    // With a base of 2 s and a bound of 30 s the waits are 2, 4, 8, 16, then 30 s each time. The
    // exponent stops at 16, so a long wait cannot make the power grow without end.
    const double delay = std::min(base * std::pow(2.0, std::min(m_seatAttempt - 1, 16)), most);
    m_waitingForSeat = true;
    m_nextSeatAttemptAt = m_now + delay;
    Log<"Network">(LogLevel::Warning, "Connection to {}:{} denied by the server ({}) - trying again in {:.1f}s",
                   m_serverHost, m_serverPort, busy ? "busy admitting others" : "full", delay);
    PublishDisconnected(kNoPlayerId, "Denied");
    // With no entry left there is nothing for CheckTimeouts to find, so the wait itself cannot
    // time out and use up a reconnect attempt.
    EraseConnection(m_serverConnectionId);
    m_transport->Disconnect();
}

void NetworkManager::HandleDisconnect(std::uint32_t id, const char* reason) {
    auto found = m_connections.find(id);
    // A peer can be reported twice, by its own goodbye and by the transport closing it. The second
    // report finds no entry and does nothing, so one leaving gives one event.
    if (found == m_connections.end()) return;
    Connection& connection = found->second;
    connection.state = ConnectionState::Disconnected;
    const bool serverLink = m_role == NetworkRole::Client && id == m_serverConnectionId;
    if (serverLink) {
        m_seatAttempt = 0;  // the link itself failed: no longer a full server's answer
        m_lostServer = true;
    }
    // A failed attempt is only logged: listeners were told of the disconnect when the link was
    // first lost.
    if (serverLink && m_reconnecting) {
        Log<"Network">(LogLevel::Warning, "Reconnect attempt {}/{} failed: {}", m_reconnectAttempt,
                       m_config.maxReconnectAttempts, reason);
    } else {
        if (serverLink || AdmitPeerLine(id, "disconnected"))
            Log<"Network">(LogLevel::Info, "Connection {} (player {}) disconnected: {}", id, connection.playerId,
                           reason);
        PublishDisconnected(connection.playerId, reason);
    }
    // Released while the entry still exists, since connection refers into the table and is invalid
    // after the erase.
    ReleasePlayerId(connection.playerId);
    EraseConnection(id);
    m_transport->ClosePeer(id);
    // ScheduleReconnect may shut the manager down, so it comes last. With no attempts configured,
    // the client stays active without a link.
    if (serverLink && m_config.maxReconnectAttempts > 0) ScheduleReconnect();
}

// Sends the ping's sequence number back, unreliably, since a late resend would only distort the
// measured time.
void NetworkManager::HandlePing(std::uint32_t id, const NetMessage& message) {
    SendControl(id, MessageType::Pong, false, message.sequence);
}

void NetworkManager::HandlePong(std::uint32_t id) {
    auto found = m_connections.find(id);
    if (found == m_connections.end()) return;
    found->second.lastPongAt = m_now;
    // A ping sent at 10.00 and answered at 10.05 gives 50 ms. The clock moves once per Update, so
    // the result is no finer than the length of a tick.
    found->second.rttMs = static_cast<float>((m_now - found->second.lastPingSentAt) * 1000.0);
}

// Leaves the connection table alone; callers erase the entry themselves where there is one. Full
// is sent as an empty payload, which HandleConnectDenied reads back as Full. The denial must be
// sent before the peer is closed.
void NetworkManager::RejectConnection(std::uint32_t id, DenyReason reason) {
    ++m_refusedConnections;
    std::vector<std::uint8_t> payload;
    if (reason != DenyReason::Full) payload.push_back(static_cast<std::uint8_t>(reason));
    SendControl(id, MessageType::ConnDeny, false, 0, payload);
    m_transport->ClosePeer(id);
}

void NetworkManager::CheckTimeouts() {
    // Zero or less turns off all time-outs, the limit for pending connections included.
    if (m_config.timeoutSeconds <= 0.0f) return;
    // A server's pending connection must ask to join soon after its handshake,
    // however much else it sends meanwhile.
    const bool pendingLimited = m_role == NetworkRole::Server && m_config.pendingTimeoutSeconds > 0.0f;
    auto pending = [&](const Connection& c) { return pendingLimited && c.state == ConnectionState::Connecting; };
    // A client whose server answers but has not taken its handshake yet is
    // waiting its turn, not cut off: no time-out, no reconnect attempt spent.
    if (m_role == NetworkRole::Client && m_transport->ServerAnswersButWaits()) {
        if (auto server = m_connections.find(m_serverConnectionId); server != m_connections.end()) {
            server->second.lastReceiveAt = m_now;
            // Measured from createdAt because lastReceiveAt has just been refreshed. The flag lets
            // the line through once per attempt, and ConnectToServer clears it.
            if (!m_waitReported && m_now - server->second.createdAt > m_config.timeoutSeconds) {
                m_waitReported = true;
                Log<"Network">(LogLevel::Info,
                               "{}:{} answers but has not taken our handshake yet after {:.1f}s (busy admitting "
                               "others); still waiting",
                               m_serverHost, m_serverPort, m_now - server->second.createdAt);
            }
        }
    }
    // The ids are collected first because HandleDisconnect erases entries, which must not happen
    // during a walk over the table. Sorting makes the order independent of the table's.
    std::vector<std::uint32_t> silent;
    for (const auto& [id, connection] : m_connections) {
        // With a pending limit of 5 s, a peer created at 10.0 is dropped just after 15.0, even if
        // it sent something at 14.9. Once seated, it is judged by its last message instead.
        if (pending(connection) ? m_now - connection.createdAt > m_config.pendingTimeoutSeconds
                                : m_now - connection.lastReceiveAt > m_config.timeoutSeconds)
            silent.push_back(id);
    }
    std::sort(silent.begin(), silent.end());
    for (std::uint32_t id : silent) {
        // Handling one time-out can shut the manager down or, through an event listener, remove
        // others, so both are checked again for each id.
        if (!m_active) break;
        auto found = m_connections.find(id);
        if (found == m_connections.end()) continue;
        if (m_role == NetworkRole::Client && id == m_serverConnectionId) {
            // A connection never made is not lost: the server never answered this attempt.
            if (found->second.state == ConnectionState::Connected)
                Log<"Network">(LogLevel::Warning, "Lost connection to server: no traffic for {:.1f}s",
                               m_config.timeoutSeconds);
            else
                Log<"Network">(LogLevel::Warning, "No answer from {}:{} for {:.1f}s", m_serverHost, m_serverPort,
                               m_config.timeoutSeconds);
        } else if (pending(found->second)) {
            PeerWarning(id, "timed out", "Connection {} (player {}) timed out after {:.1f}s without asking to join", id,
                        found->second.playerId, m_config.pendingTimeoutSeconds);
        } else {
            PeerWarning(id, "timed out", "Connection {} (player {}) timed out after {:.1f}s of silence{}", id,
                        found->second.playerId, m_config.timeoutSeconds,
                        found->second.state == ConnectionState::Connecting ? " (handshake never completed)" : "");
        }
        HandleDisconnect(id, "Timed out");
    }
}

// The attempt is counted when it is scheduled, not when it starts. With a maximum of 3, three
// losses in a row schedule attempts 1 to 3 and the fourth gives up and shuts down.
void NetworkManager::ScheduleReconnect() {
    if (m_reconnectAttempt < m_config.maxReconnectAttempts) {
        ++m_reconnectAttempt;
        m_reconnecting = true;
        m_nextReconnectAt = m_now + m_config.reconnectDelaySeconds;
        Log<"Network">(LogLevel::Info, "Reconnect attempt {}/{} to {}:{} in {:.1f}s", m_reconnectAttempt,
                       m_config.maxReconnectAttempts, m_serverHost, m_serverPort, m_config.reconnectDelaySeconds);
        return;
    }
    Log<"Network">(LogLevel::Error, "Giving up on {}:{} after {} reconnect attempt(s)", m_serverHost, m_serverPort,
                   m_reconnectAttempt);
    m_gaveUpAfter = m_reconnectAttempt;
    PublishReconnect(m_reconnectAttempt, m_config.maxReconnectAttempts, false, true);
    Shutdown();
}

void NetworkManager::UpdateReconnect() {
    // Waiting for a seat takes precedence over reconnecting. If the link cannot even be opened,
    // that counts as another denial and the next wait is longer.
    if (m_waitingForSeat) {
        if (m_now < m_nextSeatAttemptAt) return;
        m_waitingForSeat = false;
        if (!ConnectToServer()) WaitForSeat();
        return;
    }
    // An entry for the server means an attempt is under way. m_reconnecting stays set until the
    // server accepts, so without this test a new attempt would start on every tick.
    if (!m_reconnecting || m_now < m_nextReconnectAt || m_connections.contains(m_serverConnectionId)) return;
    PublishReconnect(m_reconnectAttempt, m_config.maxReconnectAttempts, false, false);
    // An immediate failure uses up the attempt. If it was the last, this shuts the manager down,
    // and Update skips the pings.
    if (!ConnectToServer()) ScheduleReconnect();
}

void NetworkManager::SendPings() {
    // One timer serves all connections, so a player who has just joined may be pinged at once or
    // only after nearly a full interval.
    if (m_now - m_lastPingRound < m_pingInterval) return;
    m_lastPingRound = m_now;
    std::vector<std::uint32_t> connected;
    for (auto& [id, connection] : m_connections)
        if (connection.state == ConnectionState::Connected) connected.push_back(id);
    for (std::uint32_t id : connected) {
        Connection& connection = m_connections[id];
        // HandlePong subtracts this time, so it must be set for each ping sent.
        connection.lastPingSentAt = m_now;
        SendControl(id, MessageType::Ping, false, connection.nextPingSequence++);
    }
}

void NetworkManager::SendControl(std::uint32_t id, MessageType kind, bool reliable, std::uint16_t sequence,
                                 const std::vector<std::uint8_t>& payload) {
    NetMessage message(kind);
    message.sequence = sequence;
    message.writeBuffer = payload;
    message.Finalize();
    SendTo(id, message, reliable);
}

// Counts what is handed to the transport, not what arrives. A message of 100 bytes to 3 peers adds
// 300 bytes and 3 messages.
void NetworkManager::CountSent(const NetMessage& message, std::size_t size, std::uint64_t destinations) {
    m_bytesSent += size * destinations;
    m_messagesSent += destinations;
    if (message.type < kMessageKindCount) m_sentByKind[message.type] += destinations;
}

// Does not look at the connection's state or whether it is in the table. The admission replies
// depend on that, as they go to peers still pending or already erased.
void NetworkManager::SendTo(std::uint32_t connectionId, const NetMessage& message, bool reliable) {
    if (!m_transport) return;
    const std::vector<std::uint8_t> bytes = message.Serialize();
    m_transport->Send(connectionId, bytes.data(), bytes.size(), reliable);
    CountSent(message, bytes.size(), 1);
}

// Serializes once and sends the same bytes to each seated peer; pending ones get nothing. The
// message must be finalized by the caller. The profiler is given the size once, while the traffic
// counters multiply it by the number of targets.
void NetworkManager::Broadcast(const NetMessage& message, bool reliable) {
    if (!m_transport) return;
    const std::vector<std::uint8_t> bytes = message.Serialize();
    NetProfileScope scope(NetProfileZone::Broadcast);
    AddNetProfileBytes(NetProfileZone::Broadcast, bytes.size());
    std::vector<std::uint32_t> targets;
    for (const auto& [id, connection] : m_connections)
        if (connection.state == ConnectionState::Connected) targets.push_back(id);
    for (std::uint32_t id : targets) m_transport->Send(id, bytes.data(), bytes.size(), reliable);
    if (!targets.empty()) CountSent(message, bytes.size(), targets.size());
}

// Says goodbye before closing, which Shutdown alone does not do. A server tells its seated players
// only, and without an active session this is just a Shutdown.
void NetworkManager::Disconnect() {
    if (m_active && m_transport) {
        NetMessage bye(MessageType::Disconnect);
        bye.Finalize();
        if (m_role == NetworkRole::Client)
            SendTo(m_serverConnectionId, bye, true);
        else if (m_role == NetworkRole::Server)
            Broadcast(bye, true);
    }
    Shutdown();
}

// Ends the session without publishing an event, so callers that owe listeners one must do it
// first. The transport object, settings, handlers and traffic counters are kept, which lets
// StartServer or Connect run again.
void NetworkManager::Shutdown() {
    if (m_transport) m_transport->Disconnect();
    m_connections.clear();
    m_connectionsPerAddress.clear();
    // The limiters are given the current time, so they are cleared before the clock is set back.
    m_warnings.ForgetAll(m_now);
    m_messageLines.ForgetAll(m_now);
    m_role = NetworkRole::None;
    m_active = false;
    m_now = 0.0;
    // Reset along with the clock: left at 100 while m_now restarts at 0, it would hold back the
    // pings of the next session for over 100 seconds.
    m_lastPingRound = 0.0;
    m_reconnecting = false;
    m_reconnectAttempt = 0;
    m_waitingForSeat = false;
    m_seatAttempt = 0;
    m_serverHost.clear();
    m_serverConnectionId = kInvalidConnectionId;
    m_localPlayerId = kNoPlayerId;
    m_playerIdsHeld.reset();
    m_serverPort = 0;
    Log<"Network">(LogLevel::Info, "NetworkManager shut down");
}

// Replaces any earlier handler for the kind. Registering one for a control kind such as Ping has
// no effect, because HandleMessage returns before it looks here. Handlers stay registered across
// Shutdown.
void NetworkManager::SetMessageHandler(std::uint8_t kind, MessageHandler handler) {
    m_handlers[kind] = std::move(handler);
}

// Returns copies, pending connections included, so the caller may keep them while the table
// changes. Sorting by id gives a stable order.
std::vector<Connection> NetworkManager::GetConnections() const {
    std::vector<Connection> out;
    out.reserve(m_connections.size());
    for (const auto& [id, connection] : m_connections) out.push_back(connection);
    std::sort(out.begin(), out.end(), [](const Connection& a, const Connection& b) { return a.id < b.id; });
    return out;
}

// Either limit is enough: the seats or the player ids. A client is never full.
bool NetworkManager::IsFull() const {
    if (m_role != NetworkRole::Server) return false;
    // Ids 0 (the server) to 254 held: 255 means none.
    return GetConnectedCount() >= m_config.maxConnections || m_playerIdsHeld.count() >= kNoPlayerId;
}

std::uint32_t NetworkManager::GetConnectedCount() const {
    return static_cast<std::uint32_t>(std::count_if(m_connections.begin(), m_connections.end(), [](const auto& entry) {
        return entry.second.state == ConnectionState::Connected;
    }));
}

// An unknown id reads as Disconnected, so HandleMessage drops game traffic from a peer that has no
// entry.
ConnectionState NetworkManager::GetConnectionState(std::uint32_t connectionId) const {
    auto found = m_connections.find(connectionId);
    return found == m_connections.end() ? ConnectionState::Disconnected : found->second.state;
}

// Clears the traffic counters alone; the counts of refused connections and the session generation
// carry on.
void NetworkManager::ResetStats() {
    m_bytesSent = m_bytesReceived = m_messagesSent = m_messagesReceived = 0;
    m_sentByKind.fill(0);
    m_receivedByKind.fill(0);
}

}  // namespace zorv::net
