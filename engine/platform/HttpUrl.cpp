/*
 * Splits http and https addresses into a scheme flag, host, port and target, and joins them back
 * into text. ParseHttpUrl is the one place that checks an address; ResolveHttpRedirect hands it
 * absolute and "//host" locations, and builds the rest on a copy of the sending address.
 * WithoutUrlQueries works apart from them, scanning free text for addresses without parsing them.
 * No state is kept between calls.
 */
#include "platform/HttpUrl.h"

#include <cctype>
#include <charconv>

namespace zorv::platform {
namespace {

// Folds only A to Z, so the result does not depend on the process locale.
bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IStartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && IEquals(text.substr(0, prefix.size()), prefix);
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }

}  // namespace

std::optional<HttpUrl> ParseHttpUrl(std::string_view url) {
    // Read as unsigned char, bytes from 0x80 up stay large and pass; as signed values they would
    // count as blanks.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return std::nullopt;
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    HttpUrl out;
    const std::string_view scheme = url.substr(0, schemeEnd);
    if (IEquals(scheme, "https")) out.secure = true;
    else if (!IEquals(scheme, "http")) return std::nullopt;
    std::string_view rest = url.substr(schemeEnd + 3);
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) return std::nullopt;  // no credentials in addresses
    std::string_view portText;
    // A bracketed host has colons of its own, so the port is looked for after the ']':
    // "[::1]:8080" gives host "::1" and port text "8080".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        out.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            portText = after.substr(1);
            if (portText.empty()) return std::nullopt;
        }
    } else {
        const std::size_t colon = authority.find(':');
        out.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) return std::nullopt;
        }
    }
    if (out.host.empty()) return std::nullopt;
    out.port = out.secure ? 443 : 80;
    if (!portText.empty()) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        // Overflow shows in ec, and stopping early shows trailing text: "80x" reads 80 but ends
        // before the x and is refused, as are 0 and 65536.
        if (ec != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535)
            return std::nullopt;
        out.port = static_cast<std::uint16_t>(value);
    }
    if (const std::size_t hash = tail.find('#'); hash != std::string_view::npos) tail = tail.substr(0, hash);
    out.target = tail.empty() ? "/" : std::string(tail);
    if (out.target.front() == '?') out.target.insert(out.target.begin(), '/');
    return out;
}

std::optional<HttpUrl> ResolveHttpRedirect(const HttpUrl& from, std::string_view location) {
    if (location.find("://") != std::string_view::npos) return ParseHttpUrl(location);
    for (unsigned char c : location)
        if (c <= 0x20 || c == 0x7f) return std::nullopt;
    // Only the scheme is missing here, so it is taken from the sender; host and port come from the
    // location.
    if (location.starts_with("//")) return ParseHttpUrl(std::string(from.secure ? "https:" : "http:") + std::string(location));
    HttpUrl out = from;
    if (location.empty()) return out;
    if (location.front() == '/') {
        out.target = std::string(location);
    } else {
        // The query goes first, since a '/' inside it would be taken for the folder's end:
        // "/a/b?x=/y" with "c" gives "/a/c".
        std::string base = from.target.substr(0, from.target.find('?'));
        base.erase(base.rfind('/') + 1);
        out.target = base + std::string(location);
    }
    if (const std::size_t hash = out.target.find('#'); hash != std::string::npos) out.target.erase(hash);
    return out;
}

std::string WithoutUrlQueries(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        const char before = at == 0 ? ' ' : text[at - 1];
        const bool wordStart = !std::isalnum(static_cast<unsigned char>(before));
        if (!wordStart || !(IStartsWith(rest, "http://") || IStartsWith(rest, "https://"))) {
            out += text[at++];
            continue;
        }
        // A quoted address ends at its closing quote.
        const char quote = before == '\'' || before == '"' ? before : '\0';
        std::size_t end = 0;
        while (end < rest.size() && !IsBlank(rest[end]) && rest[end] != quote) ++end;
        const std::string_view address = rest.substr(0, end);
        out += address.substr(0, address.find_first_of("?#"));
        at += end;
    }
    return out;
}

std::string FormatHttpUrl(const HttpUrl& url) {
    std::string text = url.secure ? "https://" : "http://";
    text += url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    if (url.port != (url.secure ? 443 : 80)) text += ":" + std::to_string(url.port);
    text += url.target.empty() ? std::string("/") : url.target;
    return text;
}

}  // namespace zorv::platform
