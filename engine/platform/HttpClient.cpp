/*
 * Runs one GET at a time and turns each outcome into a status plus one short sentence. The public
 * calls differ in where the body goes: HttpGet appends it to a string, while both downloads go
 * through Download, which writes to a DownloadTarget. Each hands a Sink to Transfer, which owns
 * the redirect loop and calls onHeaders for a 2xx answer, then onData for its body. A sink that
 * stops the transfer leaves its sentence in stopReason first, because Transfer takes the cause
 * from there. Transfer sets ok last, and the callers may still take it back after their own
 * checks.
 */
#include "platform/HttpClient.h"

#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/FileSystem.h"
#include "platform/HttpProxy.h"
#include "platform/HttpUrl.h"
#include "platform/HttpWire.h"

namespace zorv::platform {
namespace {

// Upper bound on HttpRequestOptions::maxRedirects: an option can lower the limit but not raise it.
constexpr int kMaxRedirects = 10;
// Counted in bytes; one less than StepCode's buffer, whose last byte holds the terminator.
constexpr std::size_t kMaxMessage = 159;

// Step names that begin the error sentences. Download recognises a broken-off body by the
// kReceiving prefix, so errors from that step must keep starting with it.
constexpr const char* kReadingAddress = "Reading the address";
constexpr const char* kStartingSession = "Starting the HTTP session";
constexpr const char* kConnecting = "Connecting";
constexpr const char* kContacting = "Contacting the server";
constexpr const char* kReceiving = "Receiving data";

std::string Cut(std::string text) {
    if (text.size() > kMaxMessage) text.resize(kMaxMessage);
    return text;
}

std::string StepReason(const char* step, const char* reason) { return Cut(std::string(step) + ": " + reason); }

std::string StepCode(const char* step, int code) {
    char text[160];
    std::snprintf(text, sizeof(text), "%s failed (error %d)", step, code);
    return text;
}

// What one request hands back to its caller while it runs.
struct Sink {
    // Headers arrived: status and Content-Length (0 when none). False stops.
    std::function<bool(std::uint32_t, std::uint64_t)> onHeaders;
    // A chunk of a 2xx body. False stops.
    std::function<bool(const char*, std::size_t)> onData;
    // Set by the sink when it stops the transfer on purpose.
    std::string stopReason;
};

// A second lookup, made after a connection failure, to tell an unknown name from a server that
// does not respond. The addresses found are dropped; only success counts. It blocks for as long as
// the resolver takes.
bool NameResolves(const std::string& host) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (found) ::freeaddrinfo(found);
    return rc == 0;
}

// headersSeen picks the step that is blamed: before the headers it is contacting the server, after
// them receiving data. timedOut is the caller's judgement from the clock, needed because
// Connection, Read and Write do not tell a time-out from a reset.
std::string DescribeFailure(HttpWireError error, bool headersSeen, bool timedOut, const std::string& host) {
    using E = HttpWireError;
    switch (error) {
        case E::Connection:
            if (!NameResolves(host)) return StepReason(kConnecting, "the server name could not be resolved");
            return StepReason(kConnecting, timedOut ? "the server did not answer in time" : "could not connect to the server");
        case E::ConnectionTimeout: return StepReason(kConnecting, "the server did not answer in time");
        case E::Read:
        case E::Write:
            if (timedOut) return StepReason(headersSeen ? kReceiving : kContacting, "the server did not answer in time");
            return StepReason(headersSeen ? kReceiving : kContacting, "the connection was reset");
        case E::SSLConnection:
        case E::SSLServerVerification:
            return StepReason(kContacting, "the server's certificate could not be verified");
        case E::SSLLoadingCerts: return StepCode(kStartingSession, static_cast<int>(error));
        default: return StepCode(headersSeen ? kReceiving : kContacting, static_cast<int>(error));
    }
}

bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// Runs the GET, following redirects; fills status and error of `result`.
void Transfer(const std::string& address, const HttpRequestOptions& options, Sink& sink, HttpResult& result) {
    std::optional<HttpUrl> url = ParseHttpUrl(address);
    if (!url) {
        result.error = StepReason(kReadingAddress, "the address is not a valid http(s) URL");
        return;
    }
    // Covers the first address only; the targets of redirects are held to the same rule inside the
    // loop.
    if (options.requireHttps && !url->secure) {
        result.error = StepReason(kReadingAddress, "this download must use a secure (https) address");
        return;
    }
    const std::int32_t timeoutMs = options.timeoutMs > 0 ? options.timeoutMs : 30000;

    // hop is the number of redirects followed so far. The loop has no end condition: a pass either
    // returns or moves url to the next target and continues.
    for (int hop = 0;; ++hop) {
        HttpWireRequest request;
        request.method = "GET";
        request.secure = url->secure;
        request.host = url->host;
        request.port = url->port;
        request.target = url->target;
        request.caCertificatesPath = options.caCertificatesPath;
        request.connectTimeoutMs = static_cast<std::uint32_t>(timeoutMs);
        request.readTimeoutMs = static_cast<std::uint32_t>(timeoutMs);
        request.writeTimeoutMs = static_cast<std::uint32_t>(timeoutMs);
        // Redirects must come back to this loop, or the checks on the next address further down
        // would be skipped.
        request.followLocation = false;
        request.keepAlive = false;
        request.decompress = false;
        // Asked again on each hop, since a redirect can change both the scheme and the host that
        // decide the proxy.
        if (std::optional<HttpProxy> proxy = ProxyForRequest(url->secure, url->host)) {
            request.proxyHost = proxy->host;
            request.proxyPort = proxy->port;
            request.proxyUser = proxy->user;
            request.proxyPassword = proxy->password;
        }

        // Identity encoding keeps the body byte for byte and Content-Length meaningful.
        request.headers = {{"User-Agent", options.userAgent}, {"Accept-Encoding", "identity"}};
        if (options.noCache) {
            request.headers.emplace_back("Cache-Control", "no-cache");
            request.headers.emplace_back("Pragma", "no-cache");
        }

        // Fresh for each hop, so that nothing from a redirect answer leaks into the judgement of
        // the next one.
        bool headersSeen = false;
        bool passBody = false;
        std::string location;
        int status = 0;
        // Returning false ends the exchange before the body. Redirects and error answers stop
        // here, so a sink never hears of them and a download target is not opened for them.
        request.onResponse = [&](int answered, const HttpWireHeaders& answerHeaders) {
            headersSeen = true;
            status = answered;
            if (IsRedirect(status)) {
                location = HttpWireHeaderValue(answerHeaders, "Location");
                return false;
            }
            if (status < 200 || status > 299) return false;
            std::uint64_t total = 0;
            if (HttpWireHasHeader(answerHeaders, "Content-Length")) {
                const std::string text = HttpWireHeaderValue(answerHeaders, "Content-Length");
                // Text without a leading number gives 0, which the sinks treat like a missing
                // header: length unknown.
                total = std::strtoull(text.c_str(), nullptr, 10);
            }
            passBody = true;
            return sink.onHeaders(static_cast<std::uint32_t>(status), total);
        };
        request.onData = [&](const char* data, std::size_t length) { return !passBody || sink.onData(data, length); };
        const auto started = std::chrono::steady_clock::now();
        const HttpWireResponse res = HttpWireExchange(request);
        const auto elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();

        // Set-up failures come first, because no request went out and there is no status to
        // interpret.
        if (res.error == HttpWireError::TlsClientInvalid) {
            result.error = StepCode(kStartingSession, 0);
            return;
        }
        if (res.error == HttpWireError::LibraryUnavailable) {
            result.error = StepReason(kStartingSession, res.message.c_str());
            return;
        }
        if (status == 0 && res.Answered()) status = res.status;  // answers without a body skip the handler
        if (status != 0) result.status = static_cast<std::uint32_t>(status);
        // Tested before res.Answered(): the handler itself cut this exchange short, and that must
        // not be reported as a connection failure.
        if (IsRedirect(status)) {
            result.status = 0;  // no final answer was received
            std::optional<HttpUrl> next = ResolveHttpRedirect(*url, location);
            if (!next) {
                result.error = StepReason(kContacting, "the server redirected to an invalid address");
                return;
            }
            // The caller's check runs before the built-in ones, so its sentence wins when several
            // would refuse the hop. The address it gets is already resolved against the current
            // one.
            if (options.checkRedirect) {
                if (std::string refused = options.checkRedirect(FormatHttpUrl(*next)); !refused.empty()) {
                    result.error = Cut(std::move(refused));
                    return;
                }
            }
            // A chain that has reached https cannot drop back to http. Going from http to http or
            // up to https is allowed unless requireHttps is set.
            if ((url->secure || options.requireHttps) && !next->secure) {
                result.error = StepReason(kContacting, "the server redirected to an unsafe address");
                return;
            }
            // With a limit of 10, the tenth redirect arrives at hop 9 and is followed (10 > 10 is
            // false); the eleventh arrives at hop 10 and is refused. A limit of 0 refuses the
            // first redirect.
            if (hop + 1 > std::min(options.maxRedirects, kMaxRedirects)) {
                result.error = StepReason(kContacting, "the server redirected too many times");
                return;
            }
            url = std::move(next);
            continue;
        }
        if (headersSeen && (status < 200 || status > 299)) {
            char text[64];
            std::snprintf(text, sizeof(text), "The server answered HTTP %d", status);
            result.error = text;
            return;
        }
        // A deliberate stop also ends the exchange early, so the sink's reason has to be read
        // before the library's error is described.
        if (!sink.stopReason.empty()) {
            result.error = sink.stopReason;
            return;
        }
        // The comparison allows 50 ms of slack: with a time-out of 30000 ms, a failure after 29950
        // ms or more counts as timed out.
        if (!res.Answered()) {
            // The library reports a time-out as a plain read or connect failure.
            const bool timedOut = elapsedMs + 50 >= timeoutMs;
            result.error = DescribeFailure(res.error, headersSeen, timedOut, url->host);
            return;
        }
        result.ok = true;
        return;
    }
}

}  // namespace

