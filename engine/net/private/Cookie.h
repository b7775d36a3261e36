#pragma once
// Stateless hello cookies: keyed BLAKE2b over the client's IPv4 address, port
// and the current cookie period under a per-process secret, so a cookie (and a
// handshake carrying it) goes stale after one or two periods.

#include <array>
#include <cstdint>

#include "net/SecureSession.h"

namespace zorv::net {

using Cookie = std::array<std::uint8_t, 16>;

// Seconds one cookie period lasts; a cookie is accepted in its own period and the next.
inline constexpr double kCookiePeriodSeconds = 10.0;

// The period a transport clock reading falls in.
inline std::uint64_t CookiePeriod(double clock) {
    return clock > 0.0 ? static_cast<std::uint64_t>(clock / kCookiePeriodSeconds) : 0;
}

// address: the 4 bytes of the socket address (network order); port in host order.
Cookie MakeCookie(const Key32& secret, std::uint32_t address, std::uint16_t port, std::uint64_t period);
// True when the cookie was made for this address and port in `period` or the one before it.
bool VerifyCookie(const Key32& secret, const std::uint8_t* cookie, std::uint32_t address, std::uint16_t port,
                  std::uint64_t period);

}  // namespace zorv::net
