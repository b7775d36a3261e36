#pragma once
// Gathers each accepted connection's request head on one thread of its own,
// under a deadline and a size bound and with a cap per client address, and
// hands only complete heads to the request threads. A client that sends
// slowly, or sends without end, holds a socket and a few bytes, never a
// request thread.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/HttpWire.h"

namespace zorv::platform::http_wire {

class HttpRequestGate {
public:
    // Runs a job on a request thread.
    using Dispatch = std::function<void(std::function<void()> job)>;
    // Answers the request whose head (and whatever came with it) is `bytes`; the gate closes `fd` after.
    using Serve = std::function<void(int fd, const std::string& bytes)>;

    HttpRequestGate(const HttpWireServerLimits& limits, Dispatch dispatch, Serve serve);
    ~HttpRequestGate();
    HttpRequestGate(const HttpRequestGate&) = delete;
    HttpRequestGate& operator=(const HttpRequestGate&) = delete;

    // Takes the accepted socket; returns at once. Any thread.
    void Admit(int fd);
    // Closes every connection still waiting for its head; nothing is dispatched after.
    void Stop();

private:
    struct Waiting {
        int fd = -1;
        std::string client;
        std::chrono::steady_clock::time_point deadline;
        std::string bytes;
    };

    void Run();
    // Reads what is there; true once the connection left the waiting list.
    bool Read(Waiting& waiting);
    void Refuse(Waiting& waiting, HttpWireRefusal refusal);
    void Close(int fd, const std::string& client);

    HttpWireServerLimits m_limits;
    Dispatch m_dispatch;
    Serve m_serve;
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;  // guards m_admitted and m_perClient
    std::vector<Waiting> m_admitted;
    std::unordered_map<std::string, std::uint32_t> m_perClient;
    std::vector<Waiting> m_waiting;  // the gate thread's own, oldest first
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace zorv::platform::http_wire
