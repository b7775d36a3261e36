#pragma once
// The encrypted UDP transport: hello/cookie/handshake admission, sealed data
// datagrams carrying reliable-channel packets, optional simulated loss and
// latency on outbound datagrams, and the counters the status views show.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/DatagramProtocol.h"
#include "net/PeerWarnings.h"
#include "net/ITransport.h"
#include "net/ReliableChannel.h"
#include "net/SecureSession.h"
#include "net/ServerIdentity.h"
#include "platform/UdpSocket.h"

namespace zorv::net {

class HandshakeRateLimit;
class RecentHandshakes;

struct UdpPeer {
    std::uint32_t address = 0;  // network order
    std::uint16_t port = 0;     // host order
    std::uint32_t connectionId = kInvalidConnectionId;
    SecureSession session;
    Key32 handshakeKey{};  // the client's ephemeral key of the handshake that made the session
    bool sessionUsed = false;  // a datagram has opened with the session
    double createdAt = 0.0;
    // A later handshake from the same address and port: anyone who saw the cookie
    // can send one and hold its keys, so it waits, opening nothing, until the
    // session in use ends (a farewell sealed with its keys, a refusal, or its
    // silence time-out), and only then becomes a connection of its own.
    SecureSession pendingSession;
    Key32 pendingHandshakeKey{};
    bool hasPendingSession = false;
    // Two different handshakes came for the waiting slot: neither takes over.
    bool pendingContested = false;
};

struct DelayedDatagram {
    double due = 0.0;
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    std::vector<std::uint8_t> bytes;
};

struct PeerChannelStats {
    std::uint32_t connectionId = 0;
    float rttMs = 0.0f;
    float resendIntervalMs = 0.0f;
    std::uint64_t resends = 0;
    std::uint64_t unacked = 0;
    std::uint64_t duplicates = 0;
};

class UdpTransport final : public ITransport {
public:
    // A peer whose reliable data stays unacknowledged past either bound is
    // dropped: the bytes held for it, or how long ago the oldest was first sent.
    static constexpr std::uint64_t kMaxUnackedReliableBytes = 16ull << 20;
    static constexpr double kMaxUnackedReliableSeconds = 15.0;
    // What all peers' unacknowledged reliable data together may hold: past it,
    // the peers holding the most are told and dropped until it fits.
    static constexpr std::uint64_t kMaxUnackedReliableTotalBytes = 128ull << 20;
    // Unfinished messages: the age of the one a peer is sending in pieces, and
    // what all peers' pieces together may hold.
    static constexpr double kMaxReassemblySeconds = 10.0;
    static constexpr std::uint64_t kMaxReassemblyBytes = 64ull << 20;
    // What one Poll takes on, so a flood arriving faster than a frame handles
    // it makes no frame long: datagrams beyond the first bound wait in the
    // socket for the next frame, and handshakes (a key agreement each) beyond
    // the second are refused (their clients send them again within a second).
    // A Poll's handshakes are served once it has drained the socket, the
    // addresses that sent the fewest lately first, within what all addresses
    // together may cost a second (HandshakeRateLimit.h).
    static constexpr std::size_t kMaxDatagramsPerPoll = 4096;
    static constexpr std::size_t kMaxHandshakesPerPoll = 256;
    // Data that came behind a handshake still waiting to be served waits with
    // it, so a client's request is read after its session is made: per
    // address and port, and in all.
    static constexpr std::size_t kMaxHeldPerHandshake = 8;
    static constexpr std::size_t kMaxHeldDatagrams = 1024;
    // Hellos are answered the same way (fewest-sent addresses first, within a
    // budget all share): a reply is a hash and a send each, and a flood of
    // hellos makes no frame long either.
    static constexpr std::size_t kMaxHellosPerPoll = 1024;

    UdpTransport();
    ~UdpTransport() override;
    UdpTransport(const UdpTransport&) = delete;
    UdpTransport& operator=(const UdpTransport&) = delete;

