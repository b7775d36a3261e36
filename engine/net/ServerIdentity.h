#pragma once
// The server's long-term X25519 key pair, derived from a 32-byte seed (the only
// value ever stored), and the hex texts keys are shown and typed as.

#include <optional>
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

// Lower-case hex of the bytes.
std::string ToHex(const std::uint8_t* bytes, std::size_t size);
inline std::string KeyToHex(const Key32& key) { return ToHex(key.data(), key.size()); }
// Exactly 64 hex digits of either case, surrounding blanks ignored; nothing else.
std::optional<Key32> ParseKeyHex(std::string_view text);

}  // namespace zorv::net
