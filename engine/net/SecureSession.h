#pragma once
// One peer's session: per-direction keys from the one-way handshake, sealed
// data datagrams and a 64-counter replay window. Zero until a handshake
// succeeds; replaced whole by every new handshake. Keys are wiped on destruction.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorv::net {

using Key32 = std::array<std::uint8_t, 32>;

struct ServerIdentity;

struct SecureSession {
    Key32 rxKey{};
    Key32 txKey{};
    bool established = false;
    std::uint64_t nextSendCounter = 0;
    std::uint64_t highestReceived = 0;
    std::uint64_t receivedMask = 0;
    bool windowValid = false;

    SecureSession() = default;
    SecureSession(const SecureSession&) = default;
    SecureSession& operator=(const SecureSession&) = default;
    ~SecureSession();

    // Counter (8 bytes, little-endian) + 36-byte header + ciphertext; empty
    // when the session is not established.
    std::vector<std::uint8_t> Seal(const std::uint8_t* plaintext, std::size_t length);
    // Seal into `out` (room for length + 44 bytes); the bytes written, 0 when
    // the session is not established.
    std::size_t SealInto(const std::uint8_t* plaintext, std::size_t length, std::uint8_t* out);
    // Checks the replay window, authenticates, then moves the window.
    bool Open(const std::uint8_t* payload, std::size_t length, std::vector<std::uint8_t>& plaintext);
    void MarkReceived(std::uint64_t counter);
};

// Initialises the crypto library once; false when it cannot be used.
bool IsEncryptionAvailable();

// Client half of the one-way handshake against the server's static key; fills
// the 48-byte packet (ephemeral public key + tag).
bool ClientHandshake(SecureSession& session, const std::uint8_t* serverPublicKey, std::uint8_t* packetOut);
// Server half: checks the packet's tag with the identity's key pair.
bool ServerHandshake(SecureSession& session, const ServerIdentity& identity, const std::uint8_t* packet);

}  // namespace zorv::net
