/*
 * Forwards HTTP requests and the server's calls to functions looked up in a shared library at run
 * time. Resolve checks the library's interface number and gathers its functions into an Entry;
 * EntryPoints keeps one result per library file, which exchanges and servers share. HttpWireServer
 * collects routes and limits first, and Bind turns them into a library server that Listen, Stop
 * and the destructor then act on. A failed lookup comes back as a reason text.
 */
#include "platform/HttpWire.h"

#include <map>
#include <mutex>

#include "platform/BundledLibrary.h"
#include "platform/private/AsciiCase.h"
#include "platform/bundled/http/HttpWireEntryPoints.h"

namespace zorv::platform {

struct HttpWireServer::Entry {
    http_wire::ExchangeFn* exchange = nullptr;
    http_wire::ServerCreateFn* create = nullptr;
    http_wire::ServerGetFn* get = nullptr;
    http_wire::ServerBindFn* bind = nullptr;
    http_wire::ServerListenFn* listen = nullptr;
    http_wire::ServerIsRunningFn* isRunning = nullptr;
    http_wire::ServerStopFn* stop = nullptr;
    http_wire::ServerDestroyFn* destroy = nullptr;
};

namespace {

using Entry = HttpWireServer::Entry;

// Holds failures as well as successes: `entry` may be partly filled and counts only when `ok` is
// set, and `reason` stays empty then.
struct Resolved {
    Entry entry;
    bool ok = false;
    std::string reason;
};

template <class Fn>
bool Find(const std::string& file, const char* symbol, Fn*& out, std::string& reason) {
    out = FindBundledFunction<Fn>(file, symbol, reason);
    return out != nullptr;
}

Resolved Resolve(const std::string& file) {
    Resolved r;
    std::string why;
    http_wire::InterfaceFn* interface = nullptr;
    if (!Find(file, http_wire::kInterfaceSymbol, interface, why)) {
        r.reason = "the HTTP library is unavailable: " + why;
        return r;
    }
    // Checked before any other function is looked up, because request and response structs cross
    // by address and both sides must agree on their layout.
    if (const int version = interface(); version != kHttpWireInterface) {
        r.reason = "the HTTP library is unavailable: '" + file + "' is from another build (interface " +
                   std::to_string(version) + ", the program needs " + std::to_string(kHttpWireInterface) + ")";
        return r;
    }
    Entry& e = r.entry;
    // The && chain stops at the first function not found, so `why` holds the cause for that one.
    const bool found = Find(file, http_wire::kExchangeSymbol, e.exchange, why) &&
                       Find(file, http_wire::kServerCreateSymbol, e.create, why) &&
                       Find(file, http_wire::kServerGetSymbol, e.get, why) &&
                       Find(file, http_wire::kServerBindSymbol, e.bind, why) &&
                       Find(file, http_wire::kServerListenSymbol, e.listen, why) &&
                       Find(file, http_wire::kServerIsRunningSymbol, e.isRunning, why) &&
                       Find(file, http_wire::kServerStopSymbol, e.stop, why) &&
                       Find(file, http_wire::kServerDestroySymbol, e.destroy, why);
    if (!found) {
        r.reason = "the HTTP library is unavailable: " + why;
        return r;
    }
    r.ok = true;
    return r;
}

// The entry points of `file`, looked up once per process; null with the cause in `reason`.
const Entry* EntryPoints(const std::string& file, std::string& reason) {
    static std::mutex mutex;
    static std::map<std::string, Resolved> resolved;
    // Held through Resolve too, so threads racing for the first use wait for one lookup instead of
    // each doing their own.
    std::lock_guard lock(mutex);
    auto it = resolved.find(file);
    // A failure is kept as well and not tried again. Map nodes do not move, so the pointer
    // returned below stays valid after the lock is released and more files are added.
    if (it == resolved.end()) it = resolved.emplace(file, Resolve(file)).first;
    reason = it->second.reason;
    return it->second.ok ? &it->second.entry : nullptr;
}

}  // namespace

std::string HttpWireHeaderValue(const HttpWireHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers)
        if (detail::EqualsIgnoreCase(key, name)) return value;
    return {};
}

bool HttpWireHasHeader(const HttpWireHeaders& headers, std::string_view name) {
    for (const auto& header : headers)
        if (detail::EqualsIgnoreCase(header.first, name)) return true;
    return false;
}

HttpWireResponse HttpWireExchange(const HttpWireRequest& request) { return HttpWireExchange(request, kHttpWireLibrary); }

HttpWireResponse HttpWireExchange(const HttpWireRequest& request, const std::string& libraryFile) {
    HttpWireResponse response;
    std::string reason;
    const Entry* entry = EntryPoints(libraryFile, reason);
    if (!entry) {
        response.error = HttpWireError::LibraryUnavailable;
        response.message = std::move(reason);
        return response;
    }
    // The library writes straight into `response`; until it does, the error stands at Unknown.
    entry->exchange(&request, &response);
    return response;
}

HttpWireServer::HttpWireServer(int workerThreads, std::string libraryFile)
    : m_workerThreads(workerThreads), m_libraryFile(std::move(libraryFile)) {}

// m_server is made only through m_entry, so a server implies its entry points. Stop comes before
// destroy.
HttpWireServer::~HttpWireServer() {
    if (!m_server) return;
    m_entry->stop(m_server);
    m_entry->destroy(m_server);
}

void HttpWireServer::Get(std::string pattern, HttpWireRouteHandler handler) {
    m_routes.emplace_back(std::move(pattern), std::move(handler));
    if (m_server) m_entry->get(m_server, m_routes.back().first.c_str(), &m_routes.back().second);
}

std::uint16_t HttpWireServer::Bind(const std::string& host, std::uint16_t port, std::string& reason) {
    // Cleared first so that a failed bind, which sets no text, is not mistaken for a library
    // failure.
    reason.clear();
    // After a failed bind the server stays, so another try with a different port skips creation
    // and route registration.
    if (!m_server) {
        m_entry = EntryPoints(m_libraryFile, reason);
        if (!m_entry) return 0;
        m_server = m_entry->create(m_workerThreads, &m_limits);
        if (!m_server) {
            reason = "the HTTP library could not make a server";
            return 0;
        }
        for (const auto& [pattern, handler] : m_routes) m_entry->get(m_server, pattern.c_str(), &handler);
    }
    return static_cast<std::uint16_t>(m_entry->bind(m_server, host.c_str(), port));
}

bool HttpWireServer::Listen() { return m_server && m_entry->listen(m_server); }

bool HttpWireServer::IsRunning() const { return m_server && m_entry->isRunning(m_server); }

void HttpWireServer::Stop() {
    if (m_server) m_entry->stop(m_server);
}

}  // namespace zorv::platform
