#include "net/ReliableChannel.h"

#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "tests/core/CapturedLog.h"

namespace zorv::net {
namespace {

using test::MakeFragment;
using test::MakePacket;
using test::TestEntry;

Bytes Filled(std::size_t n, std::uint8_t seed) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 7);
    return out;
}

struct ParsedEntry {
    std::uint8_t flags;
    std::uint16_t id;
    std::size_t length;
};

std::vector<ParsedEntry> Entries(const Bytes& packet) {
    std::vector<ParsedEntry> out;
    std::size_t count = packet[8] | (packet[9] << 8);
    std::size_t pos = 10;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t len = packet[pos + 3] | (packet[pos + 4] << 8);
        out.push_back({packet[pos], static_cast<std::uint16_t>(packet[pos + 1] | (packet[pos + 2] << 8)), len});
        pos += 5 + len;
    }
    EXPECT_EQ(pos, packet.size());
    return out;
}

TEST(ReliableChannelTest, SequenceOrderAcrossTheWrap) {
    struct Case {
        std::uint16_t a, b;
        bool newer;
    } cases[] = {{1, 0, true}, {0, 1, false}, {0, 65535, true}, {32768, 0, true},
                 {32769, 0, false}, {0, 32769, true}, {7, 7, false}};
    for (const Case& c : cases) EXPECT_EQ(SequenceGreaterThan(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

TEST(ReliableChannelTest, FirstPacketWireBytes) {
    ReliableChannel channel;
    channel.QueueReliable(Bytes{0xAA, 0xBB, 0xCC});
    Bytes packet = channel.BuildPacket(0.0);
    // Nothing received yet: the ack names the sequence before 0, never packet 0.
    const Bytes expected{0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 1, 0, 0, 3, 0, 0xAA, 0xBB, 0xCC};
    EXPECT_EQ(packet, expected);
}

TEST(ReliableChannelTest, FragmentBoundaryAtTheTransportLimit) {
    for (bool reliable : {false, true}) {
        ReliableChannel sender;
        sender.SetMaxPacketSize(1350);
        Bytes whole = Filled(1335, 1);
        Bytes split = Filled(1336, 2);
        reliable ? sender.QueueReliable(whole) : sender.QueueUnreliable(whole);
        Bytes p0 = sender.BuildPacket(0.0);
        auto first = Entries(p0);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].flags, reliable ? 1 : 0);
        EXPECT_EQ(first[0].length, 1335u);

        reliable ? sender.QueueReliable(split) : sender.QueueUnreliable(split);
        Bytes p1 = sender.BuildPacket(0.0);
        Bytes p2 = sender.BuildPacket(0.0);
        auto a = Entries(p1), b = Entries(p2);
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(a[0].flags, reliable ? 3 : 2);
        EXPECT_EQ(a[0].length, 1335u);
        EXPECT_EQ(b[0].length, 13u);

        ReliableChannel receiver;
        receiver.SetMaxPacketSize(1350);
        std::vector<Bytes> got;
        // The second piece arrives first; reassembly still yields the message.
        for (const Bytes* p : {&p0, &p2, &p1})
            for (Bytes& m : receiver.ReadPacket(*p, 0.0)) got.push_back(std::move(m));
        ASSERT_EQ(got.size(), 2u);
        EXPECT_TRUE(got[0] == whole);
        EXPECT_TRUE(got[1] == split);
    }
}

TEST(ReliableChannelTest, EmptyMessageIsDelivered) {
    ReliableChannel a, b;
    a.QueueReliable(Bytes{});
    auto got = b.ReadPacket(a.BuildPacket(0.0), 0.0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].empty());
}

TEST(ReliableChannelTest, AckBitsAcknowledgeOlderPackets) {
    ReliableChannel channel;
    for (int i = 0; i < 6; ++i) {
        channel.QueueReliable(Bytes{static_cast<std::uint8_t>(i)});
        channel.BuildPacket(0.0);
    }
    EXPECT_EQ(channel.UnackedCount(), 6u);
    channel.ReadPacket(MakePacket(0, 5, 3, {}), 0.05);
    EXPECT_EQ(channel.UnackedCount(), 3u);  // 5, 4 and 3 acknowledged
    EXPECT_FLOAT_EQ(channel.Rtt(), 0.05f);
}

