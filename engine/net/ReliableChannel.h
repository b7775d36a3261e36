#pragma once
// Per-connection sequencing over an unreliable datagram service: packet acks,
// resent reliable messages delivered once and in order, unreliable messages and
// fragments. Never touches a socket or a clock; time comes in as `now`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/PeerWarnings.h"

namespace zorv::net {

using Bytes = std::vector<std::uint8_t>;

// Wrap-around order of 16-bit sequences and ids: a is newer than b.
bool SequenceGreaterThan(std::uint16_t a, std::uint16_t b);

namespace MessageFlags {
constexpr std::uint8_t kReliable = 1;
constexpr std::uint8_t kFragment = 2;
}  // namespace MessageFlags

struct PacketHeader {
    std::uint16_t sequence = 0;
    std::uint16_t ack = 0;
    std::uint32_t ackBits = 0;
};

struct FragmentHeader {
    std::uint16_t group = 0;
    std::uint16_t index = 0;
    std::uint16_t count = 0;
};

class ReliableChannel {
public:
    static constexpr std::size_t kPacketHeaderSize = 10;
    static constexpr std::size_t kEntryHeaderSize = 5;
    static constexpr std::size_t kFragmentHeaderSize = 6;
    static constexpr std::uint16_t kNoAck = 0xFFFF;
    // Bounds on what one peer can make us hold: reliable entries stored ahead of
    // the next expected id, and the size of a message rebuilt from fragments.
    static constexpr std::size_t kMaxOutOfOrder = 1024;
    static constexpr std::size_t kMaxMessageBytes = 8u << 20;
    // Packets from the oldest one still carrying an unacknowledged reliable entry
    // to the next span at most this many sequences; past it, reliable entries
    // never sent wait. Beyond the sent ring (256) an acknowledgement could no
    // longer be matched, and a receiver that fell behind would be sent it all again.
    static constexpr std::uint16_t kSendWindow = 192;
    // Most reliable entries one queue holds: their 16-bit ids then stay unique
    // and in wrap-around order; QueueReliable refuses more.
    static constexpr std::size_t kMaxQueuedReliable = 32768;
    // Past two resend rounds in a row that no acknowledgement answered, each one
    // doubles the wait before the next, which then carries one packet, up to
    // this; one acknowledged packet brings back ResendInterval and whole rounds.
    static constexpr double kMaxBackedOffResendInterval = 4.0;

    // False (and one log line) when the message is too large to be fragmented,
    // or when the queue already holds kMaxQueuedReliable entries.
    bool QueueReliable(const std::uint8_t* data, std::size_t size);
    bool QueueUnreliable(const std::uint8_t* data, std::size_t size);
    bool QueueReliable(const Bytes& message) { return QueueReliable(message.data(), message.size()); }
    bool QueueUnreliable(const Bytes& message) { return QueueUnreliable(message.data(), message.size()); }

    Bytes BuildPacket(double now) {
        Bytes packet;
        BuildPacket(now, packet);
        return packet;
    }
    // The same, into a buffer the caller reuses.
    void BuildPacket(double now, Bytes& packet);
    std::vector<Bytes> ReadPacket(const std::uint8_t* data, std::size_t size, double now);
    std::vector<Bytes> ReadPacket(const Bytes& packet, double now) { return ReadPacket(packet.data(), packet.size(), now); }
    // The same, appending to a list the caller reuses.
    void ReadPacket(const std::uint8_t* data, std::size_t size, double now, std::vector<Bytes>& out);

    // Names the peer in the lines that report its dropped warnings.
    void SetPeerName(std::string name) { m_peerName = std::move(name); }
    // Reports the warnings still counted and not logged (the peer is going).
    void ReportDroppedWarnings(double now) { m_warnings.ForgetAll(now); }
    // Decides instead of the channel's own limit whether a warning of `kind` is
    // logged: a transport limits them by the peer's address, which outlives the channel.
    void SetWarningGate(std::function<bool(std::string_view)> gate) { m_warningGate = std::move(gate); }

