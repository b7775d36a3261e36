#include "net/UdpTransport.h"

#include <algorithm>
#include <cstring>

#include <sodium.h>

#include "core/Log.h"
#include "net/NetMessage.h"
#include "net/NetProfiler.h"
#include "net/private/Cookie.h"
#include "net/private/HandshakeRateLimit.h"
#include "net/private/RecentHandshakes.h"
#include "platform/ProcessInfo.h"

namespace zorv::net {

using core::Log;
using core::LogLevel;

namespace {

constexpr int kMaxPacketsPerFlush = 256;
constexpr std::uint32_t kAckEveryPackets = 16;
// A client repeats its handshake until the server answers on the session, so a
// lost or rate-limited handshake costs a second, not a time-out.
constexpr double kHandshakeRetryInterval = 1.0;

std::string ShortKeyHex(const Key32& key) { return BytesToHex(key.data(), 8); }

bool SameKey(const std::uint8_t* a, const Key32& b) { return sodium_memcmp(a, b.data(), b.size()) == 0; }

std::uint64_t EndpointKey(std::uint32_t address, std::uint16_t port) {
    return static_cast<std::uint64_t>(address) << 16 | port;
}

}  // namespace

std::unique_ptr<UdpTransport> MakeUdpTransport() { return std::make_unique<UdpTransport>(); }

UdpTransport::UdpTransport()
    : m_handshakeRate(std::make_unique<HandshakeRateLimit>()), m_recentHandshakes(std::make_unique<RecentHandshakes>()) {
    static const bool socketsReady = platform::InitSockets();
    (void)socketsReady;
    if (IsEncryptionAvailable()) randombytes_buf(m_cookieSecret.data(), m_cookieSecret.size());
}

UdpTransport::~UdpTransport() {
    Disconnect();
    sodium_memzero(m_cookieSecret.data(), m_cookieSecret.size());
}

bool UdpTransport::Listen(std::uint16_t port) {
    if (!IsEncryptionAvailable()) {
        Log<"Network">(LogLevel::Error,
                       "Cannot listen on port {}: this build has no encryption (ZORV_ENCRYPTION=OFF, a single-player "
                       "build), so online play is unavailable",
                       port);
        return false;
    }
    platform::SocketHandle socket = platform::OpenUdpSocket();
    if (socket == platform::kInvalidSocket) {
        Log<"Network">(LogLevel::Error, "Failed to create UDP socket");
        return false;
    }
    if (!platform::BindUdpSocket(socket, port)) {
        Log<"Network">(LogLevel::Error, "Failed to bind UDP socket on port {}", port);
        platform::CloseSocket(socket);
        return false;
    }
    m_socket = socket;
    PrepareSocket();
    if (!m_identity.valid) {
        m_identity = ServerIdentity::Generate();
        Log<"Network">(LogLevel::Warning, "No server identity set - using an ephemeral key (clients cannot pin it): {}",
                       KeyToHex(m_identity.publicKey));
    }
    // Port 0 asks the system for one; report the port really bound.
    m_port = port != 0 ? port : platform::GetLocalPort(m_socket).value_or(0);
    m_active = true;
    m_server = true;
    Log<"Network">(LogLevel::Info, "UDP transport listening on port {} (encrypted; server key {})", m_port,
                   KeyToHex(m_identity.publicKey));
    return true;
}

bool UdpTransport::Connect(const std::string& host, std::uint16_t port) {
    if (m_socket != platform::kInvalidSocket) Disconnect();
    if (!IsEncryptionAvailable()) {
        Log<"Network">(LogLevel::Error,
                       "Cannot connect to {}:{}: this build has no encryption (ZORV_ENCRYPTION=OFF, a single-player "
                       "build), so online play is unavailable",
                       host, port);
        return false;
    }
    m_socket = platform::OpenUdpSocket();
    if (m_socket == platform::kInvalidSocket) return false;
    if (!platform::BindUdpSocket(m_socket, 0)) {
        platform::CloseSocket(m_socket);
        return false;
    }
    m_port = platform::GetLocalPort(m_socket).value_or(0);
    PrepareSocket();
    std::optional<std::uint32_t> address = platform::ResolveIPv4(host);
    if (!address) {
        Log<"Network">(LogLevel::Error, "UDP transport: cannot resolve '{}' to an IPv4 address", host);
        platform::CloseSocket(m_socket);
        return false;
    }
    UdpPeer server;
    server.address = *address;
    server.port = port;
    server.connectionId = m_nextConnectionId++;
    m_peers[server.connectionId] = server;
    m_peerByEndpoint[EndpointKey(server.address, server.port)] = server.connectionId;
    m_active = true;
    m_server = false;
    m_hasServerKey = false;
    m_hasCookie = false;
    m_serverConfirmed = false;
    m_serverAnsweredAt = -1.0;
    m_keyMismatchReported = false;
    Log<"Network">(LogLevel::Info, "UDP transport connecting to {}:{}{}", host, port,
                   m_hasPinnedServerKey ? " (server key pinned)" : "");
    SendHello();
    return true;
}

void UdpTransport::Disconnect() {
    Flush();
    m_unflushed.clear();
    if (m_socket != platform::kInvalidSocket)
        for (const DelayedDatagram& held : m_delayed) SendRaw(held.address, held.port, held.bytes.data(), held.bytes.size());
    const bool wasOpen = m_socket != platform::kInvalidSocket || m_active;
    m_delayed.clear();
    platform::CloseSocket(m_socket);
    m_active = false;
    m_peers.clear();
    m_peerByEndpoint.clear();
    for (auto& [id, channel] : m_channels) channel.ReportDroppedWarnings(m_clock);
    m_channels.clear();
    m_peerLines.ForgetAll(m_clock);
    m_newConnections.clear();
    m_disconnected.clear();
    m_nextConnectionId = 1;
    if (wasOpen) Log<"Network">(LogLevel::Info, "UDP transport disconnected");
}

void UdpTransport::ClosePeer(std::uint32_t connectionId) {
    // What was queued for the peer (a refusal, a farewell) still leaves.
    if (auto queued = std::find(m_unflushed.begin(), m_unflushed.end(), connectionId); queued != m_unflushed.end()) {
        m_unflushed.erase(queued);
        auto peer = m_peers.find(connectionId);
        auto channel = m_channels.find(connectionId);
        if (peer != m_peers.end() && channel != m_channels.end() && m_socket != platform::kInvalidSocket)
            FlushPeer(peer->second, channel->second);
    }
    if (auto channel = m_channels.find(connectionId); channel != m_channels.end()) {
        const ReliableChannel& c = channel->second;
        auto peer = m_peers.find(connectionId);
        if (AdmitPeerLine(peer != m_peers.end() ? peer->second.address : 0, "channel closing"))
            Log<"Network">(LogLevel::Info,
                       "Peer {} channel closing: rtt {:.1f} ms, resend after {:.0f} ms, {} resends, {} unacked, {} "
                       "duplicates received",
                       connectionId, c.Rtt() * 1000.0f, c.ResendInterval() * 1000.0, c.ResendCount(), c.UnackedCount(),
                       c.DuplicateCount());
        channel->second.ReportDroppedWarnings(m_clock);
        m_channels.erase(channel);
    }
    std::optional<UdpPeer> waiting;
    if (auto peer = m_peers.find(connectionId); peer != m_peers.end()) {
        if (peer->second.hasPendingSession) waiting = peer->second;
        // Its client may send the handshake again (it does until it hears from
        // the session): that is no replay, and gets a session again.
        if (!peer->second.sessionUsed && m_server)
            m_recentHandshakes->MarkClosedUnused(peer->second.address, peer->second.handshakeKey.data(),
                                                 peer->second.session.nextSendCounter);
        m_peerByEndpoint.erase(EndpointKey(peer->second.address, peer->second.port));
        m_peers.erase(peer);
    }
    // A peer closed before anyone took it as new is no new connection any more.
    std::erase(m_newConnections, connectionId);
    m_disconnected.push_back(connectionId);
    m_trimPending = true;
    m_trimAt = m_clock + 1.0;
    // The session that held the address is over (its own farewell, its silence,
    // a refusal): the handshake that waited behind it may have the address now.
    if (waiting && m_active) PromotePendingSession(*waiting);
}

bool UdpTransport::Send(std::uint32_t connectionId, const std::uint8_t* data, std::size_t size, bool reliable) {
    if (!m_active || m_socket == platform::kInvalidSocket) return false;
    auto peer = m_peers.find(connectionId);
    if (peer == m_peers.end()) return false;
    ReliableChannel& channel = GetOrCreateChannel(connectionId);
    {
        NetProfileScope scope(NetProfileZone::ChannelSend);
        AddNetProfileBytes(NetProfileZone::ChannelSend, size);
        const bool queued = reliable ? channel.QueueReliable(data, size) : channel.QueueUnreliable(data, size);
        if (!queued) return false;
    }
    if (!peer->second.session.established) return false;  // stays queued for the session
    if (std::find(m_unflushed.begin(), m_unflushed.end(), connectionId) == m_unflushed.end())
        m_unflushed.push_back(connectionId);
    return true;
}

void UdpTransport::Flush() {
    if (m_unflushed.empty()) return;
    m_flushing.swap(m_unflushed);
    m_unflushed.clear();
    if (m_active && m_socket != platform::kInvalidSocket) {
        for (std::uint32_t id : m_flushing) {
            auto peer = m_peers.find(id);
            auto channel = m_channels.find(id);
            if (peer != m_peers.end() && channel != m_channels.end()) FlushPeer(peer->second, channel->second);
        }
    }
    m_flushing.clear();
}

void UdpTransport::PrepareSocket() {
    // A burst from one peer then crosses the system in one piece each way; both
    // are optional, and the datagrams on the wire are the same without them.
    m_joinedReceive = platform::EnableReceiveJoining(m_socket);
    m_segmentedSend = true;
}

ReliableChannel& UdpTransport::GetOrCreateChannel(std::uint32_t connectionId) {
    auto [it, created] = m_channels.try_emplace(connectionId);
    if (created) {
        it->second.SetMaxPacketSize(kMaxChannelPacket);
        it->second.SetPeerName(fmt::format("connection {}", connectionId));
        if (auto peer = m_peers.find(connectionId); m_server && peer != m_peers.end()) {
            const std::uint32_t address = peer->second.address;
            it->second.SetWarningGate([this, address](std::string_view kind) { return AdmitPeerLine(address, kind); });
        }
    }
    return it->second;
}

bool UdpTransport::FlushPeer(UdpPeer& peer, ReliableChannel& channel) {
    NetProfileScope scope(NetProfileZone::Flush);
    bool sent = false;
    for (int n = 0; n < kMaxPacketsPerFlush; ++n) {
        {
            NetProfileScope build(NetProfileZone::BuildPacket);
            channel.BuildPacket(m_clock, m_packet);
        }
        sent = SendSealed(peer, m_packet);
        if (sent && m_batchCount == m_batch.size()) sent = SendBatch();
        if (!sent || !channel.HasPendingSend(m_clock)) break;
    }
    if (m_batchCount > 0) {
        const bool batchSent = SendBatch();
        sent = sent && batchSent;
    }
    return sent;
}

bool UdpTransport::SendSealed(UdpPeer& peer, const Bytes& packet) {
    NetProfileScope scope(NetProfileZone::SendData);
    if (packet.empty() || !peer.session.established || m_socket == platform::kInvalidSocket) return false;
    AddNetProfileBytes(NetProfileZone::SendData, packet.size());
    const std::size_t size = kFrameHeaderSize + kSealOverhead + packet.size();
    if (size > kMaxDatagramSize) {
        Log<"Network">(LogLevel::Error, "Refusing to send a {}-byte datagram (max {})", size, kMaxDatagramSize);
        return false;
    }
    if (IsSimulating()) {
        std::uint8_t sealed[kMaxDatagramSize];
        std::size_t length;
        {
            NetProfileScope seal(NetProfileZone::Seal);
            length = peer.session.SealInto(packet.data(), packet.size(), sealed);
        }
        return SendDatagram(peer.address, peer.port, DatagramType::Data, sealed, length);
    }
    // Sealed straight into the batch, back to back, which leaves with as few
    // system calls as the system allows.
    if (m_batchBytes.empty()) m_batchBytes.resize(m_batch.size() * kMaxDatagramSize);
    std::uint8_t* frame = m_batchBytes.data() + m_batchUsed;
    m_batchUsed += size;
    std::memcpy(frame, kProtocolMagic, 4);
    frame[4] = kProtocolVersion;
    frame[5] = static_cast<std::uint8_t>(DatagramType::Data);
    {
        NetProfileScope seal(NetProfileZone::Seal);
        peer.session.SealInto(packet.data(), packet.size(), frame + kFrameHeaderSize);
    }
    m_batch[m_batchCount++] = {frame, size, size, {peer.address, peer.port}};
    return true;
}

std::size_t UdpTransport::SegmentRun(std::size_t start) const {
    // Datagrams the system can split from one buffer: one peer, adjacent bytes,
    // all as long as the first but the last, which may be shorter.
    const platform::UdpBatchItem& first = m_batch[start];
    std::size_t count = 1;
    std::size_t total = first.length;
    while (start + count < m_batchCount && count < platform::kMaxUdpSegments) {
        const platform::UdpBatchItem& previous = m_batch[start + count - 1];
        const platform::UdpBatchItem& next = m_batch[start + count];
        if (previous.length != first.length || next.length > first.length ||
            next.peer.address != first.peer.address || next.peer.port != first.peer.port ||
            next.data != previous.data + previous.length || total + next.length > platform::kMaxSegmentedUdpBytes)
            break;
        total += next.length;
        ++count;
    }
    return count;
}

bool UdpTransport::SendBatch() {
    NetProfileScope scope(NetProfileZone::Sendto);
    std::size_t done = 0;
    bool allSent = true;
    while (done < m_batchCount) {
        const std::size_t run = m_segmentedSend ? SegmentRun(done) : 1;
        long sent;
        std::size_t end;
        std::uint64_t bytes = 0;
        if (run > 1) {
            end = done + run;
            for (std::size_t i = done; i < end; ++i) bytes += m_batch[i].length;
            sent = platform::SendSegmented(m_socket, m_batch[done].data, static_cast<std::size_t>(bytes),
                                           m_batch[done].length, m_batch[done].peer);
            if (sent < 0 && platform::SegmentingUnsupported(platform::LastSocketError())) {
                m_segmentedSend = false;  // this socket sends them one by one from now on
                continue;
            }
            if (sent >= 0) sent = static_cast<long>(run);
        } else {
            // Up to the next run the system can split, in one call.
            end = done + 1;
            while (end < m_batchCount && (!m_segmentedSend || SegmentRun(end) == 1)) ++end;
            sent = platform::SendBatch(m_socket, m_batch.data() + done, end - done);
            for (std::size_t i = done; i < done + static_cast<std::size_t>(std::max(sent, 0L)); ++i)
                bytes += m_batch[i].length;
        }
        if (sent <= 0) {
            // The rest of the batch meets the same socket: all of it counts as failed.
            CountSendFailures(m_batchCount - done);
            allSent = false;
            break;
        }
        AddNetProfileBytes(NetProfileZone::Sendto, bytes);
        m_datagramsSent += static_cast<std::uint64_t>(sent);
        done += static_cast<std::size_t>(sent);
    }
    m_batchCount = 0;
    m_batchUsed = 0;
    return allSent;
}

void UdpTransport::CountSendFailures(std::uint64_t count) {
    m_lastSendError = platform::LastSocketError();
    const bool first = m_sendFailures == 0;
    m_sendFailures += count;
    if (first) {
        Log<"Network">(LogLevel::Warning,
                       "sendto failed (OS error {}); that datagram is dropped. Further failures are only counted "
                       "(net.status sendFailures)",
                       m_lastSendError);
    }
}

double UdpTransport::NextRandom() {
    std::uint64_t x = m_rngState;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    m_rngState = x;
    return static_cast<double>(x >> 11) * (1.0 / 9007199254740992.0);
}

bool UdpTransport::SendDatagram(std::uint32_t address, std::uint16_t port, DatagramType type,
                                const std::uint8_t* payload, std::size_t size) {
    if (m_socket == platform::kInvalidSocket) return false;
    if (kFrameHeaderSize + size > kMaxDatagramSize) {
        Log<"Network">(LogLevel::Error, "Refusing to send a {}-byte datagram (max {})", kFrameHeaderSize + size,
                       kMaxDatagramSize);
        return false;
    }
    std::vector<std::uint8_t> datagram(kFrameHeaderSize + size);
    std::memcpy(datagram.data(), kProtocolMagic, 4);
    datagram[4] = kProtocolVersion;
    datagram[5] = static_cast<std::uint8_t>(type);
    if (size) std::memcpy(datagram.data() + kFrameHeaderSize, payload, size);

    if (m_lossFraction > 0.0f || m_latency > 0.0) {
        if (static_cast<double>(m_lossFraction) > NextRandom()) {
            ++m_simulatedDrops;
            return true;
        }
        if (m_latency > 0.0) {
            const double v = NextRandom() * 2.0 - 1.0;
            m_delayed.push_back({m_clock + std::max(m_latency + v * m_jitter, 0.0), address, port, std::move(datagram)});
            return true;
        }
    }
    return SendRaw(address, port, datagram.data(), datagram.size());
}

bool UdpTransport::SendRaw(std::uint32_t address, std::uint16_t port, const std::uint8_t* bytes, std::size_t size) {
    NetProfileScope scope(NetProfileZone::Sendto);
    const long sent = platform::SendTo(m_socket, bytes, size, {address, port});
    if (sent > 0) {
        ++m_datagramsSent;
        AddNetProfileBytes(NetProfileZone::Sendto, static_cast<std::uint64_t>(sent));
        return true;
    }
    CountSendFailures(1);
    return false;
}

void UdpTransport::SendHello() {
    UdpPeer* server = ServerPeer();
    if (!server) return;
    std::uint8_t zeros[kHelloSize - kFrameHeaderSize] = {};
    SendDatagram(server->address, server->port, DatagramType::Hello, zeros, sizeof zeros);
    m_lastHandshakeSendTime = m_clock;
}

void UdpTransport::SendHandshake() {
    UdpPeer* server = ServerPeer();
    if (!server) return;
    std::uint8_t payload[kCookieSize + kHandshakePacketSize];
    std::memcpy(payload, m_cookie.data(), kCookieSize);
    std::memcpy(payload + kCookieSize, m_handshakePacket.data(), kHandshakePacketSize);
    SendDatagram(server->address, server->port, DatagramType::Handshake, payload, sizeof payload);
    m_lastHandshakeSendTime = m_clock;
}

UdpPeer* UdpTransport::ServerPeer() {
    if (m_server || m_peers.empty()) return nullptr;
    return &m_peers.begin()->second;
}

std::uint32_t UdpTransport::AddPeer(std::uint32_t address, std::uint16_t port, const SecureSession& session,
                                    const std::uint8_t* handshakeKey) {
    const std::uint32_t id = m_nextConnectionId++;
    UdpPeer peer;
    peer.address = address;
    peer.port = port;
    peer.connectionId = id;
    peer.session = session;
    peer.createdAt = m_clock;
    std::memcpy(peer.handshakeKey.data(), handshakeKey, kKeySize);
    m_peers[id] = peer;
    m_peakPeers = std::max(m_peakPeers, m_peers.size());
    m_peerByEndpoint[EndpointKey(address, port)] = id;
    m_channels.erase(id);
    GetOrCreateChannel(id);
    m_newConnections.push_back(id);
    if (AdmitPeerLine(address, "new peer"))
        Log<"Network">(LogLevel::Info, "New UDP peer: connection {} (secure session established)", id);
    return id;
}

std::uint32_t UdpTransport::FindPeerByAddress(std::uint32_t address, std::uint16_t port) const {
    auto found = m_peerByEndpoint.find(EndpointKey(address, port));
    return found == m_peerByEndpoint.end() ? kInvalidConnectionId : found->second;
}

std::uint32_t UdpTransport::PeerAddress(std::uint32_t connectionId) const {
    auto found = m_peers.find(connectionId);
    return found == m_peers.end() ? 0 : found->second.address;
}

std::uint32_t UdpTransport::PopNewConnection() {
    if (m_newConnections.empty()) return kInvalidConnectionId;
    const std::uint32_t id = m_newConnections.back();
    m_newConnections.pop_back();
    return id;
}

std::uint32_t UdpTransport::PopDisconnected() {
    if (m_disconnected.empty()) return kInvalidConnectionId;
    const std::uint32_t id = m_disconnected.back();
    m_disconnected.pop_back();
    return id;
}

std::vector<ReceivedMessage> UdpTransport::Poll() {
    NetProfileScope scope(NetProfileZone::Poll);
    std::vector<ReceivedMessage> out;
    if (!m_active || m_socket == platform::kInvalidSocket) return out;
    Flush();
    // Joined datagrams need room for a whole burst per item; the pages are only
    // touched as far as datagrams fill them.
    const std::size_t capacity = m_joinedReceive ? platform::kMaxJoinedUdpBytes : kMaxDatagramSize;
    if (m_receiveCapacity != capacity) {
        m_receiveBytes.reset(new std::uint8_t[m_received.size() * capacity]);
        m_receiveCapacity = capacity;
        for (std::size_t i = 0; i < m_received.size(); ++i)
            m_received[i] = {m_receiveBytes.get() + i * capacity, capacity, 0, {}};
    }
    m_pollHandshakes = 0;
    m_polling = true;
    std::size_t taken = 0;
    while (m_active && taken < kMaxDatagramsPerPoll) {
        long got;
        {
            NetProfileScope recv(NetProfileZone::Recvfrom);
            got = platform::ReceiveBatch(m_socket, m_received.data(), m_received.size());
            std::uint64_t bytes = 0;
            for (long i = 0; i < got; ++i) bytes += m_received[static_cast<std::size_t>(i)].length;
            if (got > 0) AddNetProfileBytes(NetProfileZone::Recvfrom, bytes);
        }
        if (got < 0) break;  // nothing waiting, or an error
        taken += static_cast<std::size_t>(got);
        for (long i = 0; i < got && m_active; ++i) {
            const platform::UdpBatchItem& item = m_received[static_cast<std::size_t>(i)];
            // An empty, cut or oversize datagram is refused, and the drain goes on.
            if (item.length == 0 || item.length > item.capacity) {
                ++m_datagramsReceived;
                ++m_rejectedDatagrams;
                continue;
            }
            // Datagrams the system joined are taken apart again, each one on its own.
            const std::size_t step = item.segmentSize != 0 ? item.segmentSize : item.length;
            for (std::size_t at = 0; at < item.length && m_active; at += step) {
                const std::size_t size = std::min(step, item.length - at);
                ++m_datagramsReceived;
                if (size > kMaxDatagramSize) {
                    ++m_rejectedDatagrams;
                    continue;
                }
                HandleDatagram(item.data + at, size, item.peer, out);
            }
        }
    }
    m_polling = false;
    ServeWaitingHandshakes(out);
    return out;
}

void UdpTransport::HandleDatagram(const std::uint8_t* data, std::size_t size, const platform::UdpEndpoint& from,
                                  std::vector<ReceivedMessage>& out) {
    if (size < kFrameHeaderSize || std::memcmp(data, kProtocolMagic, 4) != 0) {
        ++m_rejectedDatagrams;
        return;
    }
    if (data[4] != kProtocolVersion) {
        ++m_rejectedDatagrams;
        // Anyone can send these, from any number of addresses: limited as a peer's lines are, by role or not.
        if (AdmitSenderLine(from.address, "wrong version"))
            Log<"Network">(LogLevel::Debug, "Dropped datagram with protocol version {} (ours is {})", data[4],
                           kProtocolVersion);
        return;
    }
    const std::uint32_t peerId = FindPeerByAddress(from.address, from.port);
    const auto type = static_cast<DatagramType>(data[5]);
    if (m_server)
        HandleServerDatagram(type, data, size, from, peerId, out);
    else
        HandleClientDatagram(type, data, size, from, peerId, out);
    // Handed over one by one (not by Poll): a handshake is served at once.
    if (!m_polling) ServeWaitingHandshakes(out);
}

void UdpTransport::HandleServerDatagram(DatagramType type, const std::uint8_t* data, std::size_t size,
                                        const platform::UdpEndpoint& from, std::uint32_t peerId,
                                        std::vector<ReceivedMessage>& out) {
    switch (type) {
        case DatagramType::Hello:
            if (size < kHelloSize) break;
            // Answered once the socket is drained, fewest-sent addresses first, within what all may cost a second.
            m_waitingHellos.push_back({from, Rank(from.address)});
            return;
        case DatagramType::Handshake:
            if (size != kHandshakeSize) break;
            // A stale cookie ends a captured handshake's life; within it, the
            // record of recent handshakes recognises the handshake.
            if (!VerifyCookie(m_cookieSecret, data + kFrameHeaderSize, from.address, from.port, CookiePeriod(m_clock)))
                break;
            WaitToServe(data + kFrameHeaderSize, from);
            return;
        case DatagramType::Data: {
            // Behind a handshake of this Poll: read once the handshake has been served.
            if (auto waiting = m_waitingEndpoints.find(EndpointKey(from.address, from.port));
                waiting != m_waitingEndpoints.end()) {
                if (waiting->second >= kMaxHeldPerHandshake || m_held.size() >= kMaxHeldDatagrams) break;
                ++waiting->second;
                const std::size_t offset = m_heldBytes.size();
                m_heldBytes.insert(m_heldBytes.end(), data, data + size);
                m_held.push_back({from, offset, size});
                return;
            }
            auto peer = m_peers.find(peerId);
            if (peer == m_peers.end()) break;
            // Only the session in use opens datagrams: a waiting handshake proves
            // nothing, since anyone who saw the cookie can make one and its keys.
            HandleData(peer->second, data, size, out);
            return;
        }
        default:
            break;
    }
    ++m_rejectedDatagrams;
}

void UdpTransport::WaitToServe(const std::uint8_t* payload, const platform::UdpEndpoint& from) {
    WaitingHandshake waiting;
    std::memcpy(waiting.payload.data(), payload, waiting.payload.size());
    waiting.from = from;
    waiting.rank = Rank(from.address);
    m_waitingHandshakes.push_back(waiting);
    m_waitingEndpoints.try_emplace(EndpointKey(from.address, from.port), 0);
}

double UdpTransport::Rank(std::uint32_t address) {
    // Each earlier one of this Poll from the address counts too, so an address
    // the full table cannot rank still ranks behind its own first.
    const double rank = m_handshakeRate->Note(address, m_clock) + m_pollArrivalsByAddress[address]++;
    if (!m_unrecordedReported && m_handshakeRate->Unrecorded() > 0) {
        m_unrecordedReported = true;
        char text[16];
        Log<"Network">(LogLevel::Warning,
                       "Hello or handshake from {} past the {} addresses the handshake table holds: such addresses "
                       "are held by the bounds all addresses share only (further ones are only counted)",
                       platform::FormatIPv4(address, text), kMaxHandshakeAddresses);
    }
    return rank;
}

void UdpTransport::ServeWaitingHandshakes(std::vector<ReceivedMessage>& out) {
    if (m_waitingHandshakes.empty() && m_waitingHellos.empty()) return;
    // The addresses that sent the fewest lately first; among equals, in the order they came.
    std::stable_sort(m_waitingHandshakes.begin(), m_waitingHandshakes.end(),
                     [](const WaitingHandshake& a, const WaitingHandshake& b) { return a.rank < b.rank; });
    for (const WaitingHandshake& waiting : m_waitingHandshakes)
        if (m_active) HandleHandshake(waiting.payload.data(), waiting.from, waiting.rank);
    m_waitingHandshakes.clear();
    m_waitingEndpoints.clear();
    std::stable_sort(m_waitingHellos.begin(), m_waitingHellos.end(),
                     [](const WaitingHello& a, const WaitingHello& b) { return a.rank < b.rank; });
    std::size_t answered = 0;
    for (const WaitingHello& hello : m_waitingHellos) {
        if (!m_active) break;
        if (answered >= kMaxHellosPerPoll || !m_handshakeRate->TakeSharedHello(m_clock)) {
            ++m_rejectedDatagrams;
            if (!m_helloRefusalReported) {
                m_helloRefusalReported = true;
                char text[16];
                Log<"Network">(LogLevel::Warning,
                               "Hello from {}:{} not answered: the hellos all addresses together may cost are spent "
                               "(further ones are only counted: rejectedDatagrams)",
                               platform::FormatIPv4(hello.from.address, text), hello.from.port);
            }
            continue;
        }
        ++answered;
        std::uint8_t reply[kHelloReplySize - kFrameHeaderSize];
        std::memcpy(reply, m_identity.publicKey.data(), kKeySize);
        const Cookie cookie = MakeCookie(m_cookieSecret, hello.from.address, hello.from.port, CookiePeriod(m_clock));
        std::memcpy(reply + kKeySize, cookie.data(), kCookieSize);
        SendDatagram(hello.from.address, hello.from.port, DatagramType::HelloReply, reply, sizeof reply);
    }
    m_waitingHellos.clear();
    m_pollArrivalsByAddress.clear();
    std::vector<HeldDatagram> held;
    held.swap(m_held);
    std::vector<std::uint8_t> bytes;
    bytes.swap(m_heldBytes);
    for (const HeldDatagram& datagram : held)
        if (m_active) HandleDatagram(bytes.data() + datagram.offset, datagram.size, datagram.from, out);
    // The buffers are kept for the next Poll's.
    held.clear();
    bytes.clear();
    if (m_held.empty()) m_held.swap(held);
    if (m_heldBytes.empty()) m_heldBytes.swap(bytes);
}

void UdpTransport::HandleHandshake(const std::uint8_t* payload, const platform::UdpEndpoint& from, double rank) {
    const std::uint8_t* packet = payload + kCookieSize;
    const std::uint8_t* ephemeralKey = packet;
    const std::uint32_t peerId = FindPeerByAddress(from.address, from.port);
    auto peer = m_peers.find(peerId);
    if (peer != m_peers.end() && (SameKey(ephemeralKey, peer->second.handshakeKey) ||
                                  (peer->second.hasPendingSession && SameKey(ephemeralKey, peer->second.pendingHandshakeKey))))
        return;  // the client repeating the handshake of the session it has, or of the one it is moving to
    const RecentHandshakes::Found seen = m_recentHandshakes->Find(from.address, ephemeralKey, m_clock);
    if (seen.seen == RecentHandshakes::Seen::Live) {
        ++m_rejectedDatagrams;
        if (!m_replayReported) {
            m_replayReported = true;
            char text[16];
            Log<"Network">(LogLevel::Warning,
                           "Replayed handshake from {}:{} refused; it opens no session (further replays are only "
                           "counted: rejectedDatagrams)",
                           platform::FormatIPv4(from.address, text), from.port);
        }
        return;
    }
    // A new session needs a place: a free one, or one whose session has opened
    // nothing, of an address that has sent at least as many handshakes lately.
    // Looked for before the key agreement, taken only once it has succeeded.
    std::uint32_t givesWay = kInvalidConnectionId;
    if (peer == m_peers.end() && m_peers.size() >= m_peerLimit) {
        if (const UdpPeer* unused = UnusedPeerToGiveWay(rank)) givesWay = unused->connectionId;
    }
    if (peer == m_peers.end() && m_peers.size() >= m_peerLimit && givesWay == kInvalidConnectionId) {
        ++m_rejectedDatagrams;
        m_recentHandshakes->MarkClosedUnused(from.address, ephemeralKey, 0);  // its resend is answered once there is room
        RefuseHandshake(from, "peer limit reached");
        return;
    }
    if (m_pollHandshakes >= kMaxHandshakesPerPoll) {
        RefuseHandshake(from, "too many handshakes this frame");
        return;
    }
    if (!m_handshakeRate->Take(from.address, m_clock)) {
        RefuseHandshake(from, "too many handshakes from that address");
        return;
    }
    if (!m_handshakeRate->TakeShared(m_clock)) {
        RefuseHandshake(from, "the handshakes all addresses together may cost this second are spent");
        return;
    }
    ++m_pollHandshakes;
    SecureSession session;
    if (!ServerHandshake(session, m_identity, packet)) {
        ++m_rejectedDatagrams;
        return;
    }
    // The client sending again a handshake whose session was closed unused: the
    // same keys again, sealing on from where the closed session stopped, so no
    // nonce is used twice.
    const bool again = seen.seen == RecentHandshakes::Seen::ClosedUnused;
    if (again) session.nextSendCounter = seen.sendCounter;
    if (!again && !m_recentHandshakes->Remember(from.address, ephemeralKey, m_clock)) {
        RefuseHandshake(from, "too many handshakes from that address in the last seconds");
        return;
    }
    if (peer != m_peers.end()) {
        UdpPeer& held = peer->second;
        // A session that has opened nothing yet has shown no one is using it:
        // the client that made it has moved on, and the new one takes its place.
        if (!held.sessionUsed) {
            if (AdmitPeerLine(from.address, "re-handshake"))
                Log<"Network">(LogLevel::Info, "Peer {} re-handshaked; replacing its session", peerId);
            if (held.hasPendingSession)
                m_recentHandshakes->MarkClosedUnused(held.address, held.pendingHandshakeKey.data(), 0);
            held.hasPendingSession = false;
            ClosePeer(peerId);
            m_recentHandshakes->MarkLive(from.address, ephemeralKey);
            AddPeer(from.address, from.port, session, ephemeralKey);
            return;
        }
        // The session in use stays until it ends: by its own farewell, a refusal
        // or its silence. One handshake may wait behind it; a second, different
        // one means someone else has the cookie, and then neither takes over:
        // each is answered again only once the session has ended, as a
        // handshake sent after its session closed unused.
        if (!held.hasPendingSession && !held.pendingContested) {
            held.pendingSession = session;
            std::memcpy(held.pendingHandshakeKey.data(), ephemeralKey, kKeySize);
            held.hasPendingSession = true;
            m_recentHandshakes->MarkLive(from.address, ephemeralKey);
            if (AdmitPeerLine(from.address, "re-handshake"))
                Log<"Network">(LogLevel::Debug, "Peer {} sent a new handshake; it waits until the session in use ends",
                               peerId);
            return;
        }
        m_recentHandshakes->MarkClosedUnused(from.address, ephemeralKey, 0);
        if (held.hasPendingSession) {
            m_recentHandshakes->MarkClosedUnused(held.address, held.pendingHandshakeKey.data(), 0);
            held.hasPendingSession = false;
            held.pendingContested = true;
            if (AdmitPeerLine(from.address, "re-handshake"))
                Log<"Network">(LogLevel::Warning,
                               "Peer {} was sent two different handshakes while its session is in use; neither takes "
                               "over when it ends",
                               peerId);
        }
        return;
    }
    // A full table gives up a session that has opened nothing, of the address
    // that has sent the most handshakes lately: a flood's sessions give way to
    // the next player's, never the other way round.
    if (givesWay != kInvalidConnectionId) ClosePeer(givesWay);
    m_recentHandshakes->MarkLive(from.address, ephemeralKey);
    AddPeer(from.address, from.port, session, ephemeralKey);
}

bool UdpTransport::AdmitPeerLine(std::uint32_t address, std::string_view kind) {
    return !m_server || AdmitSenderLine(address, kind);
}

bool UdpTransport::AdmitSenderLine(std::uint32_t address, std::string_view kind) {
    return m_peerLines.Admit(address, kind, m_clock, [address] {
        char text[16];
        return fmt::format("address {}", platform::FormatIPv4(address, text));
    });
}

const UdpPeer* UdpTransport::UnusedPeerToGiveWay(double rank) {
    std::unordered_map<std::uint32_t, std::uint32_t>& unused = m_unusedByAddress;
    unused.clear();
    for (const auto& [id, peer] : m_peers)
        if (!peer.sessionUsed) ++unused[peer.address];
    const UdpPeer* chosen = nullptr;
    double chosenRank = 0.0;
    for (const auto& [id, peer] : m_peers) {
        if (peer.sessionUsed) continue;
        const double peerRank = m_handshakeRate->Rank(peer.address, m_clock);
        // The handshake's own rank was taken before it was noted: one more on the peer's side is a tie.
        if (peerRank + 1.0 < rank) continue;
        const bool better = !chosen || peerRank > chosenRank ||
                            (peerRank == chosenRank && (unused[peer.address] > unused[chosen->address] ||
                                                        (unused[peer.address] == unused[chosen->address] &&
                                                         peer.createdAt < chosen->createdAt)));
        if (better) {
            chosen = &peer;
            chosenRank = peerRank;
        }
    }
    return chosen;
}

void UdpTransport::RefuseHandshake(const platform::UdpEndpoint& from, const char* cause) {
    if (m_refusedHandshakes++ == 0) {
        char text[16];
        Log<"Network">(LogLevel::Warning,
                       "Handshake from {}:{} refused: {}. Further refusals are only counted (refusedConnections)",
                       platform::FormatIPv4(from.address, text), from.port, cause);
    }
}

void UdpTransport::HandleClientDatagram(DatagramType type, const std::uint8_t* data, std::size_t size,
                                        const platform::UdpEndpoint& from, std::uint32_t peerId,
                                        std::vector<ReceivedMessage>& out) {
    auto serverIt = m_peers.find(peerId);
    if (serverIt == m_peers.end()) {
        ++m_rejectedDatagrams;
        return;
    }
    UdpPeer& server = serverIt->second;
    switch (type) {
        case DatagramType::HelloReply: {
            if (size != kHelloReplySize) break;
            const std::uint8_t* key = data + kFrameHeaderSize;
            const std::uint8_t* cookie = key + kKeySize;
            if (m_hasPinnedServerKey && !SameKey(key, m_pinnedServerKey)) {
                if (!m_keyMismatchReported) {
                    m_keyMismatchReported = true;
                    Log<"Network">(LogLevel::Error, "Server key {} does not match the pinned key {} - refusing to connect",
                                   BytesToHex(key, kKeySize), KeyToHex(m_pinnedServerKey));
                }
                break;
            }
            if (m_hasServerKey) {
                // Once a key is recorded for this attempt, the same key is a harmless
                // repeat and any other key is someone else answering: neither may
                // replace the session.
                if (SameKey(key, m_serverKey) && server.session.established) {
                    if (!m_serverConfirmed) m_serverAnsweredAt = m_clock;
                    return;
                }
                if (!SameKey(key, m_serverKey)) break;
            }
            SecureSession session;
            if (!ClientHandshake(session, key, m_handshakePacket.data())) break;
            server.session = session;
            std::memcpy(m_serverKey.data(), key, kKeySize);
            m_hasServerKey = true;
            std::memcpy(m_cookie.data(), cookie, kCookieSize);
            m_hasCookie = true;
            Log<"Network">(LogLevel::Info, "Secure session with server {} ({})", ShortKeyHex(m_serverKey),
                           m_hasPinnedServerKey ? "pinned, authenticated" : "not pinned - unauthenticated");
            m_serverAnsweredAt = m_clock;
            SendHandshake();
            // What was queued before the session (the request to join) leaves right behind the handshake.
            if (auto channel = m_channels.find(server.connectionId);
                channel != m_channels.end() && channel->second.HasPendingSend(m_clock))
                FlushPeer(server, channel->second);
            if (!m_hasPinnedServerKey && m_onUnpinnedKey) m_onUnpinnedKey(m_serverKey);
            return;
        }
        case DatagramType::Data:
            if (!server.session.established) break;
            if (HandleData(server, data, size, out)) m_serverConfirmed = true;
            return;
        default:
            break;
    }
    ++m_rejectedDatagrams;
}

std::uint32_t UdpTransport::PromotePendingSession(const UdpPeer& old) {
    if (AdmitPeerLine(old.address, "re-handshake"))
        Log<"Network">(LogLevel::Info, "Peer {} re-handshaked; its new session takes over now that the old one has ended",
                       old.connectionId);
    return AddPeer(old.address, old.port, old.pendingSession, old.pendingHandshakeKey.data());
}

bool UdpTransport::HandleData(UdpPeer& peer, const std::uint8_t* data, std::size_t size,
                              std::vector<ReceivedMessage>& out) {
    bool opened;
    {
        NetProfileScope open(NetProfileZone::Open);
        opened = peer.session.Open(data + kFrameHeaderSize, size - kFrameHeaderSize, m_plaintext);
    }
    if (!opened) {
        ++m_rejectedDatagrams;
        return false;
    }
    peer.sessionUsed = true;
    DeliverPacket(peer, out);
    return true;
}

void UdpTransport::DeliverPacket(UdpPeer& peer, std::vector<ReceivedMessage>& out) {
    const Bytes& plaintext = m_plaintext;
    const std::uint32_t id = peer.connectionId;
    ReliableChannel& channel = GetOrCreateChannel(id);
    std::vector<Bytes>& messages = m_messages;
    messages.clear();
    {
        NetProfileScope recv(NetProfileZone::ChannelRecv);
        channel.ReadPacket(plaintext.data(), plaintext.size(), m_clock, messages);
    }
    for (Bytes& message : messages) out.push_back({id, std::move(message)});
    messages.clear();
    // A packet header acknowledges 33 packets; a long drain acks on the way so
    // none falls out of that reach and is resent for nothing.
    if (channel.AckPending() && channel.PacketsSinceBuild() >= kAckEveryPackets) FlushPeer(peer, channel);
}

void UdpTransport::Update(double seconds) {
    m_clock += seconds;
    m_pollHandshakes = 0;
    if (!m_active || m_socket == platform::kInvalidSocket) return;

    for (std::size_t i = 0; i < m_delayed.size();) {
        if (m_delayed[i].due <= m_clock) {
            SendRaw(m_delayed[i].address, m_delayed[i].port, m_delayed[i].bytes.data(), m_delayed[i].bytes.size());
            m_delayed[i] = std::move(m_delayed.back());
            m_delayed.pop_back();
        } else {
            ++i;
        }
    }

    if (UdpPeer* server = ServerPeer(); server && !server->session.established && !m_keyMismatchReported &&
                                        m_clock - m_lastHandshakeSendTime >= kHelloRetryInterval) {
        SendHello();
    } else if (server && server->session.established && m_hasCookie && !m_serverConfirmed &&
               m_clock - m_lastHandshakeSendTime >= kHandshakeRetryInterval) {
        // A server too busy to take the handshake still answers hellos: one
        // with each try says it is there, so the wait is not taken for silence.
        SendHello();
        SendHandshake();
        // The request follows its handshake at once, not at its channel's
        // backed-off resend: served together, the seat is asked for in the same frame.
        if (auto channel = m_channels.find(server->connectionId); channel != m_channels.end()) {
            channel->second.ResendUnacknowledgedNow(m_clock);
            FlushPeer(*server, channel->second);
        }
    }

    for (auto& [id, channel] : m_channels) {
        if (!channel.HasPendingSend(m_clock) && !channel.AckPending()) continue;
        // Before its session a peer's packets could not leave: building them would
        // only count resends of what was never sent.
        auto peer = m_peers.find(id);
        if (peer != m_peers.end() && peer->second.session.established) FlushPeer(peer->second, channel);
    }
    m_unflushed.clear();  // every queued channel had a send pending and was flushed above
    DropPeersOverBacklog();
    DropPeersOverReassembly();
    m_peerLines.ReportDue(m_clock);
    if (m_trimPending && m_clock >= m_trimAt) {
        m_trimPending = false;
        // Worth a walk over the heap once at least half the peers it held have gone.
        if (m_peers.size() * 2 <= m_peakPeers) ReturnMemoryOfClosedPeers();
    }
}

void UdpTransport::DropPeersOverBacklog() {
    std::vector<std::uint32_t> over;
    for (const auto& [id, channel] : m_channels) {
        if (channel.UnackedCount() == 0 && !channel.QueueOverflowed()) continue;
        const double age = channel.OldestUnackedAge(m_clock);
        if (channel.QueueOverflowed() || channel.UnackedBytes() > kMaxUnackedReliableBytes ||
            age > kMaxUnackedReliableSeconds)
            over.push_back(id);
    }
    std::sort(over.begin(), over.end());
    for (std::uint32_t id : over) {
        auto peer = m_peers.find(id);
        const ReliableChannel& channel = m_channels.at(id);
        if (peer == m_peers.end() || !peer->second.session.established) continue;
        // A client's server that has not taken the handshake yet has had no
        // session to acknowledge with: its wait is the connection manager's to judge.
        if (!m_server && !m_serverConfirmed) continue;
        std::string reason;
        if (channel.QueueOverflowed())
            reason = fmt::format("{} reliable messages unacknowledged (max {})", channel.UnackedCount(),
                                 ReliableChannel::kMaxQueuedReliable);
        else if (channel.UnackedBytes() > kMaxUnackedReliableBytes)
            reason = fmt::format("{} bytes of reliable data unacknowledged (max {})", channel.UnackedBytes(),
                                 kMaxUnackedReliableBytes);
        else
            reason = fmt::format("reliable data unacknowledged for {:.1f} s (max {:.1f} s; {} bytes in {} messages)",
                                 channel.OldestUnackedAge(m_clock), kMaxUnackedReliableSeconds, channel.UnackedBytes(),
                                 channel.UnackedCount());
        // Not told: a farewell would leave behind the backlog that stands unacknowledged.
        DropPeer(id, reason, false);
    }
    DropPeersOverTotalBacklog();
}

void UdpTransport::DropPeersOverTotalBacklog() {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> held;  // bytes, id
    std::uint64_t total = 0;
    for (const auto& [id, channel] : m_channels) {
        if (channel.UnackedBytes() == 0) continue;
        total += channel.UnackedBytes();
        held.emplace_back(channel.UnackedBytes(), id);
    }
    if (total <= kMaxUnackedReliableTotalBytes) return;
    std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    const std::uint64_t all = total;
    for (const auto& [bytes, id] : held) {
        if (total <= kMaxUnackedReliableTotalBytes) break;
        total -= bytes;
        DropPeer(id,
                 fmt::format("{} bytes of reliable data unacknowledged, the most while all peers' together came to {} "
                             "(max {})",
                             bytes, all, kMaxUnackedReliableTotalBytes),
                 true);
    }
}

void UdpTransport::DropPeersOverReassembly() {
    // Pieces of a message are held only for finished work: a message left
    // unfinished too long, or the peer holding the most while all of them
    // together hold more than the budget, ends that peer.
    struct Held {
        std::uint32_t id;
        std::uint64_t bytes;
    };
    std::vector<Held> held;
    std::vector<std::pair<std::uint32_t, std::string>> drops;
    std::uint64_t total = 0;
    for (const auto& [id, channel] : m_channels) {
        const std::uint64_t bytes = channel.ReassemblyBytes();
        if (bytes == 0) continue;
        if (const double age = channel.ReassemblyAge(m_clock); age > kMaxReassemblySeconds) {
            drops.emplace_back(id, fmt::format("a message left unfinished for {:.1f} s (max {:.1f} s; {} bytes held)",
                                               age, kMaxReassemblySeconds, bytes));
            continue;
        }
        if (const double age = channel.GapAge(m_clock); age > kMaxReassemblySeconds) {
            drops.emplace_back(id, fmt::format("{} reliable messages waited {:.1f} s for a missing one (max {:.1f} s; "
                                               "{} bytes held)",
                                               channel.OutOfOrderCount(), age, kMaxReassemblySeconds, bytes));
            continue;
        }
        total += bytes;
        held.push_back({id, bytes});
    }
    if (total > kMaxReassemblyBytes) {
        std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
            return a.bytes != b.bytes ? a.bytes > b.bytes : a.id < b.id;
        });
        for (const Held& peer : held) {
            if (total <= kMaxReassemblyBytes) break;
            drops.emplace_back(peer.id, fmt::format("{} bytes of unfinished messages, the most while all peers' "
                                                    "together came to {} (max {})",
                                                    peer.bytes, total, kMaxReassemblyBytes));
            total -= peer.bytes;
        }
    }
    std::sort(drops.begin(), drops.end());
    for (const auto& [id, reason] : drops) DropPeer(id, reason, true);
}