HttpResult HttpGet(const std::string& url, const HttpRequestOptions& options) {
    HttpResult result;
    Sink sink;
    sink.onHeaders = [](std::uint32_t, std::uint64_t) { return true; };
    sink.onData = [&](const char* data, std::size_t length) {
        // Checked before appending, so the body never grows past the limit; one of exactly
        // kHttpMaxBodyBytes still passes.
        if (result.body.size() + length > kHttpMaxBodyBytes) {
            sink.stopReason = "The server's answer is too large";
            return false;
        }
        result.body.append(data, length);
        return true;
    };
    Transfer(url, options, sink, result);
    if (!result.error.empty()) result.ok = false;
    return result;
}

namespace {

constexpr const char* kTooLarge = "The download is larger than allowed";

// Write-side of a download: opens its target when the answer's headers came
// and takes the body in blocks; false (and stopReason) stops the transfer.
struct DownloadTarget {
    // Called at most once per download, after a 2xx answer has passed the size check. An existing
    // file is therefore not truncated by an error answer or an announced size that is too large.
    std::function<bool()> open;
    // Called only after open returned true. It must take the whole block or return false.
    std::function<bool(const char*, std::size_t)> write;
};

// opened records that the target was touched, which tells HttpDownloadToFile whether there is a
// file of its own to remove.
struct DownloadOutcome {
    HttpResult result;
    std::uint64_t received = 0;
    std::uint64_t total = 0;
    bool opened = false;
};

DownloadOutcome Download(const std::string& url, DownloadTarget& target, const HttpProgressCallback& progress,
                         const HttpRequestOptions& options) {
    DownloadOutcome out;
    Sink sink;
    sink.onHeaders = [&](std::uint32_t, std::uint64_t length) {
        out.total = length;
        // Refuses by the announced length, before the target is opened and any of the body is
        // written.
        if (options.maxBodyBytes != 0 && length > options.maxBodyBytes) {
            sink.stopReason = kTooLarge;
            return false;
        }
        if (!target.open()) {
            sink.stopReason = "Could not create the file";
            return false;
        }
        out.opened = true;
        // Reports 0 bytes once, so a caller can show the total or cancel before data arrives.
        // opened is already set, so a cancel here still gets the new file removed.
        if (progress && !progress(0, out.total)) {
            sink.stopReason = "Cancelled";
            return false;
        }
        return true;
    };
    sink.onData = [&](const char* data, std::size_t length) {
        // Needed besides the header check, since the length may be unknown. With a limit of 100
        // and 80 received, a block of 30 is refused before it is written.
        if (options.maxBodyBytes != 0 && out.received + length > options.maxBodyBytes) {
            sink.stopReason = kTooLarge;
            return false;
        }
        if (!target.write(data, length)) {
            sink.stopReason = "Could not write the file (is the disk full?)";
            return false;
        }
        // Counted after the write, so progress reports only bytes the target has accepted.
        out.received += length;
        if (progress && !progress(out.received, out.total)) {
            sink.stopReason = "Cancelled";
            return false;
        }
        return true;
    };
    Transfer(url, options, sink, out.result);
    if (!out.result.error.empty()) out.result.ok = false;
    // A total of 0 means the length is unknown, so there is nothing to compare with.
    if (out.result.ok && out.total != 0 && out.received != out.total) {
        out.result.ok = false;
        out.result.error = "The download ended early";
    }
    // A short body under a Content-Length shows up as a read failure of the library.
    if (!out.result.ok && out.opened && out.total != 0 && out.received < out.total &&
        out.result.error.starts_with(kReceiving) && out.result.error.ends_with("reset"))
        out.result.error = "The download ended early";
    return out;
}

}  // namespace

