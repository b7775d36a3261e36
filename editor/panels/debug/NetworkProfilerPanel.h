#pragma once
// The "Network Profiler" dock window: the state and traffic counters of the
// process's connection manager and its live connections. It keeps nothing of
// its own; without a network session it says how to start one. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::net {
class NetworkManager;
}

namespace zorv::editor {

class NetworkProfilerPanel : public EditorPanel {
public:
    static constexpr const char* kNoSession = "(no network session)";
    static constexpr const char* kNoSessionHelp =
        "This process has no network role. Launch with --connect=<host[:port]> to join a server (or run a dedicated "
        "server via ZorvServer / --server) and this panel shows the live session.";
    static constexpr const char* kNoConnections = "(no active connections)";
    static constexpr float kResetButtonX = 420.0f;

    // The engine's connection manager while the process has a network role, else null.
    using NetworkSource = std::function<net::NetworkManager*()>;

    std::string_view Name() const override { return "Network Profiler"; }
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    void Draw(net::NetworkManager* const& network, ui::Gui& gui);

    net::NetworkManager* Network() const { return m_source ? m_source() : nullptr; }

    static const char* RoleName(uint8_t role);
    static const char* StateName(uint8_t state);

    static std::string HeaderLine(const net::NetworkManager& network);
    static std::vector<std::string> TrafficLines(const net::NetworkManager& network);
    static std::vector<std::string> PacketTypeLines(const net::NetworkManager& network);
    // The header row and one row per connection, or the no-connections text.
    static std::vector<std::string> ConnectionLines(const net::NetworkManager& network);

    // What the window shows with both sections open, lines joined by " | ".
    std::string Summary() const;
    // "Reset Stats"; the summary after it.
    std::string ResetStats();

private:
    NetworkSource m_source;
};

}  // namespace zorv::editor
