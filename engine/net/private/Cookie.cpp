#include "net/private/Cookie.h"

#include <sodium.h>

namespace zorv::net {

namespace {
constexpr unsigned char kCookiePersonal[crypto_generichash_blake2b_PERSONALBYTES] = {'Z', 'o', 'r', 'v', 'C',
                                                                                      'o', 'o', 'k'};
}

Cookie MakeCookie(const Key32& secret, std::uint32_t address, std::uint16_t port) {
    std::uint8_t input[6];
    const auto* addressBytes = reinterpret_cast<const std::uint8_t*>(&address);
    for (int i = 0; i < 4; ++i) input[i] = addressBytes[i];
    input[4] = static_cast<std::uint8_t>(port);
    input[5] = static_cast<std::uint8_t>(port >> 8);
    Cookie cookie{};
    crypto_generichash_blake2b_salt_personal(cookie.data(), cookie.size(), input, sizeof input, secret.data(),
                                             secret.size(), nullptr, kCookiePersonal);
    return cookie;
}

bool VerifyCookie(const Key32& secret, const std::uint8_t* cookie, std::uint32_t address, std::uint16_t port) {
    const Cookie expected = MakeCookie(secret, address, port);
    return sodium_memcmp(expected.data(), cookie, expected.size()) == 0;
}

}  // namespace zorv::net