    bool HasPendingSend(double now) const;
    // Makes every reliable entry sent and not acknowledged due at once, as if
    // nothing had gone unanswered: the peer has just become able to read them.
    void ResendUnacknowledgedNow(double now);
    double ResendInterval() const;
    // ResendInterval, doubled for each resend round the peer left unanswered.
    double BackedOffResendInterval() const;
    std::uint32_t UnackedCount() const { return m_unackedCount; }
    // Reliable data the peer has not acknowledged yet: bytes, and how long ago
    // the oldest of it was first sent (0 when none of it has been sent).
    std::uint64_t UnackedBytes() const { return m_unackedBytes; }
    double OldestUnackedAge(double now) const;
    // What the peer's unfinished messages hold here: the bytes of the large
    // message being rebuilt, reliable entries waiting ahead of a gap and
    // unreliable pieces; and how long ago the first piece of the large one came.
    std::uint64_t ReassemblyBytes() const;
    double ReassemblyAge(double now) const;
    // How long the oldest reliable entry stored ahead of a gap has waited for
    // what is missing before it (0 when none are stored): its own wait, however
    // often the gap's front has moved since.
    double GapAge(double now) const;
    // Reliable entries queued and never sent: they wait for the send window.
    bool HasUnsentReliable() const { return m_firstUnsent < m_reliableQueue.size(); }
    // Whether QueueReliable has refused a message for a full queue.
    bool QueueOverflowed() const { return m_queueOverflowed; }
    void SetMaxPacketSize(std::uint64_t size);

    float Rtt() const { return m_rtt; }
    std::uint64_t ResendCount() const { return m_resendCount; }
    std::uint64_t DuplicateCount() const { return m_duplicateCount; }
    std::uint64_t DroppedFragmentGroups() const { return m_droppedFragmentGroups; }
    std::uint64_t RefusedPackets() const { return m_refusedPackets; }
    bool AckPending() const { return m_ackPending; }
    // Packets accepted since the last built packet, whose header acknowledges them.
    std::uint32_t PacketsSinceBuild() const { return m_packetsSinceBuild; }
    std::uint64_t MaxPacketSize() const { return m_maxPacketSize; }
    std::size_t OutOfOrderCount() const { return m_outOfOrder.size(); }

private:
    struct SentPacket {
        std::uint16_t sequence = 0;
        double sendTime = 0.0;
        bool acked = false;
        bool valid = false;
    };
    struct ReceivedPacket {
        std::uint16_t sequence = 0;
        bool valid = false;
    };
    struct ReliableEntry {
        std::uint16_t id = 0;
        Bytes data;
        double lastSent = -1e9;
        double firstSent = -1e9;
        bool acked = false;
        bool fragment = false;
    };
    struct UnreliableEntry {
        Bytes data;
        bool fragment = false;
    };
    struct StoredEntry {
        Bytes data;
        bool fragment = false;
        double storedAt = 0.0;  // when it came, to wait behind a gap
    };
    struct UnreliableGroup {
        std::uint16_t count = 0;
        std::uint16_t received = 0;
        double firstSeen = 0.0;
        std::vector<Bytes> parts;
    };

    bool Fragment(const std::uint8_t* data, std::size_t size, std::vector<StoredEntry>& pieces);
    std::uint32_t AckBits() const;
    void AckPacket(std::uint16_t sequence, double now);
    void DeliverReliable(Bytes&& payload, bool fragment, double now, std::vector<Bytes>& out);
    bool AdmitWarning(std::string_view kind, double now);
    void DeliverUnreliable(Bytes&& payload, bool fragment, double now, std::vector<Bytes>& out);
    void DropAckedFront();
    // Whether a sent, unacked entry is due; scanning refreshes m_earliestSent.
    bool SentEntryDue(double now, double interval) const;
    // Whether a resend round may start now: an entry is due, and a channel that
    // is backing off has waited its interval since the last round.
    bool ResendDue(double now, double interval) const;
    // How often the resend interval is doubled: once for each unanswered round past the first two.
    std::uint32_t Doublings() const;
    void EraseUnreliableGroup(std::unordered_map<std::uint16_t, UnreliableGroup>::iterator group);
    // Whether reliable entries never sent may go into the next packet; moves
    // m_oldestInFlight past packets that no longer carry anything unacknowledged.
    bool WindowOpen() const;
    bool ReliableQueueFull(std::size_t pieces);

