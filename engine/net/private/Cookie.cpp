/*
 * Makes a cookie by hashing address, port and period under the secret, and verifies one by making
 * it again and comparing, so nothing is stored per client.
 */
#include "net/private/Cookie.h"

#include <sodium.h>

namespace zorv::net {

namespace {
// Keeps these hashes apart from other BLAKE2b uses of the same key; the bytes not listed are zero.
constexpr unsigned char kCookiePersonal[crypto_generichash_blake2b_PERSONALBYTES] = {'Z', 'o', 'r', 'v', 'C',
                                                                                      'o', 'o', 'k'};

bool Matches(const Key32& secret, const std::uint8_t* cookie, std::uint32_t address, std::uint16_t port,
             std::uint64_t period) {
    const Cookie expected = MakeCookie(secret, address, port, period);
    // Takes the same time wherever the bytes differ. `cookie` must point to 16 readable bytes.
    return sodium_memcmp(expected.data(), cookie, expected.size()) == 0;
}
}  // namespace

Cookie MakeCookie(const Key32& secret, std::uint32_t address, std::uint16_t port, std::uint64_t period) {
    // Four address bytes as they lie in memory, two of port and eight of period, both low byte
    // first.
    std::uint8_t input[14];
    const auto* addressBytes = reinterpret_cast<const std::uint8_t*>(&address);
    for (int i = 0; i < 4; ++i) input[i] = addressBytes[i];
    input[4] = static_cast<std::uint8_t>(port);
    input[5] = static_cast<std::uint8_t>(port >> 8);
    for (int i = 0; i < 8; ++i) input[6 + i] = static_cast<std::uint8_t>(period >> (8 * i));
    Cookie cookie{};
    crypto_generichash_blake2b_salt_personal(cookie.data(), cookie.size(), input, sizeof input, secret.data(),
                                             secret.size(), nullptr, kCookiePersonal);
    return cookie;
}

bool VerifyCookie(const Key32& secret, const std::uint8_t* cookie, std::uint32_t address, std::uint16_t port,
                  std::uint64_t period) {
    // In period 7, cookies from 7 and 6 pass. Period 0 has no predecessor, and subtracting would
    // wrap around.
    return Matches(secret, cookie, address, port, period) ||
           (period > 0 && Matches(secret, cookie, address, port, period - 1));
}

}  // namespace zorv::net