HttpResult HttpDownloadToFile(const std::string& url, const std::string& path, const HttpProgressCallback& progress,
                              const HttpRequestOptions& options) {
    std::FILE* file = nullptr;
    std::string createError;
    DownloadTarget target;
    target.open = [&] {
        file = std::fopen(path.c_str(), "wb");
        return file != nullptr;
    };
    target.write = [&](const char* data, std::size_t length) { return std::fwrite(data, 1, length, file) == length; };
    DownloadOutcome out = Download(url, target, progress, options);
    HttpResult& result = out.result;
    // Matches the sentence set in Download word for word and adds the path; both texts have to
    // change together. Cut bounds it, as a path can be long.
    if (!out.opened && result.error == "Could not create the file") result.error = Cut("Could not create " + path);
    bool closedCleanly = true;
    // fclose flushes what stdio still buffers, so a full disk may show up only here. It also has
    // to come before the removal below.
    if (file) closedCleanly = std::fclose(file) == 0;
    if (result.ok && !closedCleanly) {
        result.ok = false;
        result.error = "Could not write the file";
    }
    // Only a plain file is removed: a device or pipe given as the target stays.
    if (!result.ok && out.opened && IsRegularFile(path)) std::remove(path.c_str());
    return result;
}

HttpResult HttpDownloadToDescriptor(const std::string& url, int fd, const HttpProgressCallback& progress,
                                    const HttpRequestOptions& options) {
    DownloadTarget target;
    // The caller has already opened the descriptor, so only a negative one is refused.
    target.open = [fd] { return fd >= 0; };
    target.write = [fd](const char* data, std::size_t length) {
        while (length > 0) {
            // write may take only part of a block: if 5000 of 8192 bytes are accepted, the next
            // turn offers the remaining 3192. An interrupted call is repeated, and a result of 0
            // counts as failure so the loop cannot spin.
            const ssize_t n = ::write(fd, data, length);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            length -= static_cast<std::size_t>(n);
        }
        return true;
    };
    DownloadOutcome out = Download(url, target, progress, options);
    // Success is reported only once the kernel has flushed the data, which can bring up write
    // errors that the earlier calls did not return. A failed download skips this.
    if (out.result.ok && ::fsync(fd) != 0) {
        out.result.ok = false;
        out.result.error = "Could not write the file";
    }
    return out.result;
}

}  // namespace zorv::platform