    bool Listen(std::uint16_t port) override;
    bool Connect(const std::string& host, std::uint16_t port) override;
    void Disconnect() override;
    void ClosePeer(std::uint32_t connectionId) override;
    bool Send(std::uint32_t connectionId, const std::uint8_t* data, std::size_t size, bool reliable) override;
    std::vector<ReceivedMessage> Poll() override;
    std::uint32_t PopNewConnection() override;
    std::uint32_t PopDisconnected() override;
    void Update(double seconds) override;
    void Flush() override;
    std::string_view GetName() const override { return "udp"; }
    std::uint32_t PeerAddress(std::uint32_t connectionId) const override;
    double UnacknowledgedFor(std::uint32_t connectionId) const override;
    bool IsBehindWindow(std::uint32_t connectionId) const override;
    double HandshakeRank(std::uint32_t connectionId) const override;
    bool ServerAnswersButWaits() const override;

    void SetSimulatedConditions(float lossFraction, float latencyMs, float jitterMs);
    void SetServerIdentity(const ServerIdentity& identity) { m_identity = identity; }
    void SetPinnedServerKey(const Key32& key);
    void SetPeerLimit(std::uint32_t limit) { m_peerLimit = limit; }
    // Called once a session is up with a server key that was not pinned.
    void SetServerKeyRecordedHandler(std::function<void(const Key32&)> handler) { m_onUnpinnedKey = std::move(handler); }

    std::uint64_t RejectedDatagrams() const { return m_rejectedDatagrams; }
    // Valid handshakes turned away: over the per-address rate, the peer limit, or a full replay record.
    std::uint64_t RefusedHandshakes() const { return m_refusedHandshakes; }
    std::uint64_t DatagramsSent() const { return m_datagramsSent; }
    std::uint64_t DatagramsReceived() const { return m_datagramsReceived; }
    std::uint64_t SendFailures() const { return m_sendFailures; }
    std::int32_t LastSendError() const { return m_lastSendError; }
    std::uint64_t SimulatedDrops() const { return m_simulatedDrops; }
    std::size_t HeldDatagrams() const { return m_delayed.size(); }
    bool IsSimulating() const { return m_lossFraction > 0.0f || m_latency > 0.0; }
    const Key32& PublicKey() const { return m_identity.publicKey; }
    bool HasServerKey() const { return m_hasServerKey; }
    const Key32& ServerKey() const { return m_serverKey; }
    bool HasPinnedServerKey() const { return m_hasPinnedServerKey; }
    std::uint16_t Port() const { return m_port; }
    bool IsActive() const { return m_active; }
    bool IsServer() const { return m_server; }
    std::size_t PeerCount() const { return m_peers.size(); }
    double Clock() const { return m_clock; }
    std::uint64_t TotalFragmentGroupsDropped() const;
    std::uint64_t TotalResends() const;
    std::vector<PeerChannelStats> GetChannelStats() const;