void UdpTransport::DropPeer(std::uint32_t id, const std::string& reason, bool tell) {
    auto peer = m_peers.find(id);
    if (peer == m_peers.end()) return;
    char text[16];
    if (AdmitPeerLine(peer->second.address, "dropped"))
        Log<"Network">(LogLevel::Warning, "Connection {} ({}:{}) dropped: {}", id,
                       platform::FormatIPv4(peer->second.address, text), peer->second.port, reason);
    // Told why, as the last thing sent before the peer is forgotten.
    if (tell && peer->second.session.established) {
        NetMessage bye(MessageType::Disconnect);
        bye.writeBuffer.assign(reason.begin(), reason.end());
        bye.Finalize();
        const Bytes bytes = bye.Serialize();
        Send(id, bytes.data(), bytes.size(), false);
    }
    ClosePeer(id);
}

bool UdpTransport::ServerAnswersButWaits() const {
    // A few of the hellos sent with each try of the handshake, a second apart.
    constexpr double kAnsweredWithin = 3.0 * kHandshakeRetryInterval;
    return !m_server && m_active && m_hasServerKey && !m_serverConfirmed && m_serverAnsweredAt >= 0.0 &&
           m_clock - m_serverAnsweredAt < kAnsweredWithin;
}

double UdpTransport::HandshakeRank(std::uint32_t connectionId) const {
    auto peer = m_peers.find(connectionId);
    return peer == m_peers.end() ? 0.0 : m_handshakeRate->Rank(peer->second.address, m_clock);
}

