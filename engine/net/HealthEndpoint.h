#pragma once
// The HTTP health endpoint: GET /health (200 or 503 with the reason), /status
// (JSON), /metrics (Prometheus text) and / (an index). Request threads only see
// copies of the last published snapshot; they never touch engine objects.
// Slow, huge or numerous requests are held off before they reach a request
// thread: a deadline and a size bound for headers, a cap per client address.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "net/HealthSnapshot.h"

namespace zorv::platform {
class HttpWireServer;
enum class HttpWireRefusal : int;
}

namespace zorv::app {

class HealthEndpoint {
public:
    HealthEndpoint();
    ~HealthEndpoint();
    HealthEndpoint(const HealthEndpoint&) = delete;
    HealthEndpoint& operator=(const HealthEndpoint&) = delete;

    // Port 0 binds any free port. True when serving (also when already running).
    bool Start(const std::string& host, std::uint16_t port);
    void Stop();
    bool IsRunning() const { return m_running.load(); }
    std::uint16_t BoundPort() const { return m_boundPort.load(); }

    // Main thread only.
    void PublishSnapshot(const HealthSnapshot& snapshot);
    HealthSnapshot CopySnapshot() const;

    // The first failing check decides; `reason` is emptied when healthy.
    static bool CheckHealth(const HealthSnapshot& snapshot, double now, std::string* reason);

private:
    std::unique_ptr<platform::HttpWireServer> MakeServer();
    void RegisterRoutes();
    void ReportRefusal(platform::HttpWireRefusal refusal, const std::string& client);

    std::unique_ptr<platform::HttpWireServer> m_server;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded{false};
    mutable std::mutex m_mutex;
    HealthSnapshot m_snapshot;
    std::atomic<bool> m_running{false};
    std::atomic<std::uint16_t> m_boundPort{0};
    std::array<std::atomic<bool>, 4> m_refusalReported{};
};

}  // namespace zorv::app
