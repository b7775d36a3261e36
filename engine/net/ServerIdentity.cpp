#include "net/ServerIdentity.h"

#include <cctype>

#include <sodium.h>

namespace zorv::net {

ServerIdentity::~ServerIdentity() {
    sodium_memzero(secretKey.data(), secretKey.size());
    sodium_memzero(seed.data(), seed.size());
}

ServerIdentity ServerIdentity::FromSeed(const Key32& seed) {
    ServerIdentity identity;
    if (!IsEncryptionAvailable()) return identity;
    if (crypto_kx_seed_keypair(identity.publicKey.data(), identity.secretKey.data(), seed.data()) != 0)
        return identity;
    identity.seed = seed;
    identity.valid = true;
    return identity;
}

ServerIdentity ServerIdentity::Generate() {
    if (!IsEncryptionAvailable()) return {};
    Key32 seed;
    randombytes_buf(seed.data(), seed.size());
    ServerIdentity identity = FromSeed(seed);
    sodium_memzero(seed.data(), seed.size());
    return identity;
}

std::string ToHex(const std::uint8_t* bytes, std::size_t size) {
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

std::optional<Key32> ParseKeyHex(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.size() != 64) return std::nullopt;
    Key32 key;
    std::size_t written = 0;
    const char* end = nullptr;
    if (sodium_hex2bin(key.data(), key.size(), text.data(), text.size(), nullptr, &written, &end) != 0 ||
        written != key.size() || end != text.data() + text.size())
        return std::nullopt;
    return key;
}

}  // namespace zorv::net
