/*
 * Exercises the encrypted datagram session, the handshake cookie and the server key pair by direct
 * calls, with no socket involved. The fixture runs one handshake before each of its tests: the
 * client fills a packet made for the server's public key, and the server reads it to reach the
 * matching keys. Tests then seal on one session and open on the other. Counters and the replay
 * window live inside the sessions, so the order of Seal and Open calls within a test matters.
 */
#include "net/SecureSession.h"

#include <array>
#include <set>

#include <gtest/gtest.h>

#include "net/DatagramProtocol.h"
#include "net/ServerIdentity.h"
#include "net/private/Cookie.h"

namespace zorv::net {
namespace {

Key32 SeedOf(std::uint8_t v) {
    Key32 seed;
    seed.fill(v);
    return seed;
}

class SecureSessionTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so a body may rely on both
    // sessions being established. The client goes first because its call fills the packet that the
    // server's call reads.
    void SetUp() override {
        ASSERT_TRUE(IsEncryptionAvailable());
        identity = ServerIdentity::FromSeed(SeedOf(7));
        ASSERT_TRUE(identity.valid);
        ASSERT_TRUE(ClientHandshake(client, identity.publicKey.data(), packet.data()));
        ASSERT_TRUE(ServerHandshake(server, identity, packet.data()));
    }

    std::vector<std::uint8_t> SealFromClient(std::vector<std::uint8_t> plain) {
        return client.Seal(plain.data(), plain.size());
    }
    // Drops the plaintext and reports only acceptance. A call that succeeds also marks the counter
    // as seen in the server's window, so asking twice about the same bytes gives true and then
    // false.
    bool OpenOnServer(const std::vector<std::uint8_t>& sealed) {
        std::vector<std::uint8_t> out;
        return server.Open(sealed.data(), sealed.size(), out);
    }

