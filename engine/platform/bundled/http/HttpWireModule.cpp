// libzorv_http.so: platform/HttpWire.h over cpp-httplib with OpenSSL. Opened
// on first use by platform/HttpWire.cpp, so the programs never map
// libcpp-httplib, libssl or brotli, nor run OpenSSL's start, unless they speak
// HTTP. No engine library is linked or called here: failures go back as
// values and the callers log them.

#include <httplib.h>
#include <sys/socket.h>

#include <ctime>
#include <memory>
#include <utility>

#include "platform/bundled/http/GuardedHttpServer.h"
#include "platform/bundled/http/HttpWireEntryPoints.h"

// C linkage gives the plain names that the symbol constants spell out, and default visibility
// keeps them exported even if the library is built with hidden symbols.
#define ZORV_HTTP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using zorv::platform::HttpWireError;
using zorv::platform::HttpWireHeaders;
using zorv::platform::HttpWireReply;
using zorv::platform::HttpWireRequest;
using zorv::platform::HttpWireResponse;
using zorv::platform::HttpWireRouteHandler;
using zorv::platform::HttpWireServerLimits;

// HttpWireError keeps cpp-httplib's numbers, so one cast maps them.
constexpr bool Same(httplib::Error a, HttpWireError b) { return static_cast<int>(a) == static_cast<int>(b); }
// If either enum is renumbered, the build fails here instead of Exchange reporting the wrong
// error. TlsClientInvalid is not in this list; Exchange sets it itself.
static_assert(Same(httplib::Error::Success, HttpWireError::Success));
static_assert(Same(httplib::Error::Unknown, HttpWireError::Unknown));
static_assert(Same(httplib::Error::Connection, HttpWireError::Connection));
static_assert(Same(httplib::Error::BindIPAddress, HttpWireError::BindIPAddress));
static_assert(Same(httplib::Error::Read, HttpWireError::Read));
static_assert(Same(httplib::Error::Write, HttpWireError::Write));
static_assert(Same(httplib::Error::ExceedRedirectCount, HttpWireError::ExceedRedirectCount));
static_assert(Same(httplib::Error::Canceled, HttpWireError::Canceled));
static_assert(Same(httplib::Error::SSLConnection, HttpWireError::SSLConnection));
static_assert(Same(httplib::Error::SSLLoadingCerts, HttpWireError::SSLLoadingCerts));
static_assert(Same(httplib::Error::SSLServerVerification, HttpWireError::SSLServerVerification));
static_assert(Same(httplib::Error::UnsupportedMultipartBoundaryChars,
                   HttpWireError::UnsupportedMultipartBoundaryChars));
static_assert(Same(httplib::Error::Compression, HttpWireError::Compression));
static_assert(Same(httplib::Error::ConnectionTimeout, HttpWireError::ConnectionTimeout));

// The second value is only the remainder, as cpp-httplib adds the two: 2500 ms becomes 2 s and
// 500000 microseconds.
void SplitMilliseconds(std::uint32_t ms, time_t& seconds, time_t& microseconds) {
    seconds = static_cast<time_t>(ms / 1000);
    microseconds = static_cast<time_t>((ms % 1000) * 1000);
}

// httplib::Headers is a multimap, so a repeated name such as Set-Cookie yields one pair per value.
HttpWireHeaders ToWire(const httplib::Headers& headers) {
    HttpWireHeaders out;
    out.reserve(headers.size());
    for (const auto& [name, value] : headers) out.emplace_back(name, value);
    return out;
}

httplib::Headers FromWire(const HttpWireHeaders& headers) {
    httplib::Headers out;
    for (const auto& [name, value] : headers) out.emplace(name, value);
    return out;
}

