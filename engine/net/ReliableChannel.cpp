/*
 * Carries messages over a link that may lose, repeat or reorder packets. Queued messages are cut
 * into pieces that fit a packet, BuildPacket fills packets with them, and ReadPacket hands the
 * peer's messages out whole. Packets have sequence numbers, which are what gets acknowledged;
 * reliable entries have ids of their own, which fix the delivery order and survive a resend in a
 * new packet. Each packet also reports what has arrived, and an acknowledged sequence is turned
 * back into entry ids through the record of what that packet carried. Sequences, ids and fragment
 * groups are 16-bit and wrap, so they are compared by distance. The caller passes the time in, on
 * one clock for both directions.
 */
#include "net/ReliableChannel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/Log.h"
#include "net/private/WireBytes.h"

namespace zorv::net {

using core::Log;
using core::LogLevel;

namespace {

// Unreliable groups are a best-effort service: their piece count and the bytes
// held over all open groups are capped so a peer cannot pin memory with them.
constexpr std::size_t kMaxUnreliableGroups = 32;
constexpr std::uint16_t kMaxUnreliablePieces = 4096;
constexpr std::size_t kMaxUnreliableHeldBytes = ReliableChannel::kMaxMessageBytes;

// Accepts only an index below the count, so callers can use the index as a subscript into an array
// of count parts.
bool ParseFragment(const Bytes& payload, FragmentHeader& header) {
    if (payload.size() < ReliableChannel::kFragmentHeaderSize) return false;
    header.group = wire::GetU16(payload.data());
    header.index = wire::GetU16(payload.data() + 2);
    header.count = wire::GetU16(payload.data() + 4);
    return header.count != 0 && header.index < header.count;
}

}  // namespace

// Whether a is newer than b on the 16-bit circle, going the shorter way round: 2 is newer than
// 65534, since their difference of 65532 is over half the range. At exactly 32768 apart the
// numerically larger one counts as newer, so the two orders of the arguments never both give true.
bool SequenceGreaterThan(std::uint16_t a, std::uint16_t b) {
    return (a > b && a - b <= 32768) || (a < b && b - a > 32768);
}

// Splits one message into entries that each fit a packet alone; a message that fits whole gets no
// fragment header. At a packet size of 1200 up to 1185 bytes go whole, and pieces carry 1179, so
// 3000 bytes become pieces of 1179, 1179 and 642. Index and count travel as 16 bits, hence the
// bound of 65535 pieces, which a small packet size can reach before the byte limit does.
bool ReliableChannel::Fragment(const std::uint8_t* data, std::size_t size, std::vector<StoredEntry>& pieces) {
    const std::size_t limit = static_cast<std::size_t>(m_maxPacketSize);
    if (size <= limit - kPacketHeaderSize - kEntryHeaderSize) {
        pieces.push_back({Bytes(data, data + size), false});
        return true;
    }
    if (size > kMaxMessageBytes) {
        Log<"Network">(LogLevel::Error, "Refusing to queue a {}-byte message (max {})", size, kMaxMessageBytes);
        return false;
    }
    const std::size_t pieceSize = limit - kPacketHeaderSize - kEntryHeaderSize - kFragmentHeaderSize;
    const std::size_t count = (size + pieceSize - 1) / pieceSize;
    if (count > 65535) {
        Log<"Network">(LogLevel::Error, "Refusing to queue a {}-byte message: {} fragments (max 65535)", size, count);
        return false;
    }
    const std::uint16_t group = m_nextFragmentGroup++;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t begin = i * pieceSize;
        const std::size_t end = std::min(size, begin + pieceSize);
        StoredEntry piece;
        piece.fragment = true;
        piece.data.reserve(kFragmentHeaderSize + end - begin);
        wire::PutU16(piece.data, group);
        wire::PutU16(piece.data, static_cast<std::uint16_t>(i));
        wire::PutU16(piece.data, static_cast<std::uint16_t>(count));
        piece.data.insert(piece.data.end(), data + begin, data + end);
        pieces.push_back(std::move(piece));
    }
    return true;
}

