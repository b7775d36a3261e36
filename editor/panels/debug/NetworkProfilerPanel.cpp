#include "editor/panels/debug/NetworkProfilerPanel.h"

#include <cstdio>

#include "editor/panels/ByteSize.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/registry/NetworkProfileReadout.h"
#include "net/Connection.h"
#include "net/NetMessage.h"
#include "net/NetworkManager.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

constexpr size_t kNetLineBytes = 160;

template <class... Args>
std::string NetText(const char* format, Args... args) {
    char text[kNetLineBytes];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}

unsigned long long PacketCount(uint64_t value) { return static_cast<unsigned long long>(value); }

}  // namespace

const char* NetworkProfilerPanel::RoleName(uint8_t role) {
    if (role == static_cast<uint8_t>(net::NetworkRole::Server)) return "Server";
    if (role == static_cast<uint8_t>(net::NetworkRole::Client)) return "Client";
    return "None";
}

const char* NetworkProfilerPanel::StateName(uint8_t state) {
    static constexpr const char* kNames[] = {"Disconnected", "Connecting", "Connected", "Disconnecting"};
    return state < 4 ? kNames[state] : "?";
}

std::string NetworkProfilerPanel::HeaderLine(const net::NetworkManager& network) {
    const std::string_view transport = network.TransportName();
    return NetText("Transport: %-9.*s  Role: %-7s  Connections: %u  Running: %s", static_cast<int>(transport.size()),
                  transport.data(), RoleName(static_cast<uint8_t>(network.GetRole())), network.GetConnectedCount(),
                  network.IsActive() ? "yes" : "no");
}

std::vector<std::string> NetworkProfilerPanel::TrafficLines(const net::NetworkManager& network) {
    return {NetText("Sent:     %s  (%llu packets)", FormatBytes(network.BytesSent()).c_str(), PacketCount(network.MessagesSent())),
            NetText("Received: %s  (%llu packets)", FormatBytes(network.BytesReceived()).c_str(),
                   PacketCount(network.MessagesReceived()))};
}

std::vector<std::string> NetworkProfilerPanel::PacketTypeLines(const net::NetworkManager& network) {
    std::vector<std::string> lines = {"Type             Sent    Recv"};
    for (size_t kind = 0; kind < net::kMessageKindCount; ++kind) {
        lines.push_back(NetText("%-14s  %6llu  %6llu", net::MessageTypeName(static_cast<uint8_t>(kind)),
                               PacketCount(network.SentByKind()[kind]), PacketCount(network.ReceivedByKind()[kind])));
    }
    return lines;
}

std::vector<std::string> NetworkProfilerPanel::ConnectionLines(const net::NetworkManager& network) {
    const std::vector<net::Connection> connections = network.GetConnections();
    if (connections.empty()) return {kNoConnections};
    std::vector<std::string> lines = {"ID     Player  State        Ping(ms)"};
    for (const net::Connection& connection : connections) {
        lines.push_back(NetText("%-5u  %-6u  %-12s  %.1f", connection.id, static_cast<unsigned>(connection.playerId),
                               StateName(static_cast<uint8_t>(connection.state)), static_cast<double>(connection.rttMs)));
    }
    return lines;
}

void NetworkProfilerPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    net::NetworkManager* const network = Network();
    Draw(network, gui);
}

void NetworkProfilerPanel::Draw(net::NetworkManager* const& network, ui::Gui& gui) {
    if (!network) {
        gui.TextDisabled(kNoSession);
        gui.TextWrapped(kNoSessionHelp);
        return;
    }
    gui.Text(HeaderLine(*network));
    gui.SameLine(kResetButtonX);
    if (gui.SizedButton("Reset Stats", {100.0f, 22.0f})) network->ResetStats();

    gui.Separator();
    for (const std::string& line : TrafficLines(*network)) gui.Text(line);

    gui.Separator();
    if (gui.CollapsingHeader("Packets by Type")) {
        const std::vector<std::string> lines = PacketTypeLines(*network);
        gui.Text(lines.front());
        gui.Separator();
        for (size_t i = 1; i < lines.size(); ++i) gui.Text(lines[i]);
    }
    if (gui.CollapsingHeader("Connections")) {
        const std::vector<std::string> lines = ConnectionLines(*network);
        if (lines.size() == 1) {
            gui.TextDisabled(lines.front());
            return;
        }
        gui.Text(lines.front());
        gui.Separator();
        for (size_t i = 1; i < lines.size(); ++i) gui.Text(lines[i]);
    }
}

std::string NetworkProfilerPanel::Summary() const {
    const net::NetworkManager* network = Network();
    if (!network) return std::string(kNoSession) + " | " + kNoSessionHelp;
    std::vector<std::string> lines = {HeaderLine(*network)};
    for (auto part : {TrafficLines(*network), PacketTypeLines(*network), ConnectionLines(*network)})
        lines.insert(lines.end(), part.begin(), part.end());
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " | ") + line;
    return text;
}

std::string NetworkProfilerPanel::ResetStats() {
    net::NetworkManager* network = Network();
    if (!network) return std::string(kNoSession);
    network->ResetStats();
    return Summary();
}

// Read each frame: the session may start after the editor and ends before it.
void NetworkProfilerPanel::Start(EditorContext& context) {
    const EditorEngineServices* engine = &context.Engine();
    if (!m_source && engine->network) {
        m_source = [engine]() -> net::NetworkManager* { return engine->network ? engine->network->Network() : nullptr; };
    }
    context.NetworkProfile().Serve({[this] { return Summary(); }, [this] { return ResetStats(); }});
}

}  // namespace zorv::editor