    // One received datagram of at most kMaxDatagramSize bytes from `from`, as
    // Poll hands each one over; messages it completes go to `out`.
    void HandleDatagram(const std::uint8_t* data, std::size_t size, const platform::UdpEndpoint& from,
                        std::vector<ReceivedMessage>& out);

private:
    // Frames (magic, version, type) and sends, through the simulated conditions.
    bool SendDatagram(std::uint32_t address, std::uint16_t port, DatagramType type, const std::uint8_t* payload,
                      std::size_t size);
    bool SendRaw(std::uint32_t address, std::uint16_t port, const std::uint8_t* bytes, std::size_t size);
    void SendHello();
    void SendHandshake();
    bool SendSealed(UdpPeer& peer, const Bytes& packet);
    bool SendBatch();
    std::size_t SegmentRun(std::size_t start) const;
    void PrepareSocket();
    void CountSendFailures(std::uint64_t count);
    bool FlushPeer(UdpPeer& peer, ReliableChannel& channel);
    std::uint32_t AddPeer(std::uint32_t address, std::uint16_t port, const SecureSession& session,
                          const std::uint8_t* handshakeKey);
    // Takes a handshake whose cookie is good into the Poll's list, ranked by its address's recent handshakes.
    void WaitToServe(const std::uint8_t* payload, const platform::UdpEndpoint& from);
    // Notes a hello or handshake of the address and returns its rank in this Poll.
    double Rank(std::uint32_t address);
    // Serves the Poll's handshakes, fewest-sent addresses first, then hands over
    // the data that waited behind them, then answers its hellos the same way.
    void ServeWaitingHandshakes(std::vector<ReceivedMessage>& out);
    void HandleHandshake(const std::uint8_t* payload, const platform::UdpEndpoint& from, double rank);
    void RefuseHandshake(const platform::UdpEndpoint& from, const char* cause);
    // Whether a line about a peer of `address` is to be logged now (a client's are about its server: always).
    bool AdmitPeerLine(std::uint32_t address, std::string_view kind);
    // The same for a line any sender can cause, in either role.
    bool AdmitSenderLine(std::uint32_t address, std::string_view kind);
    // Whether a peer whose session has opened no datagram could give way to a
    // handshake of `rank`: one of an address that has sent at least as many lately.
    const UdpPeer* UnusedPeerToGiveWay(double rank);
    ReliableChannel& GetOrCreateChannel(std::uint32_t connectionId);
    std::uint32_t FindPeerByAddress(std::uint32_t address, std::uint16_t port) const;
    void HandleServerDatagram(DatagramType type, const std::uint8_t* data, std::size_t size,
                              const platform::UdpEndpoint& from, std::uint32_t peerId,
                              std::vector<ReceivedMessage>& out);
    void HandleClientDatagram(DatagramType type, const std::uint8_t* data, std::size_t size,
                              const platform::UdpEndpoint& from, std::uint32_t peerId,
                              std::vector<ReceivedMessage>& out);
    bool HandleData(UdpPeer& peer, const std::uint8_t* data, std::size_t size, std::vector<ReceivedMessage>& out);
    void DeliverPacket(UdpPeer& peer, std::vector<ReceivedMessage>& out);
    // The session of `old` has ended: the handshake waiting behind it becomes a connection of its own.
    std::uint32_t PromotePendingSession(const UdpPeer& old);
    void DropPeersOverBacklog();
    void DropPeersOverTotalBacklog();
    void DropPeersOverReassembly();
    // Logs why, tells the peer in a farewell message when asked, and closes it.
    void DropPeer(std::uint32_t id, const std::string& reason, bool tell);
    void ReturnMemoryOfClosedPeers();
    UdpPeer* ServerPeer();
    double NextRandom();

