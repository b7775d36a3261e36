/*
 * Runs RPC registration, call encoding and dispatch against one manager, handing payload bytes
 * straight to Receive with no transport between. Head builds the eight-byte prefix, used both to
 * check what Call writes and to forge payloads that must be refused. Ids count up from 1 in
 * registration order and each test gets a fresh fixture, so the literal ids depend on the order of
 * Register calls within a test.
 */
#include "net/RPCManager.h"

#include <gtest/gtest.h>

#include "tests/core/CapturedLog.h"

namespace zorv::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Both fields are little-endian, id first: Head(1, 4) gives 1 0 0 0 4 0 0 0.
Bytes Head(std::uint32_t id, std::uint32_t length) {
    Bytes out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    return out;
}

class RPCManagerTest : public ::testing::Test {
protected:
    bool Receive(const Bytes& payload, std::uint32_t from = 3) {
        ByteReader reader(payload.data(), payload.size());
        return rpc.Receive(from, reader);
    }
    // Declared before rpc, so it is constructed first and outlives the manager.
    test::CapturedLog log;
    RPCManager rpc;
};

TEST_F(RPCManagerTest, RegisterCallAndReceive) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;  // (connection, first u32 argument)
    EXPECT_EQ(rpc.Register("Fire", 2, [&](std::uint32_t from, ByteReader& r) { calls.push_back({from, r.ReadU32()}); }),
              1u);
    EXPECT_EQ(rpc.Register("Jump", 0, [&](std::uint32_t from, ByteReader& r) { calls.push_back({from, 99}); }), 2u);
    EXPECT_EQ(log.Count("Registered RPC 'Fire' (id=1, type=2)"), 1u);

    // The byte already in the buffer shows that Call appends: 1 old byte, 8 of head, 4 of
    // argument. The slices below skip it.
    Bytes out{0xEE};
    rpc.Call("Fire", Bytes{7, 0, 0, 0}, out);
    ASSERT_EQ(out.size(), 1u + 8u + 4u);
    EXPECT_EQ(Bytes(out.begin() + 1, out.begin() + 9), Head(1, 4));
    EXPECT_TRUE(Receive(Bytes(out.begin() + 1, out.end()), 5));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<std::uint32_t, std::uint32_t>{5, 7}));

    EXPECT_TRUE(Receive(Head(2, 0)));  // no arguments
    EXPECT_EQ(calls.back().second, 99u);

    Bytes untouched{1};
    rpc.Call("Nope", Bytes{}, untouched);
    EXPECT_EQ(untouched, Bytes{1});
    EXPECT_EQ(log.Count("RPC 'Nope' not found for call"), 1u);
}

TEST_F(RPCManagerTest, BadPayloadsRunNoHandler) {
    int runs = 0;
    rpc.Register("A", 0, [&](std::uint32_t, ByteReader&) { ++runs; });
    // One byte short of a head: refused without a log line.
    EXPECT_FALSE(Receive(Bytes(7, 0)));
    EXPECT_EQ(log.Lines().size(), 1u);  // only the registration line
    EXPECT_FALSE(Receive(Head(1, 4)));
    EXPECT_EQ(log.Count("RPC 'A' has insufficient data (expected 4 bytes)"), 1u);
    // The length is impossible too, but the unknown id is what gets reported.
    EXPECT_FALSE(Receive(Head(9, 0xFFFFFFFF)));
    EXPECT_EQ(log.Count("Received unknown RPC id=9"), 1u);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(rpc.Register("B", 0, RPCHandler{}), 0u);
}

TEST_F(RPCManagerTest, ReRegisteringANameKeepsTheOldIdWorking) {
    std::vector<int> which;
    rpc.Register("X", 0, [&](std::uint32_t, ByteReader&) { which.push_back(1); });
    rpc.Register("X", 0, [&](std::uint32_t, ByteReader&) { which.push_back(2); });
    Bytes out;
    rpc.Call("X", Bytes{}, out);
    // A call by name uses the latest registration, while id 1 still reaches the first handler.
    EXPECT_EQ(out, Head(2, 0));
    EXPECT_TRUE(Receive(Head(1, 0)));
    EXPECT_TRUE(Receive(out));
    EXPECT_EQ(which, (std::vector<int>{1, 2}));
    EXPECT_EQ(rpc.FindById(1)->name, "X");
    EXPECT_EQ(rpc.FindByName("X")->id, 2u);
    EXPECT_EQ(rpc.FindByName("x"), nullptr);
}

}  // namespace
}  // namespace zorv::net
