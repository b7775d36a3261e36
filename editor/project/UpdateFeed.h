#pragma once
// The update feed: a JSON object describing the newest release, and the rule
// for the addresses the update service may fetch from.

#include <cstdint>
#include <string>

namespace zorv::editor::update {

struct ReleaseInfo {
    std::string version;
    std::string date;
    std::string url;   // the installer; empty when there is none
    std::string page;  // where it is downloaded by hand; never empty once parsed
    std::string notes;
    uint64_t size = 0;
    std::string sha256;  // 64 lower-case characters, or empty
    bool mandatory = false;
    // Ed25519 signature (128 lower-case hexadecimal digits) of the version and
    // the installer's SHA-256 under the program's signing key; empty when unsigned.
    std::string signature;
};

// False, with `out` unchanged and the reason in `error`, when the text is not
// a feed object, its version breaks the version form or its SHA-256 is malformed.
bool ParseUpdateFeed(const std::string& text, ReleaseInfo& out, std::string* error = nullptr);

// Empty when the update service may use the address: https, or http to a
// loopback host when allowed; otherwise the reason, naming the address.
std::string ValidateUpdateAddress(const std::string& address, bool allowLoopbackHttp);
bool IsLoopbackHost(const std::string& host);

// ZORVENGINE_UPDATE_FEED when set and not empty, else the stable channel's feed.
std::string GetUpdateFeedUrl();

}  // namespace zorv::editor::update
