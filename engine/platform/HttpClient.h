#pragma once
// A small synchronous HTTP(S) client: one GET per call, into memory or into a
// file with progress and cancellation. Certificates and host names are always
// verified; redirects are followed by hand and never from https to http.
// Failures come back as one short sentence in HttpResult; nothing is logged.

#include <cstdint>
#include <functional>
#include <string>

namespace zorv::platform {

struct HttpRequestOptions {
    std::string userAgent = "ZorvEngine";
    std::int32_t timeoutMs = 30000;  // connect, send and receive
    bool noCache = false;            // "Cache-Control: no-cache" and "Pragma: no-cache"
    // Refuse plain http, also as a redirect target: for anything that is run
    // once downloaded. Transport security is not enough on its own: an
    // installer must also pass a signature check against a key the program
    // ships with before it is started, since a digest from the same feed
    // proves nothing if the feed's server is the one compromised.
    bool requireHttps = false;
    // PEM file of extra trusted certificates; empty uses the system's store.
    std::string caCertificatesPath;
    // Redirects followed before giving up.
    int maxRedirects = 10;
    // Asked about every redirect target before it is contacted: a non-empty
    // answer refuses the hop and becomes the request's error.
    std::function<std::string(const std::string& address)> checkRedirect;
    // Downloads: bodies larger than this fail (0: no limit beyond the disk).
    std::uint64_t maxBodyBytes = 0;
};

struct HttpResult {
    bool ok = false;
    std::uint32_t status = 0;  // 0 when no answer was received
    std::string body;          // HttpGet only
    std::string error;         // empty on success
};

// (received, total) with total 0 when the answer has no Content-Length;
// false cancels.
using HttpProgressCallback = std::function<bool(std::uint64_t, std::uint64_t)>;

inline constexpr std::uint64_t kHttpMaxBodyBytes = 16u * 1024u * 1024u;

// The body in memory, at most kHttpMaxBodyBytes.
HttpResult HttpGet(const std::string& url, const HttpRequestOptions& options = {});
// The body into `path` (created or truncated). A failed or cancelled download
// leaves no file, unless the file could not be created in the first place.
HttpResult HttpDownloadToFile(const std::string& url, const std::string& path, const HttpProgressCallback& progress,
                              const HttpRequestOptions& options = {});

// The body written through `fd` (a new, empty file the caller created and
// keeps). On failure the caller decides what becomes of the file; the
// descriptor is never closed here.
HttpResult HttpDownloadToDescriptor(const std::string& url, int fd, const HttpProgressCallback& progress,
                                    const HttpRequestOptions& options = {});

}  // namespace zorv::platform
