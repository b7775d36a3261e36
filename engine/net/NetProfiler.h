#pragma once
// Network CPU profiler: 13 fixed zones of wall time, calls and bytes, filled by
// scopes in the transport, channel, connection manager and replication sender.
// Off until started; then one flag test per zone. Main thread only.

#include <cstdint>
#include <string>

namespace zorv::net {

enum class NetProfileZone : std::uint8_t {
    Tick = 0,
    Serialize,
    Broadcast,
    ChannelSend,
    Flush,
    BuildPacket,
    SendData,
    Seal,
    Sendto,
    Poll,
    Recvfrom,
    Open,
    ChannelRecv,
    Count
};

struct NetProfileZoneStats {
    std::uint64_t totalNs = 0;
    std::uint64_t calls = 0;
    std::uint64_t bytes = 0;
};

void StartNetProfiler();
void ResetNetProfile();
bool IsNetProfilerEnabled();
double NetProfileElapsedSeconds();
const char* NetProfileZoneName(std::uint32_t zone);
const NetProfileZoneStats& GetNetProfileZone(NetProfileZone zone);
void AddNetProfileBytes(NetProfileZone zone, std::uint64_t bytes);
// A negative `seconds` means the time since the profiler started.
std::string FormatNetProfileReport(double seconds);

namespace detail {
extern bool g_netProfileEnabled;
std::uint64_t NetProfileNowNs();
void AddNetProfileTime(NetProfileZone zone, std::uint64_t ns);
}  // namespace detail

class NetProfileScope {
public:
    explicit NetProfileScope(NetProfileZone zone)
        : m_zone(zone), m_enabled(detail::g_netProfileEnabled), m_start(m_enabled ? detail::NetProfileNowNs() : 0) {}
    ~NetProfileScope() {
        if (m_enabled) detail::AddNetProfileTime(m_zone, detail::NetProfileNowNs() - m_start);
    }
    NetProfileScope(const NetProfileScope&) = delete;
    NetProfileScope& operator=(const NetProfileScope&) = delete;

private:
    NetProfileZone m_zone;
    bool m_enabled;
    std::uint64_t m_start;
};

}  // namespace zorv::net