// Performs one blocking request with a client made for this call, so no connection is carried over
// to the next one. On failure only out.error is written; status, headers and body keep what the
// caller had in them.
void Exchange(const HttpWireRequest& wire, HttpWireResponse& out) {
    std::unique_ptr<httplib::ClientImpl> client;
    if (wire.secure) {
        auto ssl = std::make_unique<httplib::SSLClient>(wire.host, wire.port);
        ssl->enable_server_certificate_verification(true);  // certificate chain and host name
        // With no path given, cpp-httplib falls back to the system's certificates.
        if (!wire.caCertificatesPath.empty()) ssl->set_ca_cert_path(wire.caCertificatesPath.c_str());
        // False when the TLS context could not be set up; the exchange ends before anything is
        // sent.
        if (!ssl->is_valid()) {
            out.error = HttpWireError::TlsClientInvalid;
            return;
        }
        // From here both kinds are used through the base class, so the settings below apply to
        // either.
        client = std::move(ssl);
    } else {
        client = std::make_unique<httplib::ClientImpl>(wire.host, wire.port);
    }
    time_t seconds = 0, microseconds = 0;
    SplitMilliseconds(wire.connectTimeoutMs, seconds, microseconds);
    client->set_connection_timeout(seconds, microseconds);
    SplitMilliseconds(wire.readTimeoutMs, seconds, microseconds);
    client->set_read_timeout(seconds, microseconds);
    SplitMilliseconds(wire.writeTimeoutMs, seconds, microseconds);
    client->set_write_timeout(seconds, microseconds);
    client->set_follow_location(wire.followLocation);
    client->set_keep_alive(wire.keepAlive);
    client->set_decompress(wire.decompress);
    // An empty proxy host means a direct connection, and an empty user means a proxy without
    // credentials.
    if (!wire.proxyHost.empty()) {
        client->set_proxy(wire.proxyHost, wire.proxyPort);
        if (!wire.proxyUser.empty()) client->set_proxy_basic_auth(wire.proxyUser, wire.proxyPassword);
    }

    httplib::Result result{nullptr, httplib::Error::Unknown};
    // Any part turns the exchange into a multipart POST, for which cpp-httplib writes the boundary
    // and content type. The wire's method, body, contentType, onResponse and onData are not
    // consulted on this path, and the reply body ends up in out.body.
    if (!wire.parts.empty()) {
        httplib::MultipartFormDataItems items;
        items.reserve(wire.parts.size());
        for (const auto& part : wire.parts) items.push_back({part.name, part.content, part.fileName, part.contentType});
        result = client->Post(wire.target, FromWire(wire.headers), items);
    } else {
        httplib::Request request;
        request.method = wire.method;
        request.path = wire.target;
        request.headers = FromWire(wire.headers);
        request.body = wire.body;
        if (!wire.contentType.empty()) request.set_header("Content-Type", wire.contentType);
        if (wire.onResponse) {
            // Runs once the response head is in and before its body; returning false abandons the
            // exchange, which is then reported as Canceled. Holding wire by reference works
            // because send returns only after the last callback.
            request.response_handler = [&wire](const httplib::Response& response) {
                return wire.onResponse(response.status, ToWire(response.headers));
            };
        }
        if (wire.onData) {
            // With a receiver set, cpp-httplib hands over the body piece by piece instead of
            // storing it, so out.body stays empty for a streamed response. The unused arguments
            // are the offset and total length.
            request.content_receiver = [&wire](const char* data, std::size_t length, std::uint64_t, std::uint64_t) {
                return wire.onData(data, length);
            };
        }
        result = client->send(request);
    }
    // False only when no usable response arrived. A 404 or 500 is a completed exchange: error is
    // Success and status holds the code.
    if (!result) {
        out.error = static_cast<HttpWireError>(result.error());
        return;
    }
    out.error = HttpWireError::Success;
    out.status = result->status;
    out.headers = ToWire(result->headers);
    out.body = std::move(result->body);
}

// cpp-httplib's default also sets SO_REUSEPORT, which on Linux lets a second
// server bind a port that is already serving; a taken port must fail instead.
void ExclusiveSocketOptions(socket_t sock) {
    // SO_REUSEADDR alone still lets a restarted server bind while old connections on the port sit
    // in TIME_WAIT.
    int yes = 1;
    (void)setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

// The pointer must be one that zorv_http_server_create returned, since a cast from void* checks
// nothing.
httplib::Server* AsServer(void* server) { return static_cast<httplib::Server*>(server); }

}  // namespace

// Takes no structs, so it can be called before it is known that both sides agree on their layout.
ZORV_HTTP_EXPORT int zorv_http_interface() { return zorv::platform::kHttpWireInterface; }