bool ReliableChannel::ReliableQueueFull(std::size_t pieces) {
    // An id still in the queue is never handed out again: past the bound the
    // message is refused, and the owner sees a peer that acknowledges nothing.
    if (m_reliableQueue.size() + pieces <= kMaxQueuedReliable) return false;
    // The first test also counts acknowledged entries still at the front, so they are dropped
    // before the message is really refused. Entries acknowledged behind an unacknowledged one stay
    // and keep taking up room.
    DropAckedFront();
    if (m_reliableQueue.size() + pieces <= kMaxQueuedReliable) return false;
    if (!m_queueOverflowed)
        Log<"Network">(LogLevel::Error,
                       "Refusing to queue a reliable message for {}: {} reliable messages are not acknowledged yet "
                       "(max {})",
                       m_peerName, m_unackedCount, kMaxQueuedReliable);
    m_queueOverflowed = true;
    return true;
}

// Queues the whole message or nothing: the pieces are built and the room checked before the first
// one gets an id. The pieces take consecutive ids, which the receiver relies on to join them in
// order.
bool ReliableChannel::QueueReliable(const std::uint8_t* data, std::size_t size) {
    if (size <= static_cast<std::size_t>(m_maxPacketSize) - kPacketHeaderSize - kEntryHeaderSize) {
        if (ReliableQueueFull(1)) return false;
        ReliableEntry& entry = m_reliableQueue.emplace_back();  // whole: no piece list to build
        entry.id = m_nextReliableId++;
        // A buffer given back by an acknowledged entry is reused, so steady traffic of small
        // messages need not allocate for each one.
        if (!m_spareBuffers.empty()) {
            entry.data = std::move(m_spareBuffers.back());
            m_spareBuffers.pop_back();
        }
        entry.data.assign(data, data + size);
        ++m_unackedCount;
        m_unackedBytes += size;
        return true;
    }
    std::vector<StoredEntry> pieces;
    if (!Fragment(data, size, pieces)) return false;
    if (ReliableQueueFull(pieces.size())) return false;
    for (StoredEntry& piece : pieces) {
        ReliableEntry entry;
        entry.id = m_nextReliableId++;
        entry.data = std::move(piece.data);
        entry.fragment = piece.fragment;
        ++m_unackedCount;
        m_unackedBytes += entry.data.size();
        m_reliableQueue.push_back(std::move(entry));
    }
    return true;
}

bool ReliableChannel::QueueUnreliable(const std::uint8_t* data, std::size_t size) {
    std::vector<StoredEntry> pieces;
    if (!Fragment(data, size, pieces)) return false;
    for (StoredEntry& piece : pieces) m_unreliableQueue.push_back({std::move(piece.data), piece.fragment});
    return true;
}

double ReliableChannel::ResendInterval() const {
    return std::min(1.0, std::max(m_minResendInterval, 2.0 * static_cast<double>(m_rtt)));
}

std::uint32_t ReliableChannel::Doublings() const {
    // Two lost rounds in a row are common on a lossy link; a silent peer misses more.
    constexpr std::uint32_t kFreeRounds = 2, kMaxDoublings = 16;
    return m_unansweredRounds > kFreeRounds ? std::min(m_unansweredRounds - kFreeRounds, kMaxDoublings) : 0;
}

// Each doubling multiplies the plain interval by two. Five unanswered rounds make three doublings,
// so 0.1 becomes 0.8, unless the upper limit is lower.
double ReliableChannel::BackedOffResendInterval() const {
    return std::min(kMaxBackedOffResendInterval, std::ldexp(ResendInterval(), static_cast<int>(Doublings())));
}