    std::array<SentPacket, 256> m_sentPackets{};
    std::array<ReceivedPacket, 256> m_receivedPackets{};
    std::uint16_t m_localSequence = 0;
    std::uint16_t m_remoteSequence = 0;
    bool m_hasReceived = false;
    float m_rtt = 0.0f;
    std::vector<std::uint16_t> m_newlyAcked;
    // Ids run on by one from the front, so an id finds its entry by offset. Acked
    // entries leave from the front; one acked behind an unacked one only drops its bytes.
    std::deque<ReliableEntry> m_reliableQueue;
    // Entries from here on were never sent (they form the tail: a pass never skips one).
    std::size_t m_firstUnsent = 0;
    // At most the earliest lastSent of the sent, unacked entries: while it is not
    // due, no sent entry is, and a pass starts at m_firstUnsent.
    mutable double m_earliestSent = std::numeric_limits<double>::infinity();
    std::vector<UnreliableEntry> m_unreliableQueue;
    std::uint16_t m_nextReliableId = 0;
    std::uint16_t m_nextFragmentGroup = 0;
    double m_minResendInterval = 0.1;
    std::uint64_t m_maxPacketSize = 1200;
    // Which reliable ids each packet carried, by sequence mod 256 like the sent
    // ring: a slot overwritten there can never be acknowledged, so its list is
    // dead too. Slots keep their capacity, so a packet allocates nothing here.
    struct PacketContents {
        std::uint16_t sequence = 0;
        bool valid = false;
        std::vector<std::uint16_t> ids;
    };
    std::array<PacketContents, 256> m_packetContents{};
    mutable std::uint16_t m_oldestInFlight = 0;
    std::vector<std::size_t> m_reliableAdded;  // scratch of BuildPacket
    // Buffers of acknowledged entries, reused by the next queued ones so a
    // steady stream allocates nothing per message; capped, as each holds up to a packet.
    static constexpr std::size_t kMaxSpareBuffers = 256;
    std::vector<Bytes> m_spareBuffers;
    std::uint16_t m_nextExpectedId = 0;
    std::unordered_map<std::uint16_t, StoredEntry> m_outOfOrder;
    Bytes m_fragmentBuffer;
    std::uint16_t m_fragmentGroup = 0;
    std::uint16_t m_nextFragmentIndex = 0;
    double m_fragmentStartedAt = 0.0;
    std::uint64_t m_outOfOrderBytes = 0;
    double m_outOfOrderSince = 0.0;  // when the oldest stored entry came
    std::unordered_map<std::uint16_t, UnreliableGroup> m_unreliableGroups;
    std::uint64_t m_droppedFragmentGroups = 0;
    std::uint64_t m_resendCount = 0;
    std::uint64_t m_duplicateCount = 0;
    std::uint64_t m_refusedPackets = 0;
    std::uint32_t m_unackedCount = 0;
    std::uint64_t m_unackedBytes = 0;
    bool m_queueOverflowed = false;
    // Resend rounds in a row with no acknowledgement between them, and whether
    // one arrived since the last round.
    std::uint32_t m_unansweredRounds = 0;
    bool m_ackedSinceResend = true;
    double m_lastResendRound = -1e9;
    std::size_t m_unreliableHeldBytes = 0;
    bool m_ackPending = false;
    std::uint32_t m_packetsSinceBuild = 0;
    // The peer's malformed fragments cost a few lines, then a count.
    PeerWarnings m_warnings;
    std::function<bool(std::string_view)> m_warningGate;
    std::string m_peerName = "a peer";
};

}  // namespace zorv::net