// Both pointers are dereferenced at once and must not be null.
ZORV_HTTP_EXPORT void zorv_http_exchange(const HttpWireRequest* request, HttpWireResponse* response) {
    Exchange(*request, *response);
}

ZORV_HTTP_EXPORT void* zorv_http_server_create(int workerThreads, const HttpWireServerLimits* limits) {
    const HttpWireServerLimits chosen = limits ? *limits : HttpWireServerLimits{};
    // Kept as the base type so that the void* holds exactly the address AsServer casts back to.
    httplib::Server* server = new zorv::platform::http_wire::GuardedHttpServer(workerThreads, chosen);
    server->set_socket_options(ExclusiveSocketOptions);
    return server;
}

// The handler is copied into the route, so the caller's object may go after the call, but whatever
// it refers to must live as long as the server. Register routes before listening: cpp-httplib
// reads its route list without a lock. Request threads may run one handler at the same time, and
// it sees nothing of the request.
ZORV_HTTP_EXPORT void zorv_http_server_get(void* server, const char* pattern, const HttpWireRouteHandler* handler) {
    AsServer(server)->Get(pattern, [handler = *handler](const httplib::Request&, httplib::Response& response) {
        HttpWireReply reply;
        handler(reply);
        for (const auto& [name, value] : reply.headers) response.set_header(name, value);
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType);
    });
}

ZORV_HTTP_EXPORT int zorv_http_server_bind(void* server, const char* host, int port) {
    // The downcast holds because zorv_http_server_create makes no other kind of server.
    auto* guarded = static_cast<zorv::platform::http_wire::GuardedHttpServer*>(AsServer(server));
    // The two calls report differently: bind_to_port gives a bool, bind_to_any_port the chosen
    // port or -1. Asking for 8080 yields 8080 or 0; asking for 0 yields the system's choice, and a
    // -1 becomes 0 on the next line.
    const int bound = port != 0 ? (guarded->bind_to_port(host, port) ? port : 0) : guarded->bind_to_any_port(host);
    if (bound <= 0) return 0;
    guarded->WidenBacklog();
    return bound;
}

// Needs a successful bind first and blocks its thread until the server is stopped, so the stop has
// to come from another thread.
ZORV_HTTP_EXPORT bool zorv_http_server_listen(void* server) { return AsServer(server)->listen_after_bind(); }

// Turns true once the accept loop has started, so a caller that listens on another thread can wait
// on it.
ZORV_HTTP_EXPORT bool zorv_http_server_is_running(void* server) { return AsServer(server)->is_running(); }

// cpp-httplib ignores a stop while the server is not running, so one sent before the accept loop
// starts does not cancel the listen.
ZORV_HTTP_EXPORT void zorv_http_server_stop(void* server) { AsServer(server)->stop(); }

// The listen call must have returned first, because its loop still uses the object. Deleting
// through the base works as httplib::Server has a virtual destructor.
ZORV_HTTP_EXPORT void zorv_http_server_destroy(void* server) { delete AsServer(server); }

// The entry points' types are the ones HttpWire.cpp looks them up with.
namespace zorv::platform::http_wire {
// A symbol looked up by name carries no type, so a changed signature would otherwise show up only
// as a bad call at run time.
static_assert(std::is_same_v<decltype(zorv_http_interface), InterfaceFn>);
static_assert(std::is_same_v<decltype(zorv_http_exchange), ExchangeFn>);
static_assert(std::is_same_v<decltype(zorv_http_server_create), ServerCreateFn>);
static_assert(std::is_same_v<decltype(zorv_http_server_get), ServerGetFn>);
static_assert(std::is_same_v<decltype(zorv_http_server_bind), ServerBindFn>);
static_assert(std::is_same_v<decltype(zorv_http_server_listen), ServerListenFn>);
static_assert(std::is_same_v<decltype(zorv_http_server_is_running), ServerIsRunningFn>);
static_assert(std::is_same_v<decltype(zorv_http_server_stop), ServerStopFn>);
static_assert(std::is_same_v<decltype(zorv_http_server_destroy), ServerDestroyFn>);
}  // namespace zorv::platform::http_wire
