#pragma once
// The proxy a request should use, from the usual environment variables:
// https_proxy / HTTPS_PROXY for https, http_proxy / HTTP_PROXY for http, and
// no_proxy / NO_PROXY (comma list of hosts or domain suffixes, "*" for all).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zorv::platform {

struct HttpProxy {
    std::string host;
    std::uint16_t port = 0;
    std::string user;
    std::string password;
};

using EnvironmentReader = std::function<std::optional<std::string>(const char*)>;

// Nothing when no variable applies or its value is not an http:// proxy address.
std::optional<HttpProxy> ProxyForRequest(bool secure, const std::string& host, const EnvironmentReader& env);
// The same from the process environment.
std::optional<HttpProxy> ProxyForRequest(bool secure, const std::string& host);

}  // namespace zorv::platform
