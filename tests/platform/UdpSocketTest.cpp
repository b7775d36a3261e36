/*
 * Sends datagrams between two sockets on the loopback address to check single, batched and
 * segmented transfer, their error results and the address helpers. Sockets bind to port 0 and the
 * chosen port is read back, so tests do not fight over fixed numbers. Receiving does not block,
 * which is why the helpers repeat it until the data is in or five seconds have passed.
 */
#include "platform/UdpSocket.h"

#include <cerrno>
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

namespace zorv::platform {
namespace {

// One datagram's length, or -1 when none is waiting.
long ReceiveOne(SocketHandle s, std::uint8_t* buffer, std::size_t capacity, UdpEndpoint& from) {
    UdpBatchItem item{buffer, capacity, 0, {}};
    // Covers both an empty queue and a real error; the caller tells them apart by LastSocketError.
    // An empty datagram counts as one received item and gives length 0, not -1.
    if (ReceiveBatch(s, &item, 1) != 1) return -1;
    from = item.peer;
    return static_cast<long>(item.length);
}

// Loopback datagrams arrive almost at once; poll briefly rather than sleep.
long ReceiveWithDeadline(SocketHandle s, std::uint8_t* buffer, std::size_t capacity, UdpEndpoint& from) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    long got;
    // The body is empty because the condition does the receiving. Just a negative result repeats,
    // so an empty datagram ends the wait as it should.
    while ((got = ReceiveOne(s, buffer, capacity, from)) < 0 && std::chrono::steady_clock::now() < deadline) {
    }
    return got;
}

TEST(UdpSocketTest, NonBlockingLoopbackDatagrams) {
    SocketHandle a = OpenUdpSocket(), b = OpenUdpSocket();
    ASSERT_NE(a, kInvalidSocket);
    ASSERT_TRUE(BindUdpSocket(a, 0));
    ASSERT_TRUE(BindUdpSocket(b, 0));
    const std::uint16_t portA = GetLocalPort(a).value_or(0), portB = GetLocalPort(b).value_or(0);
    ASSERT_NE(portA, 0);

    // Smaller than the 12 bytes sent further down, so the last datagram cannot fit.
    std::uint8_t buffer[8];
    UdpEndpoint from;
    EXPECT_EQ(ReceiveOne(a, buffer, sizeof buffer, from), -1);  // nothing waiting: no block
    // Read directly after the failed call, before another socket call can replace the error.
    EXPECT_TRUE(LastSocketError() == EAGAIN || LastSocketError() == EWOULDBLOCK);

    const std::uint32_t loopback = *ResolveIPv4("127.0.0.1");
    const std::uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(SendTo(b, data, 3, {loopback, portA}), 3);
    EXPECT_EQ(ReceiveWithDeadline(a, buffer, sizeof buffer, from), 3);
    EXPECT_EQ(from.address, loopback);
    EXPECT_EQ(from.port, portB);
    // An empty datagram reads as 0; an oversize one reports its real length.
    EXPECT_EQ(SendTo(b, data, 0, {loopback, portA}), 0);
    EXPECT_EQ(ReceiveWithDeadline(a, buffer, sizeof buffer, from), 0);
    EXPECT_EQ(SendTo(b, data, sizeof data, {loopback, portA}), 12);
    EXPECT_GT(ReceiveWithDeadline(a, buffer, sizeof buffer, from), static_cast<long>(sizeof buffer));

    // The port is taken while a holds it.
    SocketHandle c = OpenUdpSocket();
    EXPECT_FALSE(BindUdpSocket(c, portA));
    EXPECT_EQ(LastSocketError(), EADDRINUSE);
    CloseSocket(a);
    CloseSocket(b);
    CloseSocket(c);
    // CloseSocket also resets the caller's handle, so a closed socket cannot be used again through
    // the same variable.
    EXPECT_EQ(a, kInvalidSocket);
}

TEST(UdpSocketTest, BatchesKeepOrderLengthsAndSenders) {
    SocketHandle a = OpenUdpSocket(), b = OpenUdpSocket();
    ASSERT_TRUE(BindUdpSocket(a, 0));
    ASSERT_TRUE(BindUdpSocket(b, 0));
    const std::uint16_t portA = GetLocalPort(a).value_or(0), portB = GetLocalPort(b).value_or(0);
    const std::uint32_t loopback = *ResolveIPv4("127.0.0.1");

    std::uint8_t store[3][8];
    UdpBatchItem in[3];
    // Every item gets a buffer of its own; with a shared one, later datagrams of a batch would
    // overwrite earlier ones.
    for (int i = 0; i < 3; ++i) in[i] = {store[i], sizeof store[i], 0, {}};
    EXPECT_EQ(ReceiveBatch(a, in, 3), -1);  // nothing waiting: no block

    std::uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // For sending, the third value, the length, counts and the capacity stays 0. The three share
    // one data buffer and differ in length: 3, 0 and 12 bytes.
    const UdpBatchItem out[3] = {{data, 0, 3, {loopback, portA}},
                                 {data, 0, 0, {loopback, portA}},
                                 {data, 0, 12, {loopback, portA}}};
    EXPECT_EQ(SendBatch(b, out, 3), 3);

    // Collect until all three are in; order, lengths and the sender survive the batch.
    std::vector<std::size_t> lengths;
    std::vector<std::uint8_t> firstBytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (lengths.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        // A batch may return fewer datagrams than asked for, so the rest is requested again. A
        // result of -1 makes the inner loop run zero times, and the items are copied out before
        // the next call reuses them.
        const long got = ReceiveBatch(a, in, 3 - lengths.size());
        for (long i = 0; i < got; ++i) {
            EXPECT_EQ(in[i].peer.address, loopback);
            EXPECT_EQ(in[i].peer.port, portB);
            lengths.push_back(in[i].length);
            firstBytes.push_back(in[i].data[0]);
        }
    }
    ASSERT_EQ(lengths.size(), 3u);
    EXPECT_EQ(lengths[0], 3u);
    EXPECT_EQ(lengths[1], 0u);
    EXPECT_GT(lengths[2], sizeof store[2]);  // oversize: reported longer than its buffer
    EXPECT_EQ(firstBytes[0], 1);
    // A count of 0 is no error: nothing is sent and 0 comes back, unlike the -1 of the failed send
    // below.
    EXPECT_EQ(SendBatch(b, out, 0), 0);

    // A failed send reports -1 with the cause, as SendTo does.
    const UdpBatchItem broadcast[1] = {{data, 0, 3, {0xFFFFFFFFu, 9}}};
    EXPECT_EQ(SendBatch(b, broadcast, 1), -1);
    EXPECT_NE(LastSocketError(), 0);
    CloseSocket(a);
    CloseSocket(b);
}

TEST(UdpSocketTest, AddressTexts) {
    char text[16];
    EXPECT_EQ(FormatIPv4(*ResolveIPv4("10.1.2.3"), text), "10.1.2.3");
    EXPECT_TRUE(ResolveIPv4("localhost").has_value());
    // 300 is no valid octet, so this has to be looked up as a name, and the top-level domain
    // invalid is reserved so that it does not resolve.
    EXPECT_FALSE(ResolveIPv4("300.1.1.1.invalid").has_value());
}

// Receives until `count` datagrams are in, taking joined items apart by their
// segment size; the lengths and first bytes of the datagrams in order.
std::vector<std::pair<std::size_t, std::uint8_t>> ReceiveDatagrams(SocketHandle s, std::size_t count,
                                                                   std::vector<std::uint8_t>& store) {
    constexpr std::size_t kItems = 4;
    store.assign(kItems * kMaxJoinedUdpBytes, 0);
    UdpBatchItem in[kItems];
    // Each item can take a full joined block, because with joining enabled one item may carry
    // several datagrams.
    for (std::size_t i = 0; i < kItems; ++i) in[i] = {store.data() + i * kMaxJoinedUdpBytes, kMaxJoinedUdpBytes, 0, {}};
    std::vector<std::pair<std::size_t, std::uint8_t>> datagrams;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (datagrams.size() < count && std::chrono::steady_clock::now() < deadline) {
        const long got = ReceiveBatch(s, in, kItems);
        for (long i = 0; i < got; ++i) {
            // A segment size of 0 marks an item that was not joined and counts as one datagram. A
            // joined item of 440 bytes with segments of 100 is cut at 0, 100, 200, 300 and 400,
            // the last piece being min(100, 40) = 40. An empty item adds no entry, as the inner
            // loop does not run.
            const std::size_t step = in[i].segmentSize ? in[i].segmentSize : in[i].length;
            for (std::size_t at = 0; at < in[i].length; at += step)
                datagrams.emplace_back(std::min(step, in[i].length - at), in[i].data[at]);
        }
    }
    return datagrams;
}

TEST(UdpSocketTest, SegmentedSendsArriveAsSeparateDatagramsJoinedOrNot) {
    const std::uint32_t loopback = *ResolveIPv4("127.0.0.1");
    // Five datagrams from one buffer: four of 100 bytes and a last, shorter one.
    std::vector<std::uint8_t> data(440);
    // Numbers the bytes by segment: 0 to 99 hold 1, 100 to 199 hold 2, and the last 40 hold 5, so
    // a first byte tells which datagram it opens.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i / 100 + 1);
    // The receiver's result must be the same whether the system hands over separate datagrams or
    // joined blocks.
    for (const bool joined : {false, true}) {
        SocketHandle a = OpenUdpSocket(), b = OpenUdpSocket();
        ASSERT_TRUE(BindUdpSocket(a, 0));
        ASSERT_TRUE(BindUdpSocket(b, 0));
        if (joined) {
            ASSERT_TRUE(EnableReceiveJoining(a));
        }
        const std::uint16_t portA = GetLocalPort(a).value_or(0);
        const long sent = SendSegmented(b, data.data(), data.size(), 100, {loopback, portA});
        // A system without segmentation skips the test; another send error goes on to the
        // assertion and fails it.
        if (sent < 0 && SegmentingUnsupported(LastSocketError())) {
            GTEST_SKIP() << "no UDP segmentation here";
        }
        ASSERT_EQ(sent, 440);
        std::vector<std::uint8_t> store;
        const auto datagrams = ReceiveDatagrams(a, 5, store);
        ASSERT_EQ(datagrams.size(), 5u) << joined;
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(datagrams[i].first, i < 4 ? 100u : 40u) << joined << " " << i;
            EXPECT_EQ(datagrams[i].second, i + 1) << joined << " " << i;
        }
        // A plain datagram is never reported as joined.
        ASSERT_EQ(SendTo(b, data.data(), 60, {loopback, portA}), 60);
        const auto single = ReceiveDatagrams(a, 1, store);
        ASSERT_EQ(single.size(), 1u);
        // A wrongly reported segment size below 60 would have split this into several entries.
        EXPECT_EQ(single[0].first, 60u);
        CloseSocket(a);
        CloseSocket(b);
    }
}

TEST(UdpSocketTest, SegmentedSendsOutsideTheLimitsAreRefused) {
    SocketHandle b = OpenUdpSocket();
    ASSERT_TRUE(BindUdpSocket(b, 0));
    const UdpEndpoint to{*ResolveIPv4("127.0.0.1"), 9};
    std::vector<std::uint8_t> data(kMaxSegmentedUdpBytes + 1, 0);
    EXPECT_EQ(SendSegmented(b, data.data(), 0, 100, to), -1);
    EXPECT_EQ(SendSegmented(b, data.data(), 100, 0, to), -1);
    // At 10 bytes per datagram this length makes exactly one datagram more than allowed.
    EXPECT_EQ(SendSegmented(b, data.data(), (kMaxUdpSegments + 1) * 10, 10, to), -1);  // too many datagrams
    EXPECT_EQ(SendSegmented(b, data.data(), data.size(), 1400, to), -1);               // too many bytes
    EXPECT_EQ(LastSocketError(), EINVAL);
    CloseSocket(b);
}

}  // namespace
}  // namespace zorv::platform
