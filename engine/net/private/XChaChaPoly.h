#pragma once
// XChaCha20-Poly1305 (IETF variant, detached 16-byte tag) exactly as libsodium
// defines it, sealed and opened by whichever library is faster for the length.

#include <cstddef>
#include <cstdint>

namespace zorv::net {

constexpr std::size_t kXChaChaNonceSize = 24;
constexpr std::size_t kXChaChaTagSize = 16;

void XChaChaPolySeal(std::uint8_t* cipher, std::uint8_t* tag, const std::uint8_t* plain, std::size_t length,
                     const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce, const std::uint8_t* key);
// False when the tag does not authenticate; `plain` is then wiped.
bool XChaChaPolyOpen(std::uint8_t* plain, const std::uint8_t* cipher, std::size_t length, const std::uint8_t* tag,
                     const std::uint8_t* ad, std::size_t adLength, const std::uint8_t* nonce, const std::uint8_t* key);

}  // namespace zorv::net
