#pragma once
// http(s) addresses split into their parts, and redirect targets resolved
// against the address that sent them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::platform {

struct HttpUrl {
    bool secure = false;  // https
    std::string host;     // without brackets for IPv6 literals
    std::uint16_t port = 0;
    std::string target;   // path and query; "/" when both are empty
};

// Empty for any scheme but http and https (either case), a missing host, a bad
// port, or control characters and blanks anywhere in the text.
std::optional<HttpUrl> ParseHttpUrl(std::string_view url);
// Location as given: an absolute URL, "//host/...", "/path" or a path relative
// to the current target's folder.
std::optional<HttpUrl> ResolveHttpRedirect(const HttpUrl& from, std::string_view location);
// The address as text again: scheme, host (bracketed when it holds a ':'),
// the port when it is not the scheme's default, and the target.
std::string FormatHttpUrl(const HttpUrl& url);
// `text` with every http(s) address in it cut before its query and fragment,
// which may carry keys: what logs and echoed command lines show.
std::string WithoutUrlQueries(std::string_view text);

}  // namespace zorv::platform
