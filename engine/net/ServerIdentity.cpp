/*
 * Builds the server's key pair from a seed and converts keys to and from hex. A new identity draws
 * a random seed and takes the same path as a stored one, so its seed is enough to rebuild it.
 * Failure is reported through the valid flag.
 */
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

std::string BytesToHex(const std::uint8_t* bytes, std::size_t count) {
    // sodium_bin2hex also writes a terminator: 32 bytes need 65 characters, cut back to 64
    // afterwards.
    std::string text(count * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, count);
    text.pop_back();
    return text;
}

bool HexToBytes(std::string_view text, std::uint8_t* out, std::size_t count) {
    if (text.size() != count * 2) return false;
    // Checked before converting, so text of the wrong length or with a stray character leaves out
    // untouched.
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    std::size_t written = 0;
    return sodium_hex2bin(out, count, text.data(), text.size(), nullptr, &written, nullptr) == 0 && written == count;
}

}  // namespace zorv::net