    ServerIdentity identity;
    SecureSession client, server;
    std::array<std::uint8_t, kHandshakePacketSize> packet{};
};

TEST_F(SecureSessionTest, HandshakeGivesMatchingDirectionalKeys) {
    EXPECT_EQ(client.txKey, server.rxKey);
    EXPECT_EQ(client.rxKey, server.txKey);
    EXPECT_NE(client.txKey, client.rxKey);
    EXPECT_TRUE(client.established && server.established);

    const std::vector<std::uint8_t> hello{'h', 'i', 0, 1, 2};
    auto sealed = SealFromClient(hello);
    ASSERT_EQ(sealed.size(), hello.size() + kSealOverhead);
    std::vector<std::uint8_t> opened;
    ASSERT_TRUE(server.Open(sealed.data(), sealed.size(), opened));
    EXPECT_EQ(opened, hello);
    // And back, on the other key.
    auto reply = server.Seal(hello.data(), hello.size());
    ASSERT_TRUE(client.Open(reply.data(), reply.size(), opened));
    // The vector still held the five bytes of the first direction, so this passes only if Open
    // replaces the content instead of appending to it.
    EXPECT_EQ(opened, hello);
}

TEST_F(SecureSessionTest, SealsNeverRepeatTheirBytes) {
    const std::vector<std::uint8_t> same(32, 0x5A);
    auto a = SealFromClient(same), b = SealFromClient(same);
    // The first 8 bytes are the counter, which differs between two seals anyway. Skipping them
    // makes the check rest on the nonce, tag and ciphertext.
    EXPECT_NE(std::vector<std::uint8_t>(a.begin() + 8, a.end()), std::vector<std::uint8_t>(b.begin() + 8, b.end()));
}

TEST_F(SecureSessionTest, NonceBytesStayDistinctAcrossManySeals) {
    // Well past the block of nonce bytes drawn at a time, on two sessions at once.
    SecureSession other;
    std::array<std::uint8_t, kHandshakePacketSize> otherPacket{};
    ASSERT_TRUE(ClientHandshake(other, identity.publicKey.data(), otherPacket.data()));
    std::set<std::vector<std::uint8_t>> nonces;
    const std::vector<std::uint8_t> plain(16, 0x11);
    for (int i = 0; i < 300; ++i) {
        for (SecureSession* session : {&client, &other}) {
            const auto sealed = session->Seal(plain.data(), plain.size());
            EXPECT_TRUE(nonces.insert({sealed.begin() + 8, sealed.begin() + 28}).second) << i;
            // Only the fixture's client shares keys with the server, which never read the other
            // session's handshake packet.
            if (session == &client) {
                EXPECT_TRUE(OpenOnServer(sealed)) << i;
            }
        }
    }
    EXPECT_EQ(nonces.size(), 600u);
}

TEST_F(SecureSessionTest, HandshakeAgainstAnotherKeyFails) {
    ServerIdentity other = ServerIdentity::FromSeed(SeedOf(9));
    SecureSession c, s;
    std::array<std::uint8_t, kHandshakePacketSize> p{};
    ASSERT_TRUE(ClientHandshake(c, other.publicKey.data(), p.data()));
    EXPECT_FALSE(ServerHandshake(s, identity, p.data()));
    EXPECT_FALSE(s.established);
    // A tampered tag fails as well.
    packet[40] ^= 1;
    EXPECT_FALSE(ServerHandshake(s, identity, packet.data()));
    EXPECT_FALSE(ServerHandshake(s, ServerIdentity{}, packet.data()));
}

TEST_F(SecureSessionTest, TamperedDatagramsAreRefusedWithoutMovingTheWindow) {
    auto good = SealFromClient({1, 2, 3, 4});
    // Flip one byte in each region: counter, nonce, tag, ciphertext.
    for (std::size_t at : {std::size_t{0}, std::size_t{10}, std::size_t{30}, good.size() - 1}) {
        auto bad = good;
        bad[at] ^= 0x40;
        EXPECT_FALSE(OpenOnServer(bad)) << "byte " << at;
        // Nothing has opened yet, so the window must still be unset. If a refused datagram could
        // move it, the altered counter of the byte 0 case might shut out good datagrams.
        EXPECT_FALSE(server.windowValid);
    }
    EXPECT_FALSE(OpenOnServer(std::vector<std::uint8_t>(good.begin(), good.begin() + 43)));
    EXPECT_TRUE(OpenOnServer(good));
}

TEST_F(SecureSessionTest, ReplayWindow) {
    std::vector<std::vector<std::uint8_t>> sealed;
    // Consecutive seals take consecutive counters, so the distance between two indexes is the
    // distance between their counters. With 69 opened first, the window covers 64 counters, from 6
    // to 69: 69 - 63 = 6 is the last one inside.
    for (int i = 0; i < 70; ++i) sealed.push_back(SealFromClient({static_cast<std::uint8_t>(i)}));
    EXPECT_TRUE(OpenOnServer(sealed[69]));
    EXPECT_FALSE(OpenOnServer(sealed[69]));  // the same datagram twice
    EXPECT_FALSE(OpenOnServer(sealed[5]));   // 64 below the highest
    EXPECT_TRUE(OpenOnServer(sealed[6]));    // 63 below, unseen
    EXPECT_FALSE(OpenOnServer(sealed[6]));
    EXPECT_TRUE(OpenOnServer(sealed[40]));
}

TEST_F(SecureSessionTest, WindowStartsAtTheFirstCounter) {
    client.nextSendCounter = 999;
    auto c999 = SealFromClient({1});
    auto c1000 = SealFromClient({2});
    EXPECT_TRUE(OpenOnServer(c1000));
    EXPECT_EQ(server.highestReceived, 1000u);
    EXPECT_TRUE(OpenOnServer(c999));
    EXPECT_FALSE(OpenOnServer(c999));
    // A jump far ahead discards the old window.
    client.nextSendCounter = 5000;
    EXPECT_TRUE(OpenOnServer(SealFromClient({3})));
    // Bit 0 stands for the highest counter. Going from 1000 to 5000 moves the window by 4000, far
    // past its 64 places, so the bits of 999 and 1000 are gone and only that of 5000 is left.
    EXPECT_EQ(server.receivedMask, 1u);
}

TEST(SecureSessionStateTest, NothingIsSealedOrOpenedBeforeAHandshake) {
    SecureSession session;
    const std::uint8_t byte = 1;
    EXPECT_TRUE(session.Seal(&byte, 1).empty());
    EXPECT_EQ(session.nextSendCounter, 0u);
    std::vector<std::uint8_t> payload(60, 0), out;
    EXPECT_FALSE(session.Open(payload.data(), payload.size(), out));
}

TEST(CookieTest, BoundToAddressPortSecretAndPeriod) {
    Key32 secret = SeedOf(3), other = SeedOf(4);
    const std::uint32_t address = 0x0100007F;  // 127.0.0.1 as stored in a socket address
    Cookie cookie = MakeCookie(secret, address, 5000, 7);
    EXPECT_TRUE(VerifyCookie(secret, cookie.data(), address, 5000, 7));
    EXPECT_FALSE(VerifyCookie(secret, cookie.data(), address, 5001, 7));
    EXPECT_FALSE(VerifyCookie(secret, cookie.data(), 0x0200007F, 5000, 7));
    EXPECT_FALSE(VerifyCookie(other, cookie.data(), address, 5000, 7));
    // Good in its own period and the next, stale after that, and never early.
    EXPECT_TRUE(VerifyCookie(secret, cookie.data(), address, 5000, 8));
    EXPECT_FALSE(VerifyCookie(secret, cookie.data(), address, 5000, 9));
    EXPECT_FALSE(VerifyCookie(secret, cookie.data(), address, 5000, 6));
    EXPECT_EQ(CookiePeriod(0.0), 0u);
    EXPECT_EQ(CookiePeriod(kCookiePeriodSeconds * 3 + 0.5), 3u);
}

TEST(ServerIdentityTest, SeedDerivesTheSameKeyPair) {
    ServerIdentity a = ServerIdentity::FromSeed(SeedOf(1)), b = ServerIdentity::FromSeed(SeedOf(1));
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.publicKey, b.publicKey);
    EXPECT_EQ(a.secretKey, b.secretKey);
    ServerIdentity g1 = ServerIdentity::Generate(), g2 = ServerIdentity::Generate();
    EXPECT_TRUE(g1.valid);
    EXPECT_NE(g1.publicKey, g2.publicKey);
}

