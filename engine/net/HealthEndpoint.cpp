/*
 * Serves the health documents over HTTP from a background thread, using snapshots handed in
 * through PublishSnapshot. A document request reads the clock, copies the snapshot under m_mutex
 * and builds its body with the lock released. Start registers the routes, binds the port and waits
 * until the listener accepts or ends; Stop joins the thread and puts a fresh server in place for
 * the next Start. Both change m_server and m_thread without a lock, so their calls must not
 * overlap.
 */
#include "net/HealthEndpoint.h"

#include <cstdio>

#include "core/Log.h"
#include "net/HealthDocuments.h"
#include "platform/HttpWire.h"
#include "platform/SignalStack.h"
#include "platform/Time.h"

namespace zorv::app {

namespace {

using core::LogLevel;

// An age of exactly 5 s still passes. Publishing must happen more often than this, or a working
// main loop would be reported as stalled.
constexpr double kStaleSeconds = 5.0;
constexpr const char* kIndexText =
    "ZorvEngine health endpoint\n"
    "  GET /health   liveness (200 ok / 503 unhealthy)\n"
    "  GET /status   JSON status snapshot\n"
    "  GET /metrics  Prometheus text exposition\n";

// What one client may hold: slow or huge requests never take a request
// thread, and one address cannot fill the table.
constexpr std::uint32_t kHeadDeadlineMs = 5000;
constexpr std::uint32_t kMaxRequestBytes = 16384;
constexpr std::uint32_t kMaxConnectionsPerClient = 8;
constexpr std::uint32_t kMaxOpenConnections = 4096;

// The bind failure's cause when the HTTP library could not be used.
std::string Cause(const std::string& reason) { return reason.empty() ? std::string() : ": " + reason; }

}  // namespace

// MakeServer runs here before the members declared after m_server are constructed, so it may
// capture `this` but must not touch them.
HealthEndpoint::HealthEndpoint() : m_server(MakeServer()) {}

// Two request threads; the port is bound without SO_REUSEPORT, so a taken
// port fails instead of being shared. The HTTP library is opened at Start.
std::unique_ptr<platform::HttpWireServer> HealthEndpoint::MakeServer() {
    auto server = std::make_unique<platform::HttpWireServer>(2);
    platform::HttpWireServerLimits limits;
    limits.headDeadlineMs = kHeadDeadlineMs;
    limits.maxRequestBytes = kMaxRequestBytes;
    limits.maxConnectionsPerClient = kMaxConnectionsPerClient;
    limits.maxOpenConnections = kMaxOpenConnections;
    // The callback keeps a raw `this`, which stays valid because the endpoint cannot be copied and
    // owns the server.
    limits.onRefused = [this](platform::HttpWireRefusal refusal, const std::string& client) {
        ReportRefusal(refusal, client);
    };
    server->SetLimits(std::move(limits));
    return server;
}

// Once per kind: a flood of slow clients must not flood the log as well.
void HealthEndpoint::ReportRefusal(platform::HttpWireRefusal refusal, const std::string& client) {
    // exchange returns the old flag, so when several threads report the same kind at once, exactly
    // one sees false and logs. The range check comes first to keep the index inside the array.
    // Stop does not reset the flags, so the limit of one message holds for the endpoint's
    // lifetime, across restarts.
    const auto kind = static_cast<std::size_t>(refusal);
    if (kind >= m_refusalReported.size() || m_refusalReported[kind].exchange(true)) return;
    switch (refusal) {
        case platform::HttpWireRefusal::TooManyFromClient:
            core::Log<"App">(LogLevel::Warning,
                             "HealthEndpoint: refused a connection from {}: it already holds {} connections "
                             "(further refusals of this kind are not logged)",
                             client, kMaxConnectionsPerClient);
            break;
        case platform::HttpWireRefusal::HeadTooLarge:
            core::Log<"App">(LogLevel::Warning,
                             "HealthEndpoint: refused a request from {}: its headers passed {} bytes "
                             "(further refusals of this kind are not logged)",
                             client, kMaxRequestBytes);
            break;
        case platform::HttpWireRefusal::HeadTooSlow:
            // The division is integral: 5000 ms prints as 5, but 1500 would print as 1.
            core::Log<"App">(LogLevel::Warning,
                             "HealthEndpoint: closed a connection from {}: its headers were not in within {} s "
                             "(further refusals of this kind are not logged)",
                             client, kHeadDeadlineMs / 1000);
            break;
        case platform::HttpWireRefusal::TooManyOpen:
            core::Log<"App">(LogLevel::Warning,
                             "HealthEndpoint: closed the oldest waiting connection, from {}: too many were waiting "
                             "(further refusals of this kind are not logged)",
                             client);
            break;
    }
}

// Destroying a std::thread that is still joinable ends the process, and the handlers use this
// object, so the thread must be joined first.
HealthEndpoint::~HealthEndpoint() { Stop(); }

void HealthEndpoint::RegisterRoutes() {
    auto serve = [](int status, std::string body, const char* type, platform::HttpWireReply& res) {
        // Keeps caches from answering a probe with an old verdict.
        res.headers.emplace_back("Cache-Control", "no-store");
        res.status = status;
        res.body = std::move(body);
        res.contentType = type;
    };
    // The verdict for the status code and the one inside the body are computed from the same copy
    // and the same `now`, so a publish in between cannot make them disagree.
    m_server->Get("/health", [this, serve](platform::HttpWireReply& res) {
        const double now = platform::GetTimeSeconds();
        const HealthSnapshot copy = CopySnapshot();
        const bool healthy = CheckHealth(copy, now, nullptr);
        serve(healthy ? 200 : 503, BuildHealthJson(copy, now), "application/json", res);
    });
    // Answers 200 even when unhealthy; the verdict is in the body.
    m_server->Get("/status", [this, serve](platform::HttpWireReply& res) {
        const double now = platform::GetTimeSeconds();
        serve(200, BuildStatusDocument(CopySnapshot(), now), "application/json", res);
    });
    // Also 200 when unhealthy: Prometheus discards the body of a failed scrape, and zorv_up 0
    // would be lost with it.
    m_server->Get("/metrics", [this, serve](platform::HttpWireReply& res) {
        const double now = platform::GetTimeSeconds();
        serve(200, BuildMetricsText(CopySnapshot(), now), "text/plain; version=0.0.4; charset=utf-8", res);
    });
    m_server->Get("/", [](platform::HttpWireReply& res) {
        res.status = 200;
        res.body = kIndexText;
        res.contentType = "text/plain";
    });
}

// When already running it returns true without looking at the arguments, so moving to another host
// or port takes a Stop first.
bool HealthEndpoint::Start(const std::string& host, std::uint16_t port) {
    if (m_running.load()) return true;
    if (m_thread.joinable()) Stop();
    RegisterRoutes();

    std::string reason;
    // Binding on the calling thread lets a failure be returned directly. The result is the real
    // port, which matters when 0 was asked for; a result of 0 means failure.
    const std::uint16_t bound = m_server->Bind(host, port, reason);
    if (bound == 0) {
        if (port != 0)
            core::Log<"App">(LogLevel::Error, "HealthEndpoint: bind_to_port({}:{}) failed{}", host, port, Cause(reason));
        else
            core::Log<"App">(LogLevel::Error, "HealthEndpoint: bind_to_any_port({}) failed{}", host, Cause(reason));
        return false;
    }

    // Stored before m_running, so a thread that sees IsRunning() true also finds the port set.
    m_boundPort.store(bound);
    m_running.store(true);
    // Must be cleared before the thread exists; cleared later, it could erase the thread's own
    // `true` and leave the wait below without an end.
    m_listenEnded.store(false);
    m_thread = std::thread([this] {
        (void)platform::EnsureSignalStack();
        (void)m_server->Listen();
        m_listenEnded.store(true);
    });
    // The accept loop flags itself running as it starts, or the thread ends.
    while (!m_server->IsRunning() && !m_listenEnded.load()) platform::SleepMilliseconds(1);
    if (m_listenEnded.load() && !m_server->IsRunning()) {
        core::Log<"App">(LogLevel::Error, "HealthEndpoint: listen on {}:{} ended at once", host, bound);
        // Joins the finished thread and takes back the running flag and port set above.
        Stop();
        return false;
    }
    return true;
}

void HealthEndpoint::Stop() {
    if (!m_running.load() && !m_thread.joinable()) return;
    // Has to come before the join, which waits for Listen to return.
    m_server->Stop();
    if (m_thread.joinable()) m_thread.join();
    m_running.store(false);
    m_boundPort.store(0);
    // A stopped server keeps its routes and state; a fresh one can start again.
    m_server = MakeServer();
}

void HealthEndpoint::PublishSnapshot(const HealthSnapshot& snapshot) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_snapshot = snapshot;
}

