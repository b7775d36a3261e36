/*
 * Chooses the proxy for one request from environment variables; nullopt means a direct connection.
 * The bypass list is consulted first, then the variable for the request's scheme, whose
 * credentials are cut out before ParseHttpUrl sees the address. The shorter overload supplies
 * std::getenv as the reader for the longer one.
 */
#include "platform/HttpProxy.h"

#include <cstdlib>

#include "platform/HttpUrl.h"

namespace zorv::platform {
namespace {

// An empty variable counts as unset, so an empty lower-case one falls through to the upper-case
// name.
std::optional<std::string> Either(const EnvironmentReader& env, const char* lower, const char* upper) {
    if (std::optional<std::string> v = env(lower); v && !v->empty()) return v;
    if (std::optional<std::string> v = env(upper); v && !v->empty()) return v;
    return std::nullopt;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Entries are separated by commas. Both "example.com" and ".example.com" match example.com and
// api.example.com, but not myexample.com, because a dot must stand before the suffix.
bool Bypassed(const std::string& host, const std::string& list) {
    const std::string h = Lower(host);
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        // Advanced before the continue below, or an empty entry would loop forever.
        start = end + 1;
        while (!entry.empty() && entry.front() == ' ') entry.erase(entry.begin());
        while (!entry.empty() && entry.back() == ' ') entry.pop_back();
        if (entry.empty()) continue;
        if (entry == "*") return true;
        entry = Lower(entry);
        if (entry.front() == '.') entry.erase(entry.begin());
        if (h == entry) return true;
        if (h.size() > entry.size() && h.ends_with(entry) && h[h.size() - entry.size() - 1] == '.') return true;
    }
    return false;
}

}  // namespace

std::optional<HttpProxy> ProxyForRequest(bool secure, const std::string& host, const EnvironmentReader& env) {
    if (std::optional<std::string> none = Either(env, "no_proxy", "NO_PROXY"); none && Bypassed(host, *none))
        return std::nullopt;
    std::optional<std::string> value =
        secure ? Either(env, "https_proxy", "HTTPS_PROXY") : Either(env, "http_proxy", "HTTP_PROXY");
    if (!value) return std::nullopt;
    std::string text = *value;
    if (text.find("://") == std::string::npos) text = "http://" + text;
    HttpProxy proxy;
    // Credentials are the one place an address may carry "user:password@".
    const std::size_t schemeEnd = text.find("://") + 3;
    const std::size_t at = text.find('@', schemeEnd);
    const std::size_t slash = text.find('/', schemeEnd);
    // An "@" after the first slash belongs to the path and is not a credentials mark.
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
        const std::string credentials = text.substr(schemeEnd, at - schemeEnd);
        const std::size_t colon = credentials.find(':');
        // Split at the first colon, so a password may contain more of them; without a colon the
        // whole text is the user.
        proxy.user = credentials.substr(0, colon);
        if (colon != std::string::npos) proxy.password = credentials.substr(colon + 1);
        text.erase(schemeEnd, at - schemeEnd + 1);
    }
    std::optional<HttpUrl> url = ParseHttpUrl(text);
    if (!url || url->secure) return std::nullopt;  // a TLS connection to the proxy itself is not supported
    proxy.host = url->host;
    proxy.port = url->port;
    return proxy;
}

std::optional<HttpProxy> ProxyForRequest(bool secure, const std::string& host) {
    return ProxyForRequest(secure, host, [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    });
}

}  // namespace zorv::platform
