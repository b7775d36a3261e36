/*
 * Puts a gate between httplib's accept loop and its request handling. An accepted socket reaches
 * the gate through process_and_close_socket on the accept thread; the gate puts its jobs on the
 * worker pool and hands gathered requests to Serve, where httplib parses them from memory through
 * a GatheredStream and answers on the socket. The task queue owns both pool and gate, and m_gate
 * points at the gate only from the queue's construction to its shutdown.
 */
#include "platform/bundled/http/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/bundled/http/HttpRequestGate.h"

namespace zorv::platform::http_wire {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBacklog = 1024;

// An answer that the client does not take within this long is dropped.
constexpr std::chrono::seconds kWriteDeadline{5};

// If the lookup fails, `ip` and `port` stay as the caller set them. A family other than IPv4 and
// IPv6 empties `ip` and leaves `port` alone.
void AddressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const int got = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                         : getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (got != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// The request as the gate gathered it, then the end: nothing more is read
// from the client. Writes wait for the client under one deadline.
class GatheredStream final : public httplib::Stream {
public:
    // Keeps a reference, so `bytes` must outlive the stream. The deadline starts here, so time
    // spent producing the answer counts against it.
    GatheredStream(int fd, const std::string& bytes)
        : m_fd(fd), m_bytes(bytes), m_deadline(Clock::now() + kWriteDeadline) {}

    bool is_readable() const override { return m_read < m_bytes.size(); }
    bool is_writable() const override { return WaitWritable(); }
    // With 10 bytes left, reads of 4 return 4, 4, 2 and then 0, which stands for the end of the
    // connection.
    ssize_t read(char* ptr, size_t size) override {
        const size_t count = std::min(size, m_bytes.size() - m_read);
        std::memcpy(ptr, m_bytes.data() + m_read, count);
        m_read += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t write(const char* ptr, size_t size) override {
        size_t sent = 0;
        while (sent < size) {
            // MSG_DONTWAIT keeps send from blocking whatever mode the socket is in; waiting
            // happens only in WaitWritable, where the deadline applies.
            const ssize_t n = send(m_fd, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitWritable()) continue;
            // Bytes already sent are reported as a short write; -1 means none went out.
            return sent > 0 ? static_cast<ssize_t>(sent) : -1;
        }
        return static_cast<ssize_t>(sent);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(m_fd, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(m_fd, false, ip, port); }
    socket_t socket() const override { return m_fd; }

private:
    // Waits share what is left of one deadline: once 3 of the 5 seconds have passed, the next wait
    // lasts at most 2. Less than a millisecond left rounds down to 0 and counts as expired, and a
    // negative value never reaches poll, which would take it as no limit.
    bool WaitWritable() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{m_fd, POLLOUT, 0};
        return poll(&p, 1, static_cast<int>(left)) > 0 && (p.revents & POLLOUT) != 0;
    }

    int m_fd;
    const std::string& m_bytes;
    size_t m_read = 0;
    Clock::time_point m_deadline;
};

}  // namespace

// The accept loop's task queue: the worker pool and, in front of it, the gate.
// Admission runs on the accept thread, since it never waits.
class GuardedHttpServer::GatedQueue final : public httplib::TaskQueue {
public:
    GatedQueue(GuardedHttpServer& server, std::size_t threads)
        : m_server(server),
          m_pool(threads),
          m_gate(server.m_limits, [this](std::function<void()> job) { m_pool.enqueue(std::move(job)); },
                 [&server](int fd, const std::string& bytes) { server.Serve(fd, bytes); }) {
        m_server.m_gate = &m_gate;
    }
    // Runs the job at once on the accept thread; it leads to process_and_close_socket, which only
    // admits the socket.
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {
        // Sockets are turned away first, then the gate stops, and the pool that runs its jobs ends
        // last.
        m_server.m_gate = nullptr;
        m_gate.Stop();
        m_pool.shutdown();
    }

private:
    GuardedHttpServer& m_server;
    // Declared before the gate so that it is built first and destroyed last: the gate's job
    // callback uses it.
    httplib::ThreadPool m_pool;
    HttpRequestGate m_gate;
};

GuardedHttpServer::GuardedHttpServer(int workerThreads, const HttpWireServerLimits& limits) : m_limits(limits) {
    const std::size_t threads = workerThreads > 0 ? static_cast<std::size_t>(workerThreads) : 1;
    // httplib calls this when it starts listening and deletes the queue it gets.
    new_task_queue = [this, threads] { return new GatedQueue(*this, threads); };
}

void GuardedHttpServer::WidenBacklog() {
    // Read once, so the check and the call see the same socket.
    const socket_t sock = svr_sock_;
    // Listening again on a listening socket only changes its queue's length.
    if (sock != INVALID_SOCKET) (void)::listen(sock, kBacklog);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    // No queue is open to take the socket, so it is closed here. Otherwise it is handed to the
    // gate and must not be closed in this function.
    if (!m_gate) {
        shutdown(sock, SHUT_RDWR);
        close(sock);
        return false;
    }
    m_gate->Admit(sock);
    return true;
}

void GuardedHttpServer::Serve(int fd, const std::string& bytes) {
    GatheredStream stream(fd, bytes);
    // Passing true makes httplib treat this as the connection's last request; what it reports back
    // in `closed` is not used.
    bool closed = false;
    (void)process_request(stream, true, closed, nullptr);
}

}  // namespace zorv::platform::http_wire
