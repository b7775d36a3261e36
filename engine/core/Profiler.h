#pragma once
// Frame profiler: nested named zones of the current frame and a ring of the
// last 240 frames' statistics, saved to and read from ".zorvtrace" JSON.
// Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::core {

inline constexpr uint32_t kInvalidZone = 0xFFFFFFFFu;

struct ProfileZone {
    std::string name;
    double start = 0.0;     // absolute milliseconds on the monotonic clock
    double duration = 0.0;  // milliseconds; 0 while open
    uint32_t depth = 0;
    // The zone opened just before this one when depth > 0 (the enclosing zone
    // only while that one is still open), else kInvalidZone.
    uint32_t parent = kInvalidZone;
};

struct FrameStats {
    double total = 0.0;
    double cpu = 0.0;
    double gpu = 0.0;
    double sim = 0.0;
    double rndr = 0.0;
    double pres = 0.0;
    uint32_t draws = 0;
    uint32_t tris = 0;
};

class Profiler {
public:
    static constexpr uint32_t kHistorySize = 240;

    static Profiler& Instance();

    void BeginFrame();
    // kInvalidZone while disabled, and nothing is recorded.
    uint32_t BeginZone(std::string_view name);
    void EndZone(uint32_t index);
    void EndFrame() {}

    void SubmitFrameStats(const FrameStats& stats);
    double GetAverageFrameMs() const;
    double GetFps() const;

    bool SaveTrace(const std::string& path) const;
    // Reads a trace into the caller's lists; leaves the profiler untouched.
    // Anything but a "zorvtrace" object within the size, count and range
    // bounds is refused whole, with both lists left empty and a logged cause.
    static bool LoadTrace(const std::string& path, std::vector<ProfileZone>& zones, std::vector<FrameStats>& history);

    const std::vector<ProfileZone>& GetZones() const { return m_zones; }
    uint32_t GetCurrentDepth() const { return m_depth; }
    // Valid slots are 0..count-1; once full the oldest is at the write index.
    const std::array<FrameStats, kHistorySize>& GetHistory() const { return m_history; }
    uint32_t GetHistoryCount() const { return m_historyCount; }
    uint32_t GetHistoryWriteIndex() const { return m_historyWrite; }

    // Switched by the editor's profiler panel; only zone recording stops.
    bool enabled = true;

private:
    std::vector<ProfileZone> m_zones;
    uint32_t m_depth = 0;
    std::array<FrameStats, kHistorySize> m_history{};
    uint32_t m_historyCount = 0;
    uint32_t m_historyWrite = 0;
};

// Opens a zone for the enclosing scope, closing it however the scope is left.
class ScopedZone {
public:
    explicit ScopedZone(std::string_view name) : m_index(Profiler::Instance().BeginZone(name)) {}
    ~ScopedZone() { Profiler::Instance().EndZone(m_index); }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    uint32_t m_index;
};

}  // namespace zorv::core

#define ZORV_PROFILE_CONCAT_INNER(a, b) a##b
#define ZORV_PROFILE_CONCAT(a, b) ZORV_PROFILE_CONCAT_INNER(a, b)
#if defined(ZORV_RUNTIME)
#define ZORV_PROFILE_ZONE(name)
#else
#define ZORV_PROFILE_ZONE(name) ::zorv::core::ScopedZone ZORV_PROFILE_CONCAT(zorvProfileZone_, __LINE__)(name)
#endif