// Returns a copy so that the lock is held only while copying, and a publish never waits for a
// document to be built.
HealthSnapshot HealthEndpoint::CopySnapshot() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_snapshot;
}

// The order matters: an unpublished snapshot has no meaningful age, and draining is tested before
// age so that a loop stopped by shutdown is not called stalled. For a snapshot published at 100, a
// `now` of 104.9 passes and 106.2 reports "6.2 s ago". `reason` may be null.
bool HealthEndpoint::CheckHealth(const HealthSnapshot& snapshot, double now, std::string* reason) {
    auto fail = [reason](std::string text) {
        if (reason) *reason = std::move(text);
        return false;
    };
    if (snapshot.publishedAt <= 0.0) return fail("no snapshot published yet");
    if (snapshot.draining) return fail("draining: shutdown in progress");
    const double age = now - snapshot.publishedAt;
    if (age > kStaleSeconds) {
        char text[96];
        std::snprintf(text, sizeof(text), "main loop stalled: last snapshot %.1f s ago", age);
        return fail(text);
    }
    // Only a server needs a listener, so clients and sessions without networking pass.
    if (snapshot.networkEnabled && snapshot.role == "server" && !snapshot.listening) return fail("server not listening");
    if (reason) reason->clear();
    return true;
}

}  // namespace zorv::app