TEST(ServerIdentityTest, HexTexts) {
    Key32 key;
    // The bytes run 0, 9, 18, so the text starts with 00, 09, 12. From index 29 on the cast wraps:
    // 29 * 9 = 261 becomes 5.
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 9);
    const std::string hex = KeyToHex(key);
    EXPECT_EQ(hex.size(), 64u);
    EXPECT_EQ(hex.substr(0, 6), "000912");
    Key32 back{};
    ASSERT_TRUE(HexToBytes(hex, back.data(), back.size()));
    EXPECT_EQ(back, key);
    std::string upper = hex;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Cleared so that the upper-case text has to be decoded again; the bytes left from the first
    // decoding would otherwise satisfy the comparison.
    back.fill(0);
    ASSERT_TRUE(HexToBytes(upper, back.data(), back.size()));
    EXPECT_EQ(back, key);
    // The first two texts have 62 and 66 digits. Those with a letter g or a space keep the length
    // at 64, so a length check alone would not refuse them.
    for (std::string bad : {hex.substr(2), hex + "00", hex.substr(0, 63) + "g", " " + hex.substr(1), hex.substr(0, 63) + " ",
                            std::string("")})
        EXPECT_FALSE(HexToBytes(bad, back.data(), back.size())) << bad;
}

}  // namespace
}  // namespace zorv::net