TEST(ReliableChannelTest, ResendIntervalFollowsRoundTrip) {
    struct Case {
        double rtt, interval;
    } cases[] = {{0.02, 0.1}, {0.3, 0.6}, {0.8, 1.0}};
    for (const Case& c : cases) {
        ReliableChannel channel;
        channel.BuildPacket(0.0);
        channel.ReadPacket(MakePacket(0, 0, 0, {}), c.rtt);
        EXPECT_NEAR(channel.ResendInterval(), c.interval, 1e-6) << c.rtt;
    }
}

TEST(ReliableChannelTest, ResendsCountOnlyRepeats) {
    ReliableChannel channel;
    channel.QueueReliable(Bytes{1});
    EXPECT_EQ(Entries(channel.BuildPacket(0.0)).size(), 1u);
    EXPECT_FALSE(channel.HasPendingSend(0.05));
    EXPECT_TRUE(Entries(channel.BuildPacket(0.05)).empty());
    EXPECT_TRUE(channel.HasPendingSend(0.1));
    EXPECT_EQ(Entries(channel.BuildPacket(0.1)).size(), 1u);
    EXPECT_EQ(Entries(channel.BuildPacket(0.2)).size(), 1u);
    EXPECT_EQ(channel.ResendCount(), 2u);
}

TEST(ReliableChannelTest, ReliableEntriesDeliverInIdOrderOnce) {
    ReliableChannel channel;
    auto rel = [](std::uint16_t id) { return TestEntry{1, id, Bytes{static_cast<std::uint8_t>(id)}}; };
    EXPECT_EQ(channel.ReadPacket(MakePacket(0, 0, 0, {rel(0)}), 0.0).size(), 1u);
    EXPECT_TRUE(channel.ReadPacket(MakePacket(1, 0, 0, {rel(2)}), 0.0).empty());
    EXPECT_TRUE(channel.ReadPacket(MakePacket(2, 0, 0, {rel(2)}), 0.0).empty());
    EXPECT_EQ(channel.DuplicateCount(), 0u);  // a second early copy is dropped uncounted
    auto got = channel.ReadPacket(MakePacket(3, 0, 0, {rel(1)}), 0.0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], Bytes{1});
    EXPECT_EQ(got[1], Bytes{2});
    EXPECT_TRUE(channel.ReadPacket(MakePacket(4, 0, 0, {rel(1)}), 0.0).empty());
    EXPECT_EQ(channel.DuplicateCount(), 1u);
    EXPECT_TRUE(channel.AckPending());
}

// Entries stored ahead of a gap have an age, measured from when each came: a
// gap whose front moves on leaves the rest as old as they are, one that fills
// ends it.
TEST(ReliableChannelTest, EntriesAheadOfAGapHaveTheAgeOfTheirWait) {
    ReliableChannel channel;
    auto rel = [](std::uint16_t id) { return TestEntry{1, id, Bytes{static_cast<std::uint8_t>(id)}}; };
    EXPECT_EQ(channel.GapAge(1.0), 0.0);
    EXPECT_TRUE(channel.ReadPacket(MakePacket(0, 0, 0, {rel(1)}), 1.0).empty());
    EXPECT_TRUE(channel.ReadPacket(MakePacket(1, 0, 0, {rel(3)}), 4.0).empty());
    EXPECT_DOUBLE_EQ(channel.GapAge(6.0), 5.0);
    // Id 0 comes: 0 and 1 are delivered, 3 still waits, as it has since 4 s.
    EXPECT_EQ(channel.ReadPacket(MakePacket(2, 0, 0, {rel(0)}), 7.0).size(), 2u);
    EXPECT_DOUBLE_EQ(channel.GapAge(8.0), 4.0);
    EXPECT_EQ(channel.ReadPacket(MakePacket(3, 0, 0, {rel(2)}), 9.0).size(), 2u);
    EXPECT_EQ(channel.GapAge(20.0), 0.0);
    EXPECT_EQ(channel.OutOfOrderCount(), 0u);
}