// Counts the capacity of the fragment buffer and not its size, because memory it has reserved is
// held even while unfilled.
std::uint64_t ReliableChannel::ReassemblyBytes() const {
    return m_fragmentBuffer.capacity() + m_outOfOrderBytes + m_unreliableHeldBytes;
}

double ReliableChannel::ReassemblyAge(double now) const {
    return m_nextFragmentIndex > 0 ? now - m_fragmentStartedAt : 0.0;
}

double ReliableChannel::GapAge(double now) const {
    return m_outOfOrder.empty() ? 0.0 : now - m_outOfOrderSince;
}

double ReliableChannel::OldestUnackedAge(double now) const {
    // Entries are first sent in queue order, so the first unacknowledged one is the oldest.
    for (const ReliableEntry& entry : m_reliableQueue) {
        if (entry.acked) continue;
        return entry.firstSent > -1e8 ? now - entry.firstSent : 0.0;
    }
    return 0.0;
}

// Unsent reliable entries count only while the window is open, just as BuildPacket would treat
// them; otherwise the caller would be told to send with nothing allowed to go.
bool ReliableChannel::HasPendingSend(double now) const {
    if (!m_unreliableQueue.empty() || (m_firstUnsent < m_reliableQueue.size() && WindowOpen())) return true;
    return ResendDue(now, BackedOffResendInterval());
}

void ReliableChannel::ResendUnacknowledgedNow(double now) {
    // Sent long enough ago for any interval, and still counted as a resend.
    const double due = now - 2.0 * kMaxBackedOffResendInterval;
    for (std::size_t i = 0; i < m_firstUnsent; ++i) {
        ReliableEntry& entry = m_reliableQueue[i];
        if (entry.acked || entry.lastSent < due) continue;
        entry.lastSent = due;
        // This bound has to move back with the entries, or SentEntryDue would return early and
        // never look at them.
        m_earliestSent = std::min(m_earliestSent, due);
    }
    // The back-off is cleared so that the next packet may resend at once, and that round is not
    // counted as unanswered.
    m_unansweredRounds = 0;
    m_ackedSinceResend = true;
    m_lastResendRound = -1e9;
}

bool ReliableChannel::ResendDue(double now, double interval) const {
    // Backing off, the channel keeps one timer: a round of one packet per
    // interval, whatever the entries' own timers say.
    if (Doublings() > 0 && now - m_lastResendRound < interval) return false;
    return SentEntryDue(now, interval);
}

// Measures the window from the oldest packet that still carries an unacknowledged entry to the
// next sequence to be used. Packets with only unreliable data or none, and those whose record has
// been overwritten, are passed over and take no room once they are the oldest. The start only
// moves forward and is kept between calls, so packets already passed are not examined again.
bool ReliableChannel::WindowOpen() const {
    auto carriesUnacked = [this](const PacketContents& slot) {
        if (m_reliableQueue.empty()) return false;
        for (std::uint16_t id : slot.ids) {
            // An id before the front was acknowledged and has left the queue.
            const std::size_t at = static_cast<std::uint16_t>(id - m_reliableQueue.front().id);
            if (at < m_reliableQueue.size() && !m_reliableQueue[at].acked) return true;
        }
        return false;
    };
    while (m_oldestInFlight != m_localSequence) {
        const PacketContents& slot = m_packetContents[m_oldestInFlight % 256];
        if (slot.valid && slot.sequence == m_oldestInFlight && carriesUnacked(slot)) break;
        ++m_oldestInFlight;
    }
    return static_cast<std::uint16_t>(m_localSequence - m_oldestInFlight) < kSendWindow;
}

bool ReliableChannel::SentEntryDue(double now, double interval) const {
    // The stored time is never later than the true earliest send of an unacknowledged entry, so
    // this quick no is reliable. Acknowledgements do not raise it, so it may be too early; the
    // walk below then tightens it, to infinity if nothing is waiting.
    if (now - m_earliestSent < interval) return false;
    double earliest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < m_firstUnsent; ++i) {
        const ReliableEntry& entry = m_reliableQueue[i];
        if (entry.acked) continue;
        if (now - entry.lastSent >= interval) return true;
        earliest = std::min(earliest, entry.lastSent);
    }
    m_earliestSent = earliest;
    return false;
}

