/*
 * Splits an http or https address by plain text search and tells by name or number whether a host
 * is this machine. Neither function resolves names or touches the network.
 */
#include "diagnostics/HttpEndpoint.h"

#include <arpa/inet.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace zorv::core {

HttpEndpoint ParseHttpEndpoint(std::string_view address) {
    // Stays invalid, with its other fields at their defaults, on every early return; they are
    // filled only after the last check.
    HttpEndpoint out;
    const std::size_t sep = address.find("://");
    if (address.size() <= 2 || sep == std::string_view::npos) return out;
    const std::string_view scheme = address.substr(0, sep);
    if (scheme != "http" && scheme != "https") return out;
    const std::size_t authorityStart = sep + 3;
    const std::size_t slash = address.find('/', authorityStart);
    const std::string_view authority =
        address.substr(authorityStart, slash == std::string_view::npos ? std::string_view::npos : slash - authorityStart);
    if (authority.empty() || authority.front() == '[') return out;
    std::string_view host = authority;
    std::uint16_t port = scheme == "https" ? 443 : 80;
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        // strtol needs a terminated string, which a view does not promise.
        const std::string portText(authority.substr(colon + 1));
        errno = 0;
        char* end = nullptr;
        const long value = std::strtol(portText.c_str(), &end, 10);
        if (end == portText.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX || value < 1 ||
            value > 65535)
            return out;
        port = static_cast<std::uint16_t>(value);
    }
    if (host.empty()) return out;
    out.scheme = std::string(scheme);
    out.host = std::string(host);
    out.port = port;
    out.path = slash == std::string_view::npos ? "/" : std::string(address.substr(slash));
    out.valid = true;
    return out;
}

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost") return true;
    in_addr v4{};
    const std::string text(host);
    return inet_pton(AF_INET, text.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace zorv::core