    platform::SocketHandle m_socket = platform::kInvalidSocket;
    std::uint16_t m_port = 0;
    bool m_active = false;
    bool m_server = false;
    std::unordered_map<std::uint32_t, UdpPeer> m_peers;
    // (address << 16 | port) -> connection id: each datagram finds its peer at once.
    std::unordered_map<std::uint64_t, std::uint32_t> m_peerByEndpoint;
    std::uint32_t m_nextConnectionId = 1;
    std::vector<std::uint32_t> m_newConnections;
    std::vector<std::uint32_t> m_disconnected;
    std::unordered_map<std::uint32_t, ReliableChannel> m_channels;
    double m_clock = 0.0;
    ServerIdentity m_identity;
    Key32 m_cookieSecret{};
    Key32 m_pinnedServerKey{};
    bool m_hasPinnedServerKey = false;
    Key32 m_serverKey{};
    bool m_hasServerKey = false;
    std::array<std::uint8_t, kCookieSize> m_cookie{};
    bool m_hasCookie = false;
    std::array<std::uint8_t, kHandshakePacketSize> m_handshakePacket{};
    double m_lastHandshakeSendTime = -1.0;
    bool m_serverConfirmed = false;  // an authenticated datagram came back on this session
    bool m_keyMismatchReported = false;
    std::uint32_t m_peerLimit = 64;
    std::uint64_t m_rejectedDatagrams = 0;
    std::uint64_t m_refusedHandshakes = 0;
    bool m_replayReported = false;
    std::unique_ptr<HandshakeRateLimit> m_handshakeRate;
    std::unique_ptr<RecentHandshakes> m_recentHandshakes;
    std::uint64_t m_datagramsSent = 0;
    std::uint64_t m_datagramsReceived = 0;
    std::uint64_t m_sendFailures = 0;
    std::int32_t m_lastSendError = 0;
    float m_lossFraction = 0.0f;
    double m_latency = 0.0;
    double m_jitter = 0.0;
    std::uint64_t m_simulatedDrops = 0;
    std::uint64_t m_rngState = 0x9E3779B97F4A7C15ULL;
    std::vector<DelayedDatagram> m_delayed;
    // Connections with messages queued since the last flush; a flush packs
    // them into as few datagrams as the packet limit allows.
    std::vector<std::uint32_t> m_unflushed;
    std::vector<std::uint32_t> m_flushing;
    // Sealed datagrams of the flush under way, and the buffers a Poll reads a
    // batch into; both are sized on first use and then reused.
    std::vector<std::uint8_t> m_batchBytes;
    std::array<platform::UdpBatchItem, platform::kMaxUdpBatch> m_batch{};
    std::size_t m_batchCount = 0;
    std::size_t m_batchUsed = 0;
    bool m_segmentedSend = true;
    bool m_joinedReceive = false;
    std::unique_ptr<std::uint8_t[]> m_receiveBytes;
    std::size_t m_receiveCapacity = 0;
    std::array<platform::UdpBatchItem, platform::kMaxUdpBatch> m_received{};
    Bytes m_packet;
    Bytes m_plaintext;
    std::vector<Bytes> m_messages;  // one packet's messages, on their way to Poll's list
    std::function<void(const Key32&)> m_onUnpinnedKey;
    // The lines each handshake and close cause, limited per address.
    PeerWarnings m_peerLines{16, PeerWarnings::kDefaultInterval, 2.0, "lines"};
    // Peers closed since the heap was last handed back, and when to look: a
    // second after the last close, so a crowd leaving costs one trim.
    bool m_trimPending = false;
    double m_trimAt = 0.0;
    std::size_t m_peakPeers = 0;  // most peers held since the last trim
    std::size_t m_pollHandshakes = 0;  // key agreements of the Poll under way
    std::unordered_map<std::uint32_t, std::uint32_t> m_unusedByAddress;  // scratch of UnusedPeerToGiveWay
    struct WaitingHandshake {
        std::array<std::uint8_t, kCookieSize + kHandshakePacketSize> payload{};
        platform::UdpEndpoint from{};
        double rank = 0.0;
    };
    struct HeldDatagram {
        platform::UdpEndpoint from{};
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    bool m_polling = false;
    std::vector<WaitingHandshake> m_waitingHandshakes;
    // Endpoints with a handshake waiting in this Poll -> datagrams held behind it.
    std::unordered_map<std::uint64_t, std::uint32_t> m_waitingEndpoints;
    struct WaitingHello {
        platform::UdpEndpoint from{};
        double rank = 0.0;
    };
    std::vector<WaitingHello> m_waitingHellos;
    bool m_helloRefusalReported = false;
    bool m_unrecordedReported = false;
    std::unordered_map<std::uint32_t, std::uint32_t> m_pollArrivalsByAddress;
    std::vector<HeldDatagram> m_held;
    std::vector<std::uint8_t> m_heldBytes;
    // Client: when the server last answered a hello while it had not taken the handshake yet.
    double m_serverAnsweredAt = -1.0;
};

// The transport the engine sets networking up with.
std::unique_ptr<UdpTransport> MakeUdpTransport();

}  // namespace zorv::net