// Only the front may leave, since removing from the middle would break the link between id and
// position. The index of the first unsent entry shifts with each removal to keep naming the same
// entry.
void ReliableChannel::DropAckedFront() {
    while (!m_reliableQueue.empty() && m_reliableQueue.front().acked) {
        m_reliableQueue.pop_front();
        if (m_firstUnsent > 0) --m_firstUnsent;
    }
}

// 22 bytes is the least that can make progress: 10 of packet header, 5 of entry header, 6 of
// fragment header and one of data. Below that the unsigned subtraction for the piece size would
// give zero or wrap.
void ReliableChannel::SetMaxPacketSize(std::uint64_t size) { m_maxPacketSize = std::max<std::uint64_t>(size, 22); }

// Bit i stands for the packet i + 1 before the newest one received. With 10 newest and 9 and 7
// also received, bits 0 and 2 are set, giving 5. The sequence kept in each slot tells a packet
// from one 256 earlier that used the same slot.
std::uint32_t ReliableChannel::AckBits() const {
    if (!m_hasReceived) return 0;
    std::uint32_t bits = 0;
    for (std::uint32_t i = 0; i < 32; ++i) {
        const std::uint16_t seq = static_cast<std::uint16_t>(m_remoteSequence - 1 - i);
        const ReceivedPacket& slot = m_receivedPackets[seq % 256];
        if (slot.valid && slot.sequence == seq) bits |= 1u << i;
    }
    return bits;
}