TEST(ReliableChannelTest, EntriesTooFarAheadLeaveThePacketUnacknowledged) {
    ReliableChannel channel;
    auto rel = [](std::uint16_t id) { return TestEntry{1, id, Bytes(100, 7)}; };
    // Within the bound: stored and acknowledged.
    channel.ReadPacket(MakePacket(0, 0, 0, {rel(5)}), 0.0);
    EXPECT_EQ(channel.OutOfOrderCount(), 1u);
    // Beyond it: not stored, and packet 1 must not be acknowledged.
    channel.ReadPacket(MakePacket(1, 0, 0, {rel(static_cast<std::uint16_t>(ReliableChannel::kMaxOutOfOrder + 3))}), 0.0);
    EXPECT_EQ(channel.OutOfOrderCount(), 1u);
    EXPECT_EQ(channel.RefusedPackets(), 1u);
    Bytes reply = channel.BuildPacket(0.0);
    EXPECT_EQ(reply[2] | (reply[3] << 8), 0);  // ack stays at packet 0
    EXPECT_EQ(reply[4], 0);
    // A flood of distinct future ids cannot grow the store past the bound.
    for (std::uint16_t id = 1; id < 4000; ++id) channel.ReadPacket(MakePacket(id + 1, 0, 0, {rel(id)}), 0.0);
    EXPECT_LT(channel.OutOfOrderCount(), ReliableChannel::kMaxOutOfOrder);
}

TEST(ReliableChannelTest, MalformedInputChangesNothingOrStopsTheEntryWalk) {
    ReliableChannel channel;
    Bytes nine(9, 0xFF);
    EXPECT_TRUE(channel.ReadPacket(nine, 0.0).empty());
    Bytes reply = channel.BuildPacket(0.0);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 8), (Bytes{0, 0, 0xFF, 0xFF, 0, 0, 0, 0}));  // nothing acknowledged

    // Second entry claims more bytes than remain: the first is still delivered.
    Bytes packet = MakePacket(0, 0, 0, {TestEntry{0, 0, Bytes{9}}, TestEntry{0, 0, Bytes(20, 1)}});
    packet.resize(packet.size() - 5);
    EXPECT_EQ(channel.ReadPacket(packet, 0.0).size(), 1u);

    // Invalid fragments (short, count 0, index past count) are dropped.
    for (Bytes bad : {Bytes{1, 2, 3}, MakeFragment(0, 0, 0, {1}), MakeFragment(0, 3, 2, {1})})
        EXPECT_TRUE(channel.ReadPacket(MakePacket(1, 0, 0, {TestEntry{2, 0, bad}}), 0.0).empty());
}

TEST(ReliableChannelTest, UnreliableFragmentGroupsAgeOutAndAreBounded) {
    ReliableChannel channel;
    std::uint16_t seq = 0;
    auto frag = [&](std::uint16_t group, std::uint16_t index, std::uint16_t count, double now) {
        return channel.ReadPacket(MakePacket(seq++, 0, 0, {TestEntry{2, 0, MakeFragment(group, index, count, {7})}}), now);
    };
    frag(1, 0, 2, 0.0);
    EXPECT_TRUE(frag(2, 0, 2, 1.5).empty());  // ages group 1 out
    EXPECT_EQ(channel.DroppedFragmentGroups(), 1u);
    EXPECT_TRUE(frag(1, 1, 2, 1.5).empty());  // its late piece opens a new group
    EXPECT_EQ(frag(2, 1, 2, 1.6).size(), 1u);

    // A 33rd open group evicts the oldest.
    for (std::uint16_t g = 10; g < 43; ++g) frag(g, 0, 2, 2.0 + g * 0.001);
    EXPECT_EQ(channel.DroppedFragmentGroups(), 3u);
    // A piece count beyond the cap is refused outright.
    EXPECT_TRUE(frag(100, 0, 60000, 2.1).empty());
}

