#include "platform/UdpSocket.h"

#include <cerrno>
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

namespace zorv::platform {
namespace {

// Loopback datagrams arrive almost at once; poll briefly rather than sleep.
long ReceiveWithDeadline(SocketHandle s, std::uint8_t* buffer, std::size_t capacity, UdpEndpoint& from) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    long got;
    while ((got = ReceiveFrom(s, buffer, capacity, from)) < 0 && std::chrono::steady_clock::now() < deadline) {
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

    std::uint8_t buffer[8];
    UdpEndpoint from;
    EXPECT_EQ(ReceiveFrom(a, buffer, sizeof buffer, from), -1);  // nothing waiting: no block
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
    EXPECT_EQ(ReceiveWithDeadline(a, buffer, sizeof buffer, from), 12);

    // The port is taken while a holds it.
    SocketHandle c = OpenUdpSocket();
    EXPECT_FALSE(BindUdpSocket(c, portA));
    EXPECT_EQ(LastSocketError(), EADDRINUSE);
    CloseSocket(a);
    CloseSocket(b);
    CloseSocket(c);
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
    for (int i = 0; i < 3; ++i) in[i] = {store[i], sizeof store[i], 0, {}};
    EXPECT_EQ(ReceiveBatch(a, in, 3), -1);  // nothing waiting: no block

    std::uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const UdpBatchItem out[3] = {{data, 0, 3, {loopback, portA}},
                                 {data, 0, 0, {loopback, portA}},
                                 {data, 0, 12, {loopback, portA}}};
    EXPECT_EQ(SendBatch(b, out, 3), 3);

    // Collect until all three are in; order, lengths and the sender survive the batch.
    std::vector<std::size_t> lengths;
    std::vector<std::uint8_t> firstBytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (lengths.size() < 3 && std::chrono::steady_clock::now() < deadline) {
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
    EXPECT_FALSE(ResolveIPv4("300.1.1.1.invalid").has_value());
}

}  // namespace
}  // namespace zorv::platform