// Writes the acknowledgement state, then due reliable entries, then unreliable ones while they
// fit. It uses up a sequence even with no entries to send, so an empty packet can still carry
// acknowledgements. Acknowledged entries are dropped first because the positions gathered below
// must stay valid until the entries are written.
void ReliableChannel::BuildPacket(double now, Bytes& packet) {
    DropAckedFront();
    const bool windowOpen = WindowOpen();

    const std::uint16_t sequence = m_localSequence++;
    m_sentPackets[sequence % 256] = {sequence, now, false, true};
    m_ackPending = false;
    m_packetsSinceBuild = 0;

    packet.clear();
    packet.reserve(static_cast<std::size_t>(m_maxPacketSize));
    wire::PutU16(packet, sequence);
    // Before anything arrived the ack names the sequence before 0: an ack of 0
    // would tell the peer its first packet arrived when it may have been lost.
    wire::PutU16(packet, m_hasReceived ? m_remoteSequence : kNoAck);
    wire::PutU32(packet, AckBits());

    const double interval = BackedOffResendInterval();
    std::uint64_t used = kPacketHeaderSize;
    std::vector<std::size_t>& reliableAdded = m_reliableAdded;
    reliableAdded.clear();
    // Sent entries are walked only when one may be due; the rest of the time the
    // pass starts at the first entry never sent, with the same result.
    const bool resendDue = ResendDue(now, interval);
    // Several packets built at the same time count as one round. A round is unanswered when the
    // next one starts with no packet newly acknowledged in between.
    if (resendDue && now != m_lastResendRound) {
        if (!m_ackedSinceResend) ++m_unansweredRounds;
        m_ackedSinceResend = false;
        m_lastResendRound = now;
    }
    double earliest = std::numeric_limits<double>::infinity();
    bool walkedAll = true;
    // A full window holds back what was never sent; resends still go.
    const std::size_t end = windowOpen ? m_reliableQueue.size() : m_firstUnsent;
    for (std::size_t i = resendDue ? 0 : m_firstUnsent; i < end; ++i) {
        ReliableEntry& entry = m_reliableQueue[i];
        if (entry.acked) continue;
        if (now - entry.lastSent < interval) {
            earliest = std::min(earliest, entry.lastSent);
            continue;
        }
        // Stopping here instead of trying a smaller entry further on keeps first sends in queue
        // order, so everything before the first unsent index has been sent.
        if (used + entry.data.size() + kEntryHeaderSize > m_maxPacketSize) {
            walkedAll = false;
            break;
        }
        // A last send time this far in the past marks an entry that was never sent. Such an entry
        // also passes the interval test above without a case of its own.
        if (entry.lastSent > -1e8)
            ++m_resendCount;
        else
            entry.firstSent = now;
        entry.lastSent = now;
        earliest = std::min(earliest, now);
        used += entry.data.size() + kEntryHeaderSize;
        reliableAdded.push_back(i);
        if (i == m_firstUnsent) ++m_firstUnsent;
    }
    // The new minimum holds only if the walk covered all sent entries. After a partial walk the
    // old bound stays, lowered to now if need be, so an entry not reached cannot be missed later.
    if (resendDue && walkedAll)
        m_earliestSent = earliest;
    else if (!reliableAdded.empty())
        m_earliestSent = std::min(m_earliestSent, now);
    std::size_t unreliableAdded = 0;
    for (const UnreliableEntry& entry : m_unreliableQueue) {
        if (used + entry.data.size() + kEntryHeaderSize > m_maxPacketSize) break;
        used += entry.data.size() + kEntryHeaderSize;
        ++unreliableAdded;
    }

    wire::PutU16(packet, static_cast<std::uint16_t>(reliableAdded.size() + unreliableAdded));
    auto writeEntry = [&packet](std::uint8_t flags, std::uint16_t id, const Bytes& data) {
        packet.push_back(flags);
        wire::PutU16(packet, id);
        wire::PutU16(packet, static_cast<std::uint16_t>(data.size()));
        packet.insert(packet.end(), data.begin(), data.end());
    };
    PacketContents& contents = m_packetContents[sequence % 256];
    // Ids are recorded and not positions, because positions shift as the front of the queue is
    // dropped before the acknowledgement comes. A packet without reliable entries is marked
    // invalid, as its acknowledgement has nothing to retire.
    contents.sequence = sequence;
    contents.valid = !reliableAdded.empty();
    contents.ids.clear();
    for (std::size_t index : reliableAdded) {
        const ReliableEntry& entry = m_reliableQueue[index];
        writeEntry(entry.fragment ? 3 : 1, entry.id, entry.data);
        contents.ids.push_back(entry.id);
    }
    for (std::size_t i = 0; i < unreliableAdded; ++i) {
        const UnreliableEntry& entry = m_unreliableQueue[i];
        writeEntry(entry.fragment ? 2 : 0, 0, entry.data);
    }
    // Unreliable entries are gone once written, whether or not the packet arrives.
    m_unreliableQueue.erase(m_unreliableQueue.begin(), m_unreliableQueue.begin() + static_cast<std::ptrdiff_t>(unreliableAdded));
}

// Takes each sent sequence at most once, though the peer names it in many packets. The slot must
// still hold that very sequence, so an acknowledgement more than 256 packets old is ignored.
void ReliableChannel::AckPacket(std::uint16_t sequence, double now) {
    SentPacket& slot = m_sentPackets[sequence % 256];
    if (!slot.valid || slot.sequence != sequence || slot.acked) return;
    slot.acked = true;
    m_newlyAcked.push_back(sequence);
    m_ackedSinceResend = true;
    m_unansweredRounds = 0;
    const float sample = static_cast<float>(now - slot.sendTime);
    if (sample < 0.0f) return;
    // The first sample is taken as it is, and later ones move the average by a tenth: 0.100 with a
    // sample of 0.200 becomes 0.110. A resend travels under a new sequence, so a sample cannot mix
    // up two sends of one entry.
    m_rtt = m_rtt == 0.0f ? sample : m_rtt + 0.1f * (sample - m_rtt);
}

