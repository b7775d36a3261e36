#pragma once
// Stateless hello cookies: keyed BLAKE2b over the client's IPv4 address and
// port under a per-process secret.

#include <array>
#include <cstdint>

#include "net/SecureSession.h"

namespace zorv::net {

using Cookie = std::array<std::uint8_t, 16>;

// address: the 4 bytes of the socket address (network order); port in host order.
Cookie MakeCookie(const Key32& secret, std::uint32_t address, std::uint16_t port);
bool VerifyCookie(const Key32& secret, const std::uint8_t* cookie, std::uint32_t address, std::uint16_t port);

}  // namespace zorv::net
