/*
 * Reads the feed's JSON text into a ReleaseInfo and decides which addresses may be used. Parsing
 * checks the form of the version and digest but no address: callers pass those through
 * ValidateUpdateAddress, where an empty result means accepted and any other text is the message
 * for the user.
 */
#include "editor/project/UpdateFeed.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "editor/project/UpdateFeedAddress.h"
#include "editor/project/UpdateVersion.h"

namespace zorv::editor::update {
namespace {

using nlohmann::json;

constexpr const char* kDownloadPage = "https://www.zorvengine.com/download";
// A feed is one flat object of a few members, its notes up to a few megabytes
// (the dialog shows their start); anything larger or nested deeper is not one.
constexpr core::DocumentBounds kFeedBounds{.maxBytes = 4u << 20, .maxDepth = 16, .maxValues = 4096};

// A missing member and one of another type both read as empty, so a feed with a number as its
// "date" still parses and simply has no date.
std::string StringKey(const json& doc, const char* key) {
    const auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// above 0x7F can be.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

bool ParseUpdateFeed(const std::string& text, ReleaseInfo& out, std::string* error) {
    // Text that can't be parsed becomes a null value, which the object check then refuses.
    const json doc = core::ParseJsonDocument(text, kFeedBounds).value_or(json());
    auto fail = [error](const char* message) {
        if (error) *error = message;
        return false;
    };
    if (!doc.is_object()) return fail("The update feed couldn't be read.");
    ReleaseInfo release;
    release.version = StringKey(doc, "version");
    release.date = StringKey(doc, "date");
    release.url = StringKey(doc, "url");
    release.page = StringKey(doc, "page");
    release.notes = StringKey(doc, "notes");
    // Lower case because the digest is later compared as text with the computed one and is part of
    // the signed message.
    release.sha256 = Lower(StringKey(doc, "sha256"));
    release.signature = Lower(StringKey(doc, "signature"));
    // A negative, fractional or quoted size is ignored and stays 0, which the download progress
    // treats as unknown.
    if (const auto size = doc.find("size"); size != doc.end() && size->is_number_unsigned()) release.size = size->get<uint64_t>();
    if (const auto mandatory = doc.find("mandatory"); mandatory != doc.end() && mandatory->is_boolean())
        release.mandatory = mandatory->get<bool>();
    if (!IsValidVersionText(release.version)) return fail("The update feed has no valid version.");
    // An empty digest passes: such a release can be announced, but StartDownload refuses to fetch
    // it.
    if (!release.sha256.empty() && release.sha256.size() != 64) return fail("The update feed's SHA-256 is malformed.");
    if (release.page.empty()) release.page = kDownloadPage;
    out = std::move(release);
    return true;
}

bool IsLoopbackHost(const std::string& host) {
    const std::string lower = Lower(host);
    return lower == "localhost" || lower == "::1" || lower == "[::1]" || lower.starts_with("127.");
}

std::string ValidateUpdateAddress(const std::string& address, bool allowLoopbackHttp) {
    const std::string invalid = "The update address is not a valid URL: " + address;
    const size_t marker = address.find("://");
    if (address.size() < 3 || marker == std::string::npos || marker == 0) return invalid;
    const std::string scheme = Lower(address.substr(0, marker));
    const std::string rest = address.substr(marker + 3);
    std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    // What precedes the last '@' is user information; left in, it would be taken for the host.
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host;
    // An IPv6 literal contains colons itself, so it is cut at its bracket: "[::1]:8080" gives
    // "[::1]".
    if (authority.starts_with("[")) {
        const size_t close = authority.find(']');
        if (close != std::string::npos) host = authority.substr(0, close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    if (host.empty()) return invalid;
    if (scheme == "https") return {};
    if (scheme == "http") {
        if (allowLoopbackHttp && IsLoopbackHost(host)) return {};
        return "Refusing an insecure (http://) update address: " + address + ". Updates are only fetched over HTTPS.";
    }
    return "Unsupported update address (only https:// is allowed): " + address;
}

std::string GetUpdateFeedUrl() {
    const char* configured = std::getenv("ZORVENGINE_UPDATE_FEED");
    // The variable's value is returned unchecked; CheckNow validates it before any request.
    return configured && *configured ? std::string(configured) : MakeUpdateFeedAddress(UpdateChannel::Stable);
}

}  // namespace zorv::editor::update