std::vector<Bytes> ReliableChannel::ReadPacket(const std::uint8_t* data, std::size_t size, double now) {
    std::vector<Bytes> out;
    ReadPacket(data, size, now, out);
    return out;
}

// Works in a fixed order: old unreliable groups are let go, the peer's acknowledgements are
// applied, the entries are delivered or stored, and only then is the packet recorded as received.
// Acknowledgements therefore count even when the packet itself is refused at the end.
void ReliableChannel::ReadPacket(const std::uint8_t* data, std::size_t size, double now, std::vector<Bytes>& out) {
    if (size < kPacketHeaderSize) return;

    for (auto it = m_unreliableGroups.begin(); it != m_unreliableGroups.end();) {
        // An unreliable group gets one second from its first piece, however recently another piece
        // came. The check runs only when a packet arrives.
        if (now - it->second.firstSeen > 1.0) {
            ++m_droppedFragmentGroups;
            auto next = std::next(it);
            EraseUnreliableGroup(it);
            it = next;
        } else {
            ++it;
        }
    }

    const std::uint16_t sequence = wire::GetU16(data);
    const std::uint16_t ack = wire::GetU16(data + 2);
    const std::uint32_t ackBits = wire::GetU32(data + 4);
    AckPacket(ack, now);
    // Each packet repeats the state of the 32 sequences before the acknowledged one, so a lost
    // acknowledgement is usually made good by the next packet.
    for (std::uint32_t i = 0; i < 32; ++i)
        if (ackBits & (1u << i)) AckPacket(static_cast<std::uint16_t>(ack - 1 - i), now);

    for (std::uint16_t seq : m_newlyAcked) {
        PacketContents& found = m_packetContents[seq % 256];
        if (!found.valid || found.sequence != seq) continue;
        for (std::uint16_t id : found.ids) {
            if (m_reliableQueue.empty()) break;
            const std::size_t at = static_cast<std::uint16_t>(id - m_reliableQueue.front().id);
            // An entry that was resent is listed under several packets; the first acknowledged one
            // retires it and the others find it done or gone, so the counters drop once.
            if (at >= m_reliableQueue.size() || m_reliableQueue[at].acked) continue;
            ReliableEntry& entry = m_reliableQueue[at];
            entry.acked = true;
            --m_unackedCount;
            // The size is read before the buffer is emptied or moved away below.
            m_unackedBytes -= entry.data.size();
            // It may wait behind an unacked entry; its bytes need not.
            if (m_spareBuffers.size() < kMaxSpareBuffers) {
                entry.data.clear();
                m_spareBuffers.push_back(std::move(entry.data));
            }
            Bytes().swap(entry.data);
        }
        found.valid = false;
    }
    m_newlyAcked.clear();  // keeps its capacity for the next packet

    // A reliable entry too far ahead to be stored leaves the packet unacknowledged,
    // so the sender resends it instead of believing it delivered.
    bool acceptWhole = true;
    const std::uint16_t count = wire::GetU16(data + 8);
    std::size_t pos = kPacketHeaderSize;
    for (std::uint16_t n = 0; n < count; ++n) {
        // The position never passes the size, so these subtractions cannot wrap. Reading stops at
        // the first entry that is cut off, whatever count the packet gave.
        if (size - pos < kEntryHeaderSize) break;
        const std::uint8_t flags = data[pos];
        const std::uint16_t id = wire::GetU16(data + pos + 1);
        const std::uint16_t length = wire::GetU16(data + pos + 3);
        pos += kEntryHeaderSize;
        if (size - pos < length) break;
        Bytes payload(data + pos, data + pos + length);
        pos += length;
        const bool fragment = (flags & MessageFlags::kFragment) != 0;
        if (flags & MessageFlags::kReliable) {
            // Set for repeated entries too: the peer may be resending because the earlier
            // acknowledgement was lost, and without a new one it would go on.
            m_ackPending = true;
            if (id == m_nextExpectedId) {
                DeliverReliable(std::move(payload), fragment, now, out);
                ++m_nextExpectedId;
                bool released = false;
                // One arrival can release a run of stored entries. Waiting for 5 with 6, 7 and 9
                // stored, the arrival of 5 delivers 5, 6 and 7, and 9 stays until 8 comes.
                for (auto stored = m_outOfOrder.find(m_nextExpectedId); stored != m_outOfOrder.end();
                     stored = m_outOfOrder.find(m_nextExpectedId)) {
                    m_outOfOrderBytes -= stored->second.data.size();
                    DeliverReliable(std::move(stored->second.data), stored->second.fragment, now, out);
                    m_outOfOrder.erase(stored);
                    ++m_nextExpectedId;
                    released = true;
                }
                // The gap moved on, and what is still stored has waited since it
                // came: a front that moves now and then keeps nothing longer.
                if (released) {
                    m_outOfOrderSince = now;
                    for (const auto& [storedId, entry] : m_outOfOrder)
                        m_outOfOrderSince = std::min(m_outOfOrderSince, entry.storedAt);
                }
            } else if (SequenceGreaterThan(id, m_nextExpectedId)) {
                // The distance is taken in 16 bits, so it holds across the wrap: waiting for
                // 65530, id 4 is 10 ahead. The limit bounds how many entries can be stored.
                if (static_cast<std::uint16_t>(id - m_nextExpectedId) >= kMaxOutOfOrder) {
                    acceptWhole = false;
                } else if (!m_outOfOrder.contains(id)) {
                    if (m_outOfOrder.empty()) m_outOfOrderSince = now;
                    m_outOfOrderBytes += payload.size();
                    m_outOfOrder.emplace(id, StoredEntry{std::move(payload), fragment, now});
                }
            } else {
                ++m_duplicateCount;
            }
        } else {
            DeliverUnreliable(std::move(payload), fragment, now, out);
        }
    }

    // The other entries of a refused packet have been taken already; when they are sent again
    // their ids show them as duplicates.
    if (!acceptWhole) {
        ++m_refusedPackets;
        return;
    }
    m_receivedPackets[sequence % 256] = {sequence, true};
    ++m_packetsSinceBuild;
    // A packet that arrives late fills its own slot but does not move the newest sequence back; it
    // is then reported through its bit.
    if (!m_hasReceived || SequenceGreaterThan(sequence, m_remoteSequence)) {
        m_remoteSequence = sequence;
        m_hasReceived = true;
    }
}