TEST(ReliableChannelTest, ReliableFragmentsOutOfSequenceDropTheMessage) {
    ReliableChannel channel;
    auto rel = [](std::uint16_t id, Bytes frag) { return TestEntry{3, id, std::move(frag)}; };
    channel.ReadPacket(MakePacket(0, 0, 0, {rel(0, MakeFragment(4, 0, 3, {1}))}), 0.0);
    // The next id carries index 2 of the group: the message is lost, later ones are fine.
    EXPECT_TRUE(channel.ReadPacket(MakePacket(1, 0, 0, {rel(1, MakeFragment(4, 2, 3, {3}))}), 0.0).empty());
    auto got = channel.ReadPacket(MakePacket(2, 0, 0, {TestEntry{1, 2, Bytes{42}}}), 0.0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Bytes{42});
}

// A peer sending nothing but broken fragment runs: a few warnings, then a count.
TEST(ReliableChannelTest, APeersBrokenFragmentsCostAFewLinesAndACount) {
    test::CapturedLog log;
    ReliableChannel channel;
    channel.SetPeerName("connection 9");
    for (std::uint16_t id = 0; id < 100; id += 2) {
        const Bytes first = MakeFragment(id, 0, 3, {1}), skipped = MakeFragment(id, 2, 3, {3});
        channel.ReadPacket(MakePacket(id, 0, 0, {{3, id, first}, {3, static_cast<std::uint16_t>(id + 1), skipped}}), 0.0);
    }
    EXPECT_EQ(log.Count("Reliable fragment out of sequence"), PeerWarnings::kDefaultBurst);
    EXPECT_EQ(log.Count("Further 'fragment out of sequence' warnings from connection 9 are only counted"), 1u);
    channel.ReportDroppedWarnings(1.0);
    EXPECT_EQ(log.Count("45 more 'fragment out of sequence' warnings from connection 9 dropped in the last 1 s"), 1u)
        << log.Dump();
}

TEST(ReliableChannelTest, OversizeMessagesAreRefused) {
    ReliableChannel channel;
    Bytes huge(ReliableChannel::kMaxMessageBytes + 1, 0);
    EXPECT_FALSE(channel.QueueReliable(huge));
    EXPECT_FALSE(channel.QueueUnreliable(huge));
    EXPECT_FALSE(channel.HasPendingSend(0.0));
}

// Two channels over a link with loss and one-way delay, driven by simulated time.
class LossyLink {
public:
    LossyLink(double loss, double latency, double jitter, std::uint64_t seed)
        : m_loss(loss), m_latency(latency), m_jitter(jitter), m_rng(seed) {
        m_a.SetMaxPacketSize(1350);
        m_b.SetMaxPacketSize(1350);
    }

    ReliableChannel& A() { return m_a; }
    ReliableChannel& B() { return m_b; }

    void Step(double now, std::vector<Bytes>& deliveredToA, std::vector<Bytes>& deliveredToB) {
        Flush(m_a, now, m_toB);
        Flush(m_b, now, m_toA);
        Deliver(m_toB, m_b, now, deliveredToB);
        Deliver(m_toA, m_a, now, deliveredToA);
    }

private:
    struct InFlight {
        double due;
        Bytes packet;
    };

    void Flush(ReliableChannel& channel, double now, std::vector<InFlight>& out) {
        if (!channel.HasPendingSend(now) && !channel.AckPending()) return;
        for (int i = 0; i < 256; ++i) {
            Bytes packet = channel.BuildPacket(now);
            if (m_rng.Next() >= m_loss)
                out.push_back({now + m_latency + (m_rng.Next() * 2.0 - 1.0) * m_jitter, std::move(packet)});
            if (!channel.HasPendingSend(now)) break;
        }
    }

    void Deliver(std::vector<InFlight>& flight, ReliableChannel& to, double now, std::vector<Bytes>& delivered) {
        // Due packets arrive in the order of their due times, which jitter shuffles.
        std::stable_sort(flight.begin(), flight.end(), [](const InFlight& x, const InFlight& y) { return x.due < y.due; });
        std::size_t n = 0;
        while (n < flight.size() && flight[n].due <= now) {
            for (Bytes& m : to.ReadPacket(flight[n].packet, now)) delivered.push_back(std::move(m));
            ++n;
        }
        flight.erase(flight.begin(), flight.begin() + static_cast<std::ptrdiff_t>(n));
    }

