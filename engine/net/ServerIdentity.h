#pragma once
// The server's long-term X25519 key pair, derived from a 32-byte seed (the only
// value ever stored), and the hex texts keys are shown and typed as.

#include <string>
#include <string_view>

#include "net/SecureSession.h"

namespace zorv::net {

struct ServerIdentity {
    Key32 publicKey{};
    Key32 secretKey{};
    Key32 seed{};
    bool valid = false;

    ServerIdentity() = default;
    ServerIdentity(const ServerIdentity&) = default;
    ServerIdentity& operator=(const ServerIdentity&) = default;
    ~ServerIdentity();

    static ServerIdentity FromSeed(const Key32& seed);
    static ServerIdentity Generate();
};

// Lower-case hex, two digits per byte.
std::string BytesToHex(const std::uint8_t* bytes, std::size_t count);
inline std::string KeyToHex(const Key32& key) { return BytesToHex(key.data(), key.size()); }
// True only for exactly 2 x count hex digits of either case; nothing is ignored.
bool HexToBytes(std::string_view text, std::uint8_t* out, std::size_t count);

}  // namespace zorv::net