// A gate set by the owner decides alone. Without one the channel's own limiter does, under the
// single key 0, since all its warnings concern one peer.
bool ReliableChannel::AdmitWarning(std::string_view kind, double now) {
    if (m_warningGate) return m_warningGate(kind);
    return m_warnings.Admit(0, kind, now, [this] { return m_peerName; });
}

// Gets entries strictly in id order, so the pieces of a message must come one after another and a
// single buffer is enough. Index 0 starts afresh and discards an unfinished message. After a drop
// the expected index is 0, so the remaining pieces of that message are refused as well until a new
// one starts.
void ReliableChannel::DeliverReliable(Bytes&& payload, bool fragment, double now, std::vector<Bytes>& out) {
    if (!fragment) {
        out.push_back(std::move(payload));
        return;
    }
    FragmentHeader header;
    if (!ParseFragment(payload, header)) return;
    if (header.index == 0) {
        m_fragmentBuffer.clear();
        m_fragmentGroup = header.group;
        m_nextFragmentIndex = 0;
        m_fragmentStartedAt = now;
    } else if (header.group != m_fragmentGroup || header.index != m_nextFragmentIndex) {
        if (AdmitWarning("fragment out of sequence", now))
            Log<"Network">(LogLevel::Warning, "Reliable fragment out of sequence (group {} index {}); dropping message",
                           header.group, header.index);
        // Swapping with an empty buffer gives the memory back, which clearing alone would not do.
        Bytes().swap(m_fragmentBuffer);
        m_nextFragmentIndex = 0;
        return;
    }
    const std::size_t piece = payload.size() - kFragmentHeaderSize;
    // Tested before the bytes are added, so the buffer never holds more than the limit, whatever
    // count the pieces claim.
    if (m_fragmentBuffer.size() + piece > kMaxMessageBytes) {
        if (AdmitWarning("fragment group too large", now))
            Log<"Network">(LogLevel::Warning, "Reliable fragment group {} exceeds {} bytes; dropping message",
                           header.group, kMaxMessageBytes);
        m_fragmentBuffer.clear();
        m_fragmentBuffer.shrink_to_fit();
        m_nextFragmentIndex = 0;
        return;
    }
    m_fragmentBuffer.insert(m_fragmentBuffer.end(), payload.begin() + kFragmentHeaderSize, payload.end());
    m_nextFragmentIndex = static_cast<std::uint16_t>(header.index + 1);
    if (header.index + 1 == header.count) {
        out.push_back(std::move(m_fragmentBuffer));
        Bytes().swap(m_fragmentBuffer);
        m_nextFragmentIndex = 0;
    }
}