    double m_loss, m_latency, m_jitter;
    test::TestRng m_rng;
    ReliableChannel m_a, m_b;
    std::vector<InFlight> m_toA, m_toB;
};

TEST(ReliableChannelTest, LossAndLatencyDeliverEveryReliableMessageOnceInOrder) {
    struct Case {
        double loss, latency, jitter;
    } cases[] = {{0.2, 0.1, 0.0}, {0.2, 0.1, 0.03}, {0.4, 0.05, 0.02}};
    for (const Case& c : cases) {
        LossyLink link(c.loss, c.latency, c.jitter, 0x1234567ULL);
        std::vector<Bytes> sentAB, sentBA;
        for (int i = 0; i < 400; ++i) {
            // Every tenth message is large enough to be fragmented.
            Bytes m = Filled(i % 10 == 0 ? 3000 + i : 20 + i % 50, static_cast<std::uint8_t>(i));
            m[0] = static_cast<std::uint8_t>(i);
            sentAB.push_back(m);
            if (i % 2 == 0) sentBA.push_back(Filled(40, static_cast<std::uint8_t>(i + 1)));
        }
        std::vector<Bytes> gotA, gotB;
        double now = 0.0;
        std::size_t queuedAB = 0, queuedBA = 0;
        for (int step = 0; step < 6000 && (gotB.size() < sentAB.size() || gotA.size() < sentBA.size()); ++step) {
            now = step * 0.01;
            // Messages enter over the first two seconds, a few per step.
            for (int k = 0; k < 2 && queuedAB < sentAB.size(); ++k) link.A().QueueReliable(sentAB[queuedAB++]);
            if (queuedBA < sentBA.size()) link.B().QueueReliable(sentBA[queuedBA++]);
            link.Step(now, gotA, gotB);
        }
        ASSERT_EQ(gotB.size(), sentAB.size()) << "loss " << c.loss << " jitter " << c.jitter;
        ASSERT_EQ(gotA.size(), sentBA.size()) << "loss " << c.loss << " jitter " << c.jitter;
        EXPECT_TRUE(gotB == sentAB);
        EXPECT_TRUE(gotA == sentBA);
        EXPECT_GT(link.A().ResendCount(), 0u);
        // Everything is eventually acknowledged.
        for (int step = 0; step < 500 && (link.A().UnackedCount() || link.B().UnackedCount()); ++step)
            link.Step(now += 0.01, gotA, gotB);
        EXPECT_EQ(link.A().UnackedCount(), 0u);
        EXPECT_EQ(link.B().UnackedCount(), 0u);
        EXPECT_EQ(gotB.size(), sentAB.size());
    }
}

}  // namespace
}  // namespace zorv::net

namespace zorv::net {
namespace {

// A peer that has received nothing must not acknowledge our first packet.
TEST(ReliableChannelTest, SilentPeerDoesNotAcknowledgeFirstPacket) {
    ReliableChannel a, b;
    a.QueueReliable(Bytes{5});
    a.BuildPacket(0.0);  // lost
    a.ReadPacket(b.BuildPacket(0.0), 0.05);
    EXPECT_EQ(a.UnackedCount(), 1u);
    auto got = b.ReadPacket(a.BuildPacket(0.2), 0.2);  // the resend
    ASSERT_EQ(got.size(), 1u);
    a.ReadPacket(b.BuildPacket(0.2), 0.25);
    EXPECT_EQ(a.UnackedCount(), 0u);
}

}  // namespace
}  // namespace zorv::net

