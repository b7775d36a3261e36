/*
 * Start binds the socket on the calling thread, hands the blocking accept loop to a worker and
 * waits up to ten seconds for the server to report that it is running. Set up routes through
 * Server() before Start, and read Port() only once Start has returned true.
 */
#pragma once
// A cpp-httplib server (plain or TLS) on 127.0.0.1 and a free port, run on its
// own thread until destroyed.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

namespace zorv::test {

class LocalServer {
public:
    explicit LocalServer(std::unique_ptr<httplib::Server> server) : m_server(std::move(server)) {}
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;
    bool Start() {
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port <= 0) return false;
        // The port is already bound and stored here, so the worker only has to accept;
        // listen_after_bind blocks until stop() is called.
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        return m_server->is_running();
    }
    ~LocalServer() {
        // stop() makes the accept loop return, which lets join finish. The joinable test covers an
        // object whose Start was not called or failed to bind.
        m_server->stop();
        if (m_thread.joinable()) m_thread.join();
    }
    httplib::Server& Server() { return *m_server; }
    int Port() const { return m_port; }

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};

}  // namespace zorv::test
