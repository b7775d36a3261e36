#pragma once
// The process-wide store of telemetry events: a bounded ring behind an enable
// gate and per-category sampling, appended to a newline-delimited JSON file
// on Flush. Nothing is sent anywhere. Any thread; one mutex.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zorv::core {

struct TelemetryEvent {
    std::string name;
    std::string category;
    std::int64_t timestamp = 0;  // 100-nanosecond ticks since 1970-01-01 UTC
    std::string properties;      // a compact JSON object, invalid UTF-8 already replaced
};

class Telemetry {
public:
    static constexpr std::uint32_t kDefaultCapacity = 1024;

    static Telemetry& Get();

    // False when the gate is closed or the category was sampled out.
    bool Record(std::string_view name, std::string_view category, const nlohmann::json& properties);
    // Appends the ring to the file and empties it; true also when there was
    // nothing to write. A failed write puts the events back.
    bool Flush(const std::string& path);
    std::vector<TelemetryEvent> RecentEvents() const;
    // Empties the ring without writing it anywhere; the events, oldest first.
    std::vector<TelemetryEvent> DrainRing();
    std::uint32_t RingCount() const;
    std::uint32_t RingCapacity() const;
    bool IsEnabled() const;
    void SetEnabled(bool enabled);
    // Clamped into [0, 1]; a category without a rate records everything.
    void SetSampleRate(std::string_view category, float rate);
    float GetSampleRate(std::string_view category) const;
    // Back to the store as first made: no events, no rates, fresh rolls, the
    // default capacity and an open gate. The stored consent is not touched.
    void Reset();

    // The engine's standard events, all in category "engine".
    static bool RecordBoot(std::string_view version, std::string_view platform);
    static bool SendHeartbeat(std::uint64_t sessionSeconds, std::uint64_t frameCount);
    static bool RecordShutdown(std::uint64_t sessionSeconds);
    // After a save into a named slot.
    static bool RecordSaveCommit(std::string_view kind, std::string_view name);

    // "telemetry": status, enable, disable, event, flush; consent and events
    // live under the Saved folder.
    static void RegisterConsoleCommand(const std::string& savedFolder);

    // The line written for one event.
    static std::string EventLine(const TelemetryEvent& event);

private:
    Telemetry() = default;
    float SampleRoll(const std::string& category);
    void PutBack(std::deque<TelemetryEvent> batch);

    mutable std::mutex m_mutex;
    std::deque<TelemetryEvent> m_ring;
    std::unordered_map<std::string, float> m_rates;
    std::unordered_map<std::string, std::uint64_t> m_generators;
    std::uint32_t m_capacity = kDefaultCapacity;
    bool m_enabled = true;
};

// The events file under the Saved folder.
std::string TelemetryEventsPath(const std::string& savedFolder);

}  // namespace zorv::core