namespace zorv::net {
namespace {

// Many entries in flight, one packet lost and later ones acknowledged: only the
// lost packet's entries come back, in queue order, once the resend interval passes.
TEST(ReliableChannelTest, OnlyTheLostPacketsEntriesAreResentInQueueOrder) {
    ReliableChannel a, b;
    std::vector<Bytes> sent;
    for (int i = 0; i < 30; ++i) {
        sent.push_back(Filled(100, static_cast<std::uint8_t>(i)));
        ASSERT_TRUE(a.QueueReliable(sent.back()));
    }
    std::vector<Bytes> packets;
    while (a.HasPendingSend(0.0)) packets.push_back(a.BuildPacket(0.0));
    ASSERT_EQ(packets.size(), 3u);  // 11 + 11 + 8 entries of 105 bytes under 1200
    EXPECT_FALSE(a.HasPendingSend(0.0));

    std::vector<Bytes> delivered;
    auto deliver = [&](const Bytes& packet, double now) {
        for (Bytes& m : b.ReadPacket(packet, now)) delivered.push_back(std::move(m));
    };
    deliver(packets[0], 0.01);
    deliver(packets[2], 0.01);  // packets[1] is lost
    EXPECT_EQ(delivered.size(), 11u);
    a.ReadPacket(b.BuildPacket(0.01), 0.02);
    EXPECT_EQ(a.UnackedCount(), 11u);
    EXPECT_FALSE(a.HasPendingSend(0.05));
    ASSERT_TRUE(a.HasPendingSend(0.11));

    const Bytes resend = a.BuildPacket(0.11);
    const std::vector<ParsedEntry> entries = Entries(resend);
    ASSERT_EQ(entries.size(), 11u);
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].id, 11 + i);
    EXPECT_EQ(a.ResendCount(), 11u);
    EXPECT_FALSE(a.HasPendingSend(0.11));

    deliver(resend, 0.12);
    ASSERT_EQ(delivered.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(delivered[i], sent[i]) << i;
    a.ReadPacket(b.BuildPacket(0.12), 0.13);
    EXPECT_EQ(a.UnackedCount(), 0u);
    EXPECT_FALSE(a.HasPendingSend(10.0));
    // The queue still numbers on from where it was.
    ASSERT_TRUE(a.QueueReliable(Bytes{1}));
    const std::vector<ParsedEntry> next = Entries(a.BuildPacket(10.0));
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].id, 30);
}

}  // namespace
}  // namespace zorv::net

namespace zorv::net {
namespace {

// An acknowledgement of a packet built more than 256 packets ago names a slot
// reused since: it acknowledges nothing, and the entry returns through a resend.
TEST(ReliableChannelTest, AcknowledgementOlderThanTheRingIsIgnored) {
    ReliableChannel a, b;
    const Bytes first = Filled(10, 1);
    ASSERT_TRUE(a.QueueReliable(first));
    const Bytes carrier = a.BuildPacket(0.0);  // sequence 0, reliable id 0
    for (int i = 1; i < 300; ++i) {
        ASSERT_TRUE(a.QueueReliable(Filled(10, static_cast<std::uint8_t>(i))));
        a.BuildPacket(0.0);  // lost
    }
    ASSERT_EQ(b.ReadPacket(carrier, 0.01).size(), 1u);
    a.ReadPacket(b.BuildPacket(0.01), 0.02);  // acknowledges sequence 0, whose slot now holds 256
    EXPECT_EQ(a.UnackedCount(), 300u);

    const Bytes resend = a.BuildPacket(0.2);
    ASSERT_FALSE(Entries(resend).empty());
    EXPECT_EQ(Entries(resend)[0].id, 0u);
    b.ReadPacket(resend, 0.21);  // id 0 again: a duplicate, the rest arrive now
    EXPECT_EQ(b.DuplicateCount(), 1u);
    a.ReadPacket(b.BuildPacket(0.21), 0.22);
    EXPECT_EQ(a.UnackedCount(), 300u - Entries(resend).size());
}

// A sender and a receiver that acknowledges every 16 packets, as the transport
// does while it drains; `drop` loses packets by their index in a round.
struct WindowedLink {
    ReliableChannel a, b;
    std::vector<Bytes> delivered;
    std::vector<std::size_t> roundSizes;

