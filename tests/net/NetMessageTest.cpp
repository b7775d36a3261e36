/*
 * Pins the wire format of NetMessage, which Finalize and Serialize produce and Parse reads back,
 * and the printable names of the message types.
 */
#include "net/NetMessage.h"

#include <gtest/gtest.h>

namespace zorv::net {
namespace {

TEST(NetMessageTest, WireForm) {
    NetMessage accept(MessageType::ConnAcc);
    accept.writeBuffer = {3};
    accept.Finalize();
    // One type byte, then sequence and length as two bytes each, low byte first, then the payload:
    // length 1 is 01 00.
    EXPECT_EQ(accept.Serialize(), (std::vector<std::uint8_t>{0x01, 0x00, 0x00, 0x01, 0x00, 0x03}));

    NetMessage fresh;
    EXPECT_EQ(fresh.type, static_cast<std::uint8_t>(MessageType::Ping));
}

TEST(NetMessageTest, ParseTrustsTheBytesNotTheLengthField) {
    const std::uint8_t four[4] = {5, 0, 0, 0};
    EXPECT_FALSE(NetMessage::Parse(four, 4).has_value());
    // Five bytes are a bare header; the claimed length of 65535 is ignored and the payload is
    // empty.
    const std::uint8_t five[5] = {5, 7, 0, 0xFF, 0xFF};
    auto parsed = NetMessage::Parse(five, 5);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->type, 5);
    EXPECT_EQ(parsed->sequence, 7);
    EXPECT_TRUE(parsed->payload.empty());

    NetMessage big(MessageType::RPC);
    big.writeBuffer.assign(70000, 0x42);
    big.Finalize();
    // The 16-bit length wraps to 70000 - 65536 = 4464, yet Parse recovers all 70000 bytes from the
    // buffer size.
    EXPECT_EQ(big.length, 70000 % 65536);
    auto wire = big.Serialize();
    EXPECT_EQ(wire[3] | (wire[4] << 8), 4464);
    auto back = NetMessage::Parse(wire.data(), wire.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->payload.size(), 70000u);
}

TEST(NetMessageTest, KindNames) {
    EXPECT_STREQ(MessageTypeName(0), "ConnReq");
    EXPECT_STREQ(MessageTypeName(8), "RepDelta");
    EXPECT_STREQ(MessageTypeName(10), "Voice");
    EXPECT_STREQ(MessageTypeName(11), "?");
}

}  // namespace
}  // namespace zorv::net
