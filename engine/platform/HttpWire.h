#pragma once
// HTTP on the wire, for the engine's clients (downloads, the online provider,
// crash uploads) and its one server (the health endpoint). The work is done by
// the bundled library libzorv_http.so (cpp-httplib with OpenSSL), opened on
// the first request or server start: a run that never speaks HTTP does not
// pay for mapping it and for OpenSSL's start. Nothing here logs; a library
// that cannot be opened comes back as HttpWireError::LibraryUnavailable with
// the library's name and the cause in the message.
//
// Plain data and std::function only: the structs cross into the library as
// they are, so it and the programs are built together (kHttpWireInterface).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv::platform {

inline constexpr const char* kHttpWireLibrary = "libzorv_http.so";
// Raised whenever a struct below or an entry point changes.
inline constexpr int kHttpWireInterface = 2;

// In the order the headers came or are sent; names compare without case.
using HttpWireHeaders = std::vector<std::pair<std::string, std::string>>;

// The value of the first header called `name` (any case); empty when none.
std::string HttpWireHeaderValue(const HttpWireHeaders& headers, std::string_view name);
bool HttpWireHasHeader(const HttpWireHeaders& headers, std::string_view name);

// Up to ConnectionTimeout these are cpp-httplib's error kinds with its
// numbers, which callers show as "error N".
enum class HttpWireError : int {
    Success = 0,
    Unknown,
    Connection,
    BindIPAddress,
    Read,
    Write,
    ExceedRedirectCount,
    Canceled,
    SSLConnection,
    SSLLoadingCerts,
    SSLServerVerification,
    UnsupportedMultipartBoundaryChars,
    Compression,
    ConnectionTimeout,
    // The TLS client could not be set up (its context or the CA file); nothing was sent.
    TlsClientInvalid = 100,
    // libzorv_http.so is missing, refused by the loader or of another build: see message.
    LibraryUnavailable = 101,
};

// One part of a multipart/form-data body.
struct HttpWirePart {
    std::string name;
    std::string content;
    std::string fileName;
    std::string contentType;
};

struct HttpWireRequest {
    std::string method = "GET";
    bool secure = false;  // https: the certificate chain and host name are always verified
    std::string host;
    std::uint16_t port = 0;
    std::string target = "/";  // path and query
    HttpWireHeaders headers;
    // Sent when non-empty, or for a non-empty contentType (also with an empty
    // body): contentType becomes the Content-Type header.
    std::string body;
    std::string contentType;
    // Non-empty: a POST of these as multipart/form-data; body and contentType are unused.
    std::vector<HttpWirePart> parts;

    // cpp-httplib's own defaults.
    std::uint32_t connectTimeoutMs = 300000;
    std::uint32_t readTimeoutMs = 5000;
    std::uint32_t writeTimeoutMs = 5000;
    // PEM file of extra trusted certificates; empty uses the system's store.
    std::string caCertificatesPath;
    bool keepAlive = false;
    bool followLocation = false;
    bool decompress = true;  // false keeps the body as the server encoded it
    // Empty host: no proxy. User empty: no proxy authentication.
    std::string proxyHost;
    std::uint16_t proxyPort = 0;
    std::string proxyUser;
    std::string proxyPassword;

    // Called once the answer's status and headers are in; false stops the
    // transfer (the exchange then fails with Canceled).
    std::function<bool(int status, const HttpWireHeaders& headers)> onResponse;
    // Set: the body goes here in chunks instead of into the response; false
    // stops the transfer (Canceled).
    std::function<bool(const char* data, std::size_t length)> onData;
};

struct HttpWireResponse {
    HttpWireError error = HttpWireError::Unknown;
    std::string message;  // LibraryUnavailable: which library and why
    int status = 0;       // 0 without an answer
    HttpWireHeaders headers;
    std::string body;  // empty when the request had onData
    bool Answered() const { return error == HttpWireError::Success; }
};

// One request and its answer, on the calling thread.
HttpWireResponse HttpWireExchange(const HttpWireRequest& request);
// The same through the bundled library `libraryFile` (a test seam).
HttpWireResponse HttpWireExchange(const HttpWireRequest& request, const std::string& libraryFile);

// What a route handler fills in.
struct HttpWireReply {
    int status = 200;
    HttpWireHeaders headers;
    std::string body;
    std::string contentType = "text/plain";
};
using HttpWireRouteHandler = std::function<void(HttpWireReply& reply)>;

// Why a server turned a connection away before any route saw it.
enum class HttpWireRefusal : int {
    TooManyFromClient,  // the client's address already holds maxConnectionsPerClient
    HeadTooLarge,       // the request line and headers passed maxRequestBytes
    HeadTooSlow,        // the request line and headers were not in within headDeadlineMs
    TooManyOpen,        // maxOpenConnections were waiting: the oldest one went
};

// What a slow, huge or numerous client may hold. Request heads are gathered
// apart from the request threads, so a client sending slowly holds a socket
// and a few bytes, never a request thread.
struct HttpWireServerLimits {
    std::uint32_t headDeadlineMs = 5000;
    std::uint32_t maxRequestBytes = 16384;
    std::uint32_t maxConnectionsPerClient = 8;
    std::uint32_t maxOpenConnections = 2048;  // and at most half the process's file descriptors
    // Called on a server thread for each refusal, with the client's address.
    std::function<void(HttpWireRefusal refusal, const std::string& client)> onRefused;
};

// An HTTP server: GET routes, bound to one address, serving from the thread
// that calls Listen with `workerThreads` request threads. The port is bound
// without SO_REUSEPORT, so a port already in use fails instead of being
// shared. The library is opened at the first Bind. The thread in Listen must
// have ended (Stop, then join it) before the server is destroyed.
class HttpWireServer {
public:
    explicit HttpWireServer(int workerThreads, std::string libraryFile = kHttpWireLibrary);
    ~HttpWireServer();
    HttpWireServer(const HttpWireServer&) = delete;
    HttpWireServer& operator=(const HttpWireServer&) = delete;

    // Routes added before Bind. `pattern` is a regular expression matched
    // against the whole path.
    void Get(std::string pattern, HttpWireRouteHandler handler);
    // Set before Bind; the defaults otherwise. One request per connection.
    void SetLimits(HttpWireServerLimits limits) { m_limits = std::move(limits); }
    // Port 0 binds any free port. The bound port, or 0 with `reason` set when
    // the library could not be used (empty when the bind itself failed).
    std::uint16_t Bind(const std::string& host, std::uint16_t port, std::string& reason);
    // The accept loop on this thread, until Stop; false when it could not run.
    bool Listen();
    bool IsRunning() const;
    // Ends Listen from any thread.
    void Stop();

    struct Entry;

private:
    const Entry* m_entry = nullptr;
    void* m_server = nullptr;
    int m_workerThreads;
    HttpWireServerLimits m_limits;
    std::string m_libraryFile;
    std::vector<std::pair<std::string, HttpWireRouteHandler>> m_routes;
};

}  // namespace zorv::platform