    void Round(double now, const std::function<bool(std::size_t)>& drop = {}) {
        std::vector<Bytes> packets;
        while (a.HasPendingSend(now)) packets.push_back(a.BuildPacket(now));
        roundSizes.push_back(packets.size());
        for (std::size_t i = 0; i < packets.size(); ++i) {
            if (!drop || !drop(i))
                for (Bytes& m : b.ReadPacket(packets[i], now)) delivered.push_back(std::move(m));
            if ((i + 1) % 16 == 0 || i + 1 == packets.size()) a.ReadPacket(b.BuildPacket(now), now);
        }
    }
};

TEST(ReliableChannelTest, AFullWindowHoldsNewEntriesUntilAcknowledgementsOpenIt) {
    WindowedLink link;
    std::vector<Bytes> sent;
    for (int i = 0; i < 500; ++i) {
        sent.push_back(Filled(1000, static_cast<std::uint8_t>(i)));  // one per packet
        ASSERT_TRUE(link.a.QueueReliable(sent.back()));
    }
    for (int round = 0; round < 20 && link.delivered.size() < sent.size(); ++round) link.Round(round * 0.001);
    ASSERT_EQ(link.delivered.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(link.delivered[i], sent[i]) << i;
    EXPECT_EQ(link.roundSizes.front(), ReliableChannel::kSendWindow);
    for (std::size_t n : link.roundSizes) EXPECT_LE(n, ReliableChannel::kSendWindow);
    EXPECT_EQ(link.a.ResendCount(), 0u);
    EXPECT_EQ(link.a.UnackedCount(), 0u);
}

TEST(ReliableChannelTest, ALostPacketHoldsTheWindowUntilItsResendIsAcknowledged) {
    WindowedLink link;
    std::vector<Bytes> sent;
    for (int i = 0; i < 300; ++i) {
        sent.push_back(Filled(1000, static_cast<std::uint8_t>(i)));
        ASSERT_TRUE(link.a.QueueReliable(sent.back()));
    }
    link.Round(0.0, [](std::size_t i) { return i == 0; });
    EXPECT_EQ(link.delivered.size(), 0u);  // everything waits behind id 0
    EXPECT_FALSE(link.a.HasPendingSend(0.05));  // window full, nothing due yet
    ASSERT_TRUE(link.a.HasPendingSend(0.2));
    link.Round(0.2);  // the resend alone: the window opens once it is acknowledged
    EXPECT_EQ(link.roundSizes.back(), 1u);
    EXPECT_EQ(link.delivered.size(), ReliableChannel::kSendWindow);
    for (int round = 0; round < 20 && link.delivered.size() < sent.size(); ++round) link.Round(0.21 + round * 0.001);
    ASSERT_EQ(link.delivered.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(link.delivered[i], sent[i]) << i;
    EXPECT_EQ(link.a.ResendCount(), 1u);
    EXPECT_EQ(link.a.UnackedCount(), 0u);
}

}  // namespace
}  // namespace zorv::net

namespace zorv::net {
namespace {

// A peer that answers nothing: the first three resend rounds send everything
// again, each later one a single packet, and the rounds come ever further
// apart. One acknowledgement brings the normal interval back.
TEST(ReliableChannelTest, ResendsToASilentPeerBackOff) {
    ReliableChannel a, b;
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(a.QueueReliable(Filled(500, static_cast<std::uint8_t>(i))));
    std::vector<Bytes> lost;
    while (a.HasPendingSend(0.0)) lost.push_back(a.BuildPacket(0.0));
    ASSERT_EQ(lost.size(), 15u);  // two entries of 505 bytes a packet

    // Ten seconds in steps of 10 ms.
    std::vector<double> rounds;
    std::vector<std::size_t> packetsPerRound;
    Bytes last;
    for (int step = 1; step <= 1000; ++step) {
        const double now = step * 0.01;
        std::size_t packets = 0;
        while (a.HasPendingSend(now)) {
            last = a.BuildPacket(now);
            ++packets;
        }
        if (packets == 0) continue;
        rounds.push_back(now);
        packetsPerRound.push_back(packets);
    }
    // The gap before each round, to within a step.
    const std::vector<double> gaps{0.1, 0.1, 0.1, 0.1, 0.2, 0.4, 0.8, 1.6, 3.2};
    ASSERT_EQ(rounds.size(), gaps.size());
    for (std::size_t i = 0; i < rounds.size(); ++i)
        EXPECT_NEAR(rounds[i] - (i ? rounds[i - 1] : 0.0), gaps[i], 0.0101) << i;
    EXPECT_EQ(packetsPerRound, (std::vector<std::size_t>{15, 15, 15, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(a.ResendCount(), 3 * 30u + 6 * 2);
    EXPECT_DOUBLE_EQ(a.BackedOffResendInterval(), ReliableChannel::kMaxBackedOffResendInterval);
    EXPECT_DOUBLE_EQ(a.ResendInterval(), 0.1);

    // The peer hears the last probe and acknowledges it: the rest follows at the normal interval.
    std::vector<Bytes> delivered = b.ReadPacket(last, 10.0);
    a.ReadPacket(b.BuildPacket(10.0), 10.0);
    EXPECT_DOUBLE_EQ(a.BackedOffResendInterval(), a.ResendInterval());
    for (int step = 1; step <= 100 && a.UnackedCount() > 0; ++step) {
        const double now = 10.0 + step * 0.01;
        while (a.HasPendingSend(now))
            for (Bytes& m : b.ReadPacket(a.BuildPacket(now), now)) delivered.push_back(std::move(m));
        a.ReadPacket(b.BuildPacket(now), now);
    }
    ASSERT_EQ(delivered.size(), 30u);
    for (std::size_t i = 0; i < delivered.size(); ++i) EXPECT_EQ(delivered[i], Filled(500, static_cast<std::uint8_t>(i)));
    EXPECT_EQ(a.UnackedCount(), 0u);
}

// What the owner bounds a peer by: the unacknowledged bytes and the age of
// the oldest of them, and a queue that never hands out an id still in it.
TEST(ReliableChannelTest, UnacknowledgedDataIsMeasuredAndTheQueueIsBounded) {
    test::CapturedLog log;
    ReliableChannel a, b;
    a.SetPeerName("connection 7");
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(a.QueueReliable(Filled(100, static_cast<std::uint8_t>(i))));
    EXPECT_EQ(a.UnackedBytes(), 400u);
    EXPECT_DOUBLE_EQ(a.OldestUnackedAge(3.0), 0.0);  // nothing sent yet
    const Bytes packet = a.BuildPacket(1.0);
    EXPECT_DOUBLE_EQ(a.OldestUnackedAge(3.0), 2.0);
    EXPECT_DOUBLE_EQ(a.OldestUnackedAge(5.0), 4.0);  // resends do not make it younger
    b.ReadPacket(packet, 1.0);
    a.ReadPacket(b.BuildPacket(1.0), 6.0);
    EXPECT_EQ(a.UnackedBytes(), 0u);
    EXPECT_EQ(a.UnackedCount(), 0u);
    EXPECT_DOUBLE_EQ(a.OldestUnackedAge(6.0), 0.0);

    // Filled to the bound, a message, whole or in pieces, is refused and takes no id.
    a.SetMaxPacketSize(1350);
    const std::size_t room = ReliableChannel::kMaxQueuedReliable;
    for (std::size_t i = 0; i + 1 < room; ++i) ASSERT_TRUE(a.QueueReliable(Bytes{1}));
    EXPECT_FALSE(a.QueueReliable(Filled(3000, 1)));  // three pieces, one place left
    EXPECT_TRUE(a.QueueReliable(Bytes{2}));
    EXPECT_FALSE(a.QueueReliable(Bytes{3}));
    EXPECT_TRUE(a.QueueOverflowed());
    EXPECT_EQ(a.UnackedCount(), room);
    EXPECT_EQ(a.UnackedBytes(), room);
    EXPECT_EQ(log.Count("Refusing to queue a reliable message for connection 7: 32767 reliable messages are not "
                        "acknowledged yet (max 32768)"),
              1u);
    std::vector<bool> seen(65536, false);
    std::size_t ids = 0;
    while (a.HasPendingSend(7.0)) {
        for (const ParsedEntry& e : Entries(a.BuildPacket(7.0))) {
            EXPECT_FALSE(seen[e.id]) << e.id;
            seen[e.id] = true;
            ++ids;
        }
    }
    EXPECT_EQ(ids, room);
}

}  // namespace
}  // namespace zorv::net
