/*
 * Holds accepted sockets on one polling thread until each has sent a whole request head, then
 * passes socket and bytes to a request thread. Admit, on the caller's thread, counts the client
 * and queues the socket; a byte in the wake pipe makes Run move it to the thread's own list. From
 * there a connection leaves by dispatch, refusal, peer close or shutdown, and fd = -1 marks it for
 * removal. The mutex covers only the queue and the per-client counts, and it is not recursive, so
 * Refuse and Close must be called without it.
 */
#include "platform/bundled/http/HttpRequestGate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zorv::platform::http_wire {
namespace {

using Clock = std::chrono::steady_clock;

// The end of a request head; cpp-httplib ends its headers only on CRLF lines.
constexpr std::string_view kHeadEnd = "\r\n\r\n";

// The result is the key of the per-client count, without the port, so connections from one address
// share one count. Sockets whose address can't be read all share the key "unknown" and therefore
// one cap.
std::string ClientAddress(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "unknown";
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address)->sin_addr, text, sizeof(text));
    } else if (address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr, text, sizeof(text));
    } else {
        return "unknown";
    }
    return text;
}

// Content-Length: 0 tells the client that no body follows, so it need not wait for one.
const char* Reply(HttpWireRefusal refusal) {
    switch (refusal) {
        case HttpWireRefusal::TooManyFromClient:
            return "HTTP/1.1 429 Too Many Requests\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
        case HttpWireRefusal::HeadTooLarge:
            return "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
        case HttpWireRefusal::HeadTooSlow:
            return "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
        case HttpWireRefusal::TooManyOpen:
            return "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    }
    // Reached only for a value outside the cases above; an empty string keeps strlen in SendReply
    // valid.
    return "";
}

// Best effort: the answer fits the socket's buffer or is dropped, never waited for.
void SendReply(int fd, HttpWireRefusal refusal) {
    // MSG_NOSIGNAL keeps a peer that has already gone from raising SIGPIPE. MSG_DONTWAIT is needed
    // because Admit refuses sockets it has not yet made non-blocking.
    const char* text = Reply(refusal);
    (void)send(fd, text, std::strlen(text), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

HttpRequestGate::HttpRequestGate(const HttpWireServerLimits& limits, Dispatch dispatch, Serve serve)
    : m_limits(limits), m_dispatch(std::move(dispatch)), m_serve(std::move(serve)) {
    // A cap of 0 would refuse each connection, so it counts as 1.
    if (m_limits.maxConnectionsPerClient == 0) m_limits.maxConnectionsPerClient = 1;
    // Waiting connections may hold at most half the process's descriptors, so
    // the oldest give way before accepting fails for want of one.
    rlimit files{};
    // With a soft limit of 1024 descriptors, a configured 10000 becomes 512 and a configured 100
    // stays 100. The inner max keeps the result of the halving at 1 or more.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        m_limits.maxOpenConnections =
            std::min<std::uint64_t>(m_limits.maxOpenConnections, std::max<std::uint64_t>(files.rlim_cur / 2, 1));
    // With 0, Run would refuse each connection on the pass that first sees it.
    if (m_limits.maxOpenConnections == 0) m_limits.maxOpenConnections = 1;
    // Both ends are non-blocking: a full pipe must not stall Admit, and Run drains until read
    // fails. Without a pipe the gate still works, because poll skips a negative descriptor and Run
    // wakes about once a second anyway.
    if (pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0) m_wake[0] = m_wake[1] = -1;
    // Started last, once the limits and the pipe that Run reads are settled.
    m_thread = std::thread([this] { Run(); });
}

HttpRequestGate::~HttpRequestGate() {
    // The thread polls the pipe, so it has to be joined before the pipe is closed.
    Stop();
    for (int fd : m_wake)
        if (fd >= 0) close(fd);
}

void HttpRequestGate::Admit(int fd) {
    Waiting waiting;
    waiting.fd = fd;
    waiting.client = ClientAddress(fd);
    waiting.deadline = Clock::now() + std::chrono::milliseconds(m_limits.headDeadlineMs);
    bool refused = m_stop.load();
    {
        std::lock_guard lock(m_mutex);
        // Creates a zero entry for a new client; the erase below removes it again if the
        // connection is refused before it was counted.
        std::uint32_t& held = m_perClient[waiting.client];
        if (!refused && held >= m_limits.maxConnectionsPerClient) refused = true;
        if (!refused) {
            // The count covers a connection until Close, so one being answered on a request thread
            // still uses up its client's share.
            ++held;
            (void)fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            // Only an accepted connection is moved from, so waiting.client is still intact for the
            // refusal path below.
            m_admitted.push_back(std::move(waiting));
        } else if (held == 0) {
            m_perClient.erase(waiting.client);
        }
    }
    if (refused) {
        // The lock is released by now, so a slow onRefused does not hold up the gate. During a
        // stop the socket closes without an answer or a report.
        if (!m_stop.load()) {
            SendReply(fd, HttpWireRefusal::TooManyFromClient);
            if (m_limits.onRefused) m_limits.onRefused(HttpWireRefusal::TooManyFromClient, waiting.client);
        }
        shutdown(fd, SHUT_RDWR);
        close(fd);
        return;
    }
    const char byte = 1;
    (void)write(m_wake[1], &byte, 1);
}

void HttpRequestGate::Stop() {
    // The exchange lets one call through, so the thread is joined once and the destructor may
    // follow an explicit Stop. onRefused and the dispatcher can run on the gate thread and must
    // not call this, since a thread can't join itself.
    if (m_stop.exchange(true)) return;
    const char byte = 1;
    (void)write(m_wake[1], &byte, 1);
    if (m_thread.joinable()) m_thread.join();
}

// Runs on the gate thread for refusals and on a request thread after an answer. It gives back the
// client's slot and drops the entry at zero, so the map does not grow with each address ever seen.
// The entry may be missing, because Run clears the map at shutdown while jobs may still be
// running.
void HttpRequestGate::Close(int fd, const std::string& client) {
    shutdown(fd, SHUT_RDWR);
    close(fd);
    std::lock_guard lock(m_mutex);
    auto it = m_perClient.find(client);
    if (it != m_perClient.end() && --it->second == 0) m_perClient.erase(it);
}

void HttpRequestGate::Refuse(Waiting& waiting, HttpWireRefusal refusal) {
    SendReply(waiting.fd, refusal);
    if (m_limits.onRefused) m_limits.onRefused(refusal, waiting.client);
    Close(waiting.fd, waiting.client);
    waiting.fd = -1;
}

bool HttpRequestGate::Read(Waiting& waiting) {
    char chunk[4096];
    // Loops until the socket is empty, which relies on the O_NONBLOCK set in Admit; a blocking
    // recv would stop the gate for all clients.
    for (;;) {
        const std::size_t held = std::min<std::size_t>(waiting.bytes.size(), m_limits.maxRequestBytes);
        // With a bound of 10 and 8 bytes held, room is 2 and up to 3 bytes are read. A head ending
        // at byte 10 is dispatched, while 10 or 11 bytes without an end inside the bound are
        // refused.
        const std::size_t room = m_limits.maxRequestBytes - held;
        // One byte past the bound tells a head that is too large from one that just fits.
        const ssize_t got = recv(waiting.fd, chunk, std::min(sizeof(chunk), room + 1), 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            Close(waiting.fd, waiting.client);
            waiting.fd = -1;
            return true;
        }
        if (got < 0) return false;  // all that was there; EINTR waits for the next poll
        // The end mark may be split between two reads, so the search steps back 3 bytes: with 20
        // bytes held it starts at 17 and finds a "\r\n\r" there completed by a new "\n".
        const std::size_t searchFrom = waiting.bytes.size() >= 3 ? waiting.bytes.size() - 3 : 0;
        waiting.bytes.append(chunk, static_cast<std::size_t>(got));
        const std::size_t end = waiting.bytes.find(kHeadEnd, searchFrom);
        if (end != std::string::npos && end + kHeadEnd.size() <= m_limits.maxRequestBytes) {
            const int fd = waiting.fd;
            // Ownership of the socket passes to the job; -1 only makes Run drop the entry.
            waiting.fd = -1;
            // The job uses this gate after the answer, so the gate must outlive each dispatched
            // job. The dispatcher is called on the gate thread, and if it blocks, reading and
            // deadlines wait too.
            m_dispatch([this, fd, client = std::move(waiting.client), bytes = std::move(waiting.bytes)] {
                m_serve(fd, bytes);
                Close(fd, client);
            });
            return true;
        }
        if (waiting.bytes.size() >= m_limits.maxRequestBytes) {
            Refuse(waiting, HttpWireRefusal::HeadTooLarge);
            return true;
        }
    }
}

void HttpRequestGate::Run() {
    std::vector<pollfd> polled;
    while (!m_stop.load()) {
        {
            std::lock_guard lock(m_mutex);
            // Appending at the back keeps the list oldest first, which the eviction below depends
            // on.
            for (Waiting& waiting : m_admitted) m_waiting.push_back(std::move(waiting));
            m_admitted.clear();
        }
        // Too many waiting: the oldest give way, so a new client always gets in.
        const std::size_t over = m_waiting.size() > m_limits.maxOpenConnections
                                     ? m_waiting.size() - m_limits.maxOpenConnections
                                     : 0;
        // With a limit of 3 and 5 waiting, entries 0 and 1 are refused. They stay in the list with
        // fd -1 until the erase below.
        for (std::size_t i = 0; i < over; ++i) Refuse(m_waiting[i], HttpWireRefusal::TooManyOpen);

        const Clock::time_point now = Clock::now();
        Clock::time_point next = now + std::chrono::seconds(1);
        for (Waiting& waiting : m_waiting) {
            if (waiting.fd < 0) continue;
            if (waiting.deadline <= now) {
                Refuse(waiting, HttpWireRefusal::HeadTooSlow);
                continue;
            }
            next = std::min(next, waiting.deadline);
        }
        std::erase_if(m_waiting, [](const Waiting& w) { return w.fd < 0; });

        polled.clear();
        polled.push_back({m_wake[0], POLLIN, 0});
        for (const Waiting& waiting : m_waiting) polled.push_back({waiting.fd, POLLIN, 0});
        // The cast rounds down, so 1 is added: a deadline 2.7 ms away gives 3 rather than 2, and
        // poll does not return just before it and spin. The wait is at most 1001 ms.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
        const int ready = poll(polled.data(), polled.size(), static_cast<int>(wait));
        // A timeout or an interrupted poll goes back to the top, where deadlines and m_stop are
        // checked again.
        if (ready <= 0) continue;
        if (polled[0].revents != 0) {
            char drain[256];
            while (read(m_wake[0], drain, sizeof(drain)) > 0) {
            }
        }
        for (std::size_t i = 1; i < polled.size(); ++i) {
            // Slot 0 is the pipe, so polled[i] belongs to m_waiting[i - 1]. That holds because
            // Read only marks entries and new sockets go to m_admitted; erasing inside this loop
            // would shift the pairs.
            if (polled[i].revents != 0) (void)Read(m_waiting[i - 1]);
        }
        std::erase_if(m_waiting, [](const Waiting& w) { return w.fd < 0; });
    }
    // Takes in sockets admitted since the last pass as well. They are closed directly because
    // Close would lock m_mutex a second time.
    std::lock_guard lock(m_mutex);
    for (Waiting& waiting : m_admitted) m_waiting.push_back(std::move(waiting));
    m_admitted.clear();
    for (Waiting& waiting : m_waiting) {
        shutdown(waiting.fd, SHUT_RDWR);
        close(waiting.fd);
    }
    m_waiting.clear();
    m_perClient.clear();
}

}  // namespace zorv::platform::http_wire
