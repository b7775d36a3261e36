/*
 * Compares XChaChaPolySeal and XChaChaPolyOpen with libsodium's XChaCha20-Poly1305 and checks that
 * altered input is refused. Inputs derives key, nonce, associated data and plaintext from the
 * length alone, so two objects of one length are identical. The first test seals with both
 * implementations and then opens libsodium's result. The second seals once, flips a single bit in
 * one input at a time and expects both a failure and a zeroed output buffer. Each test first
 * requires that encryption is available.
 */
#include "net/private/XChaChaPoly.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <sodium.h>

#include "net/SecureSession.h"

namespace zorv::net {
namespace {

struct Inputs {
    std::uint8_t key[32];
    std::uint8_t nonce[kXChaChaNonceSize];
    std::uint8_t ad[16];
    std::vector<std::uint8_t> plain;
    // The patterns differ between the arrays, so swapped arguments would change the result.
    // Plaintext bytes wrap at 8 bits: index 9 gives 279 - 256 = 23.
    explicit Inputs(std::size_t length) : plain(length) {
        for (std::size_t i = 0; i < sizeof key; ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 1);
        for (std::size_t i = 0; i < sizeof nonce; ++i) nonce[i] = static_cast<std::uint8_t>(0xA0 + i);
        for (std::size_t i = 0; i < sizeof ad; ++i) ad[i] = static_cast<std::uint8_t>(i);
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 31);
    }
};

// Either side of the length that picks the implementation, and a full packet:
// the bytes are libsodium's, so peers agree whatever each one uses.
TEST(XChaChaPolyTest, SealsAndOpensExactlyAsLibsodiumDoes) {
    ASSERT_TRUE(IsEncryptionAvailable());
    for (const std::size_t length : {0u, 1u, 255u, 256u, 257u, 1000u, 1350u}) {
        // At length 0 the vectors may return null from data(), and the tag then covers the
        // associated data alone. It still has to match.
        Inputs in(length);
        std::vector<std::uint8_t> ours(length), theirs(length);
        std::uint8_t ourTag[kXChaChaTagSize], theirTag[kXChaChaTagSize];
        XChaChaPolySeal(ours.data(), ourTag, in.plain.data(), length, in.ad, sizeof in.ad, in.nonce, in.key);
        crypto_aead_xchacha20poly1305_ietf_encrypt_detached(theirs.data(), theirTag, nullptr, in.plain.data(), length,
                                                            in.ad, sizeof in.ad, nullptr, in.nonce, in.key);
        EXPECT_EQ(ours, theirs) << length;
        EXPECT_EQ(std::vector<std::uint8_t>(ourTag, ourTag + 16), std::vector<std::uint8_t>(theirTag, theirTag + 16))
            << length;

        // Filling with 0xEE first means that a call which reports success without writing anything
        // cannot pass. What gets opened is libsodium's ciphertext and tag, not our own.
        std::vector<std::uint8_t> opened(length, 0xEE);
        EXPECT_TRUE(XChaChaPolyOpen(opened.data(), theirs.data(), length, theirTag, in.ad, sizeof in.ad, in.nonce,
                                    in.key))
            << length;
        EXPECT_EQ(opened, in.plain) << length;
    }
}

TEST(XChaChaPolyTest, AnyChangedByteIsRefusedAndWipesThePlaintext) {
    ASSERT_TRUE(IsEncryptionAvailable());
    // One length on each side of 256, so that both implementations have to refuse and wipe.
    for (const std::size_t length : {40u, 1350u}) {
        Inputs in(length);
        std::vector<std::uint8_t> cipher(length);
        std::uint8_t tag[kXChaChaTagSize];
        XChaChaPolySeal(cipher.data(), tag, in.plain.data(), length, in.ad, sizeof in.ad, in.nonce, in.key);
        enum class Change { Cipher, Tag, Ad, Nonce, Key };
        for (const Change change : {Change::Cipher, Change::Tag, Change::Ad, Change::Nonce, Change::Key}) {
            // A fresh copy equal to the sealed inputs, so the one bit flipped below is the only
            // difference and changes do not pile up from case to case.
            Inputs changed(length);
            std::vector<std::uint8_t> c = cipher;
            std::uint8_t t[kXChaChaTagSize];
            std::memcpy(t, tag, sizeof t);
            switch (change) {
                case Change::Cipher: c[length / 2] ^= 1; break;
                // The top bit of the last tag byte catches a comparison that stops early.
                case Change::Tag: t[15] ^= 0x80; break;
                case Change::Ad: changed.ad[3] ^= 1; break;
                // XChaCha derives a subkey from the first 16 nonce bytes. Byte 20 lies in the
                // rest, which goes to the inner cipher.
                case Change::Nonce: changed.nonce[20] ^= 1; break;
                case Change::Key: changed.key[31] ^= 1; break;
            }
            std::vector<std::uint8_t> opened(length, 0xEE);
            EXPECT_FALSE(XChaChaPolyOpen(opened.data(), c.data(), length, t, changed.ad, sizeof changed.ad,
                                         changed.nonce, changed.key))
                << length << " " << static_cast<int>(change);
            // The buffer held 0xEE before the call, so zeros prove that Open cleared it and left
            // no unverified plaintext behind.
            EXPECT_EQ(opened, std::vector<std::uint8_t>(length, 0)) << length << " " << static_cast<int>(change);
        }
    }
}

}  // namespace
}  // namespace zorv::net