// Pieces may come in any order, so each waits in the place of its index until all have arrived. A
// message missing a piece is never delivered; its group goes when it is too old or when a new
// group needs the room.
void ReliableChannel::DeliverUnreliable(Bytes&& payload, bool fragment, double now, std::vector<Bytes>& out) {
    if (!fragment) {
        out.push_back(std::move(payload));
        return;
    }
    FragmentHeader header;
    if (!ParseFragment(payload, header) || header.count > kMaxUnreliablePieces) return;

    auto group = m_unreliableGroups.find(header.group);
    if (group == m_unreliableGroups.end()) {
        if (m_unreliableGroups.size() >= kMaxUnreliableGroups) {
            auto oldest = m_unreliableGroups.begin();
            for (auto it = m_unreliableGroups.begin(); it != m_unreliableGroups.end(); ++it)
                if (it->second.firstSeen < oldest->second.firstSeen) oldest = it;
            EraseUnreliableGroup(oldest);
            ++m_droppedFragmentGroups;
        }
        UnreliableGroup fresh;
        fresh.count = header.count;
        fresh.firstSeen = now;
        fresh.parts.resize(header.count);
        group = m_unreliableGroups.emplace(header.group, std::move(fresh)).first;
    }
    UnreliableGroup& open = group->second;
    // An empty part means not yet arrived. That is unambiguous because parts are stored with their
    // fragment header, so even a piece without data is not empty.
    if (header.count != open.count || !open.parts[header.index].empty()) return;

    // Over the byte limit only this piece is dropped; its group stays open and can still finish if
    // the piece comes again while there is room.
    if (m_unreliableHeldBytes + payload.size() > kMaxUnreliableHeldBytes) return;

    m_unreliableHeldBytes += payload.size();
    open.parts[header.index] = std::move(payload);
    if (++open.received < open.count) return;
    Bytes message;
    for (const Bytes& part : open.parts) message.insert(message.end(), part.begin() + kFragmentHeaderSize, part.end());
    EraseUnreliableGroup(group);
    out.push_back(std::move(message));
}

// The parts must still hold their bytes here, as the held total is lowered by their sizes. This is
// why a finished message is copied out of them and not moved.
void ReliableChannel::EraseUnreliableGroup(std::unordered_map<std::uint16_t, UnreliableGroup>::iterator group) {
    for (const Bytes& part : group->second.parts) m_unreliableHeldBytes -= part.size();
    m_unreliableGroups.erase(group);
}

}  // namespace zorv::net