bool UdpTransport::IsBehindWindow(std::uint32_t connectionId) const {
    auto channel = m_channels.find(connectionId);
    return channel != m_channels.end() && channel->second.HasUnsentReliable();
}

double UdpTransport::UnacknowledgedFor(std::uint32_t connectionId) const {
    auto channel = m_channels.find(connectionId);
    return channel == m_channels.end() ? 0.0 : channel->second.OldestUnackedAge(m_clock);
}

void UdpTransport::ReturnMemoryOfClosedPeers() {
    m_peakPeers = m_peers.size();
    // Tables that grew with a crowd shrink to what is left of it.
    m_peers.rehash(0);
    m_peerByEndpoint.rehash(0);
    m_channels.rehash(0);
    m_unflushed.shrink_to_fit();
    m_flushing.shrink_to_fit();
    m_newConnections.shrink_to_fit();
    m_delayed.shrink_to_fit();
    // The receive buffers keep every page a busy drain touched; the next Poll
    // makes them again, untouched.
    m_receiveBytes.reset();
    m_receiveCapacity = 0;
    platform::ReturnFreeMemory();
}

void UdpTransport::SetSimulatedConditions(float lossFraction, float latencyMs, float jitterMs) {
    m_lossFraction = std::clamp(lossFraction, 0.0f, 1.0f);
    m_latency = std::max(static_cast<double>(latencyMs) / 1000.0, 0.0);
    m_jitter = std::max(static_cast<double>(jitterMs) / 1000.0, 0.0);
    if (m_lossFraction > 0.0f || m_latency > 0.0)
        Log<"Network">(LogLevel::Warning,
                       "SIMULATED network conditions on this transport's outbound datagrams: loss {:.1f}%, latency "
                       "{:.0f} ms +/- {:.0f} ms",
                       m_lossFraction * 100.0f, m_latency * 1000.0, m_jitter * 1000.0);
}

void UdpTransport::SetPinnedServerKey(const Key32& key) {
    m_pinnedServerKey = key;
    m_hasPinnedServerKey = true;
}

std::uint64_t UdpTransport::TotalFragmentGroupsDropped() const {
    std::uint64_t total = 0;
    for (const auto& [id, channel] : m_channels) total += channel.DroppedFragmentGroups();
    return total;
}

std::uint64_t UdpTransport::TotalResends() const {
    std::uint64_t total = 0;
    for (const auto& [id, channel] : m_channels) total += channel.ResendCount();
    return total;
}

std::vector<PeerChannelStats> UdpTransport::GetChannelStats() const {
    std::vector<PeerChannelStats> stats;
    for (const auto& [id, c] : m_channels)
        stats.push_back({id, c.Rtt() * 1000.0f, static_cast<float>(c.ResendInterval() * 1000.0), c.ResendCount(),
                         c.UnackedCount(), c.DuplicateCount()});
    std::sort(stats.begin(), stats.end(),
              [](const PeerChannelStats& a, const PeerChannelStats& b) { return a.connectionId < b.connectionId; });
    return stats;
}

}  // namespace zorv::net
