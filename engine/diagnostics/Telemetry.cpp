/*
 * Collects events in a bounded in-memory ring and appends them to a file as one JSON object per
 * line. Record filters by the enabled flag and the category's sample rate, then stores the
 * properties as text; Flush takes the whole ring and turns it into lines. One mutex guards the
 * ring, rates, generators, capacity and flag, and text building in Record and file work in Flush
 * stay outside it. The console commands and the engine's own events go through the single instance
 * from Get.
 */
#include "diagnostics/Telemetry.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "diagnostics/TelemetryConsent.h"
#include "platform/FileSystem.h"

namespace zorv::core {
namespace {

using Json = nlohmann::json;

// Invalid UTF-8 is replaced rather than thrown, so no caller's text can fail a record or a flush.
std::string Compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Wall-clock time since the Unix epoch in steps of 100 ns, 10000000 to the second. It can jump
// when the system clock is set, so it does not prove the order of events.
std::int64_t NowTicks() {
    using namespace std::chrono;
    return duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Telemetry& Telemetry::Get() {
    static Telemetry store;
    return store;
}

// Call with m_mutex held, as it changes m_generators. A new category starts from state 0, so its
// first roll is 1013904223 / 4294967296, about 0.236: kept at rate 0.5, dropped at 0.2. Each
// category has its own repeatable sequence, which events of other categories do not disturb.
float Telemetry::SampleRoll(const std::string& category) {
    std::uint64_t& state = m_generators[category];
    state = state * 1664525ull + 1013904223ull;
    return static_cast<float>(static_cast<std::uint32_t>(state)) * (1.0f / 4294967296.0f);
}

bool Telemetry::Record(std::string_view name, std::string_view category, const Json& properties) {
    std::string categoryText(category);
    // Serialised before the lock is taken, so large properties do not hold up other threads; the
    // cost is paid even for an event that is then dropped.
    std::string propertiesText = Compact(properties);
    std::lock_guard lock(m_mutex);
    if (!m_enabled) return false;
    // A category without an entry is always kept. Rates of 0 and 1 are settled without a roll, so
    // only rates in between advance the generator.
    if (auto it = m_rates.find(categoryText); it != m_rates.end()) {
        const float rate = it->second;
        if (rate <= 0.0f) return false;
        if (rate < 1.0f && SampleRoll(categoryText) >= rate) return false;
    }
    // The ring drops its oldest events once it is over capacity, so recording never fails for lack
    // of room.
    m_ring.push_back(TelemetryEvent{std::string(name), std::move(categoryText), NowTicks(), std::move(propertiesText)});
    while (m_ring.size() > m_capacity) m_ring.pop_front();
    return true;
}

std::string Telemetry::EventLine(const TelemetryEvent& event) {
    Json line = Json::object();
    line["category"] = event.category;
    line["name"] = event.name;
    // Written by Record from a caller's few properties.
    constexpr core::DocumentBounds kPropertiesBounds{.maxBytes = 1u << 20, .maxDepth = 32, .maxValues = 64u << 10};
    // Properties that do not parse within the bounds become an empty object, so the event still
    // gets its line.
    line["properties"] = core::ParseJsonDocument(event.properties, kPropertiesBounds).value_or(Json::object());
    // Ticks to whole seconds: 17000000005000000 becomes 1700000000, and the half second is lost.
    line["timestamp"] = event.timestamp / 10000000;
    return Compact(line);
}

void Telemetry::PutBack(std::deque<TelemetryEvent> batch) {
    std::lock_guard lock(m_mutex);
    for (TelemetryEvent& event : batch) m_ring.push_back(std::move(event));
    while (m_ring.size() > m_capacity) m_ring.pop_front();
}

// An empty ring counts as success and leaves the file and its folder untouched. The enabled flag
// is not consulted, so events recorded before recording was turned off can still be written.
bool Telemetry::Flush(const std::string& path) {
    std::deque<TelemetryEvent> batch;
    {
        std::lock_guard lock(m_mutex);
        if (m_ring.empty()) return true;
        // Swapping takes the events out in constant time; other threads go on recording into the
        // emptied ring while this one formats and writes.
        batch.swap(m_ring);
    }
    std::string text;
    text.reserve(batch.size() * 96);
    for (const TelemetryEvent& event : batch) {
        text += EventLine(event);
        text += '\n';
    }
    // The result is ignored because a missing folder makes the open below fail, and that is
    // reported.
    if (const std::size_t slash = path.find_last_of("/\\"); slash != std::string::npos)
        (void)platform::CreateDirectories(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) {
        Log<"Core">(LogLevel::Warning, "Telemetry::Flush: cannot open '{}' for append", path);
        PutBack(std::move(batch));
        return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The stream buffers, so a full disk may show only now; checking the state before this would
    // miss it.
    out.flush();
    if (!out) {
        Log<"Core">(LogLevel::Warning, "Telemetry::Flush: short write on '{}'", path);
        PutBack(std::move(batch));
        return false;
    }
    return true;
}

// A copy, unlike DrainRing: the ring keeps its events and they can still be flushed.
std::vector<TelemetryEvent> Telemetry::RecentEvents() const {
    std::lock_guard lock(m_mutex);
    return {m_ring.begin(), m_ring.end()};
}

// The caller becomes the sole owner of these events; a later Flush will not write them.
std::vector<TelemetryEvent> Telemetry::DrainRing() {
    std::deque<TelemetryEvent> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_ring);
    }
    return {std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end())};
}

std::uint32_t Telemetry::RingCapacity() const {
    std::lock_guard lock(m_mutex);
    return m_capacity;
}

std::uint32_t Telemetry::RingCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::uint32_t>(m_ring.size());
}

bool Telemetry::IsEnabled() const {
    std::lock_guard lock(m_mutex);
    return m_enabled;
}

// Affects later Record calls only; events already in the ring stay there.
void Telemetry::SetEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_enabled = enabled;
}

// Out-of-range rates are clamped: -0.5 is stored as 0 and drops the whole category, 3 is stored as
// 1 and keeps it.
void Telemetry::SetSampleRate(std::string_view category, float rate) {
    const float clamped = rate < 0.0f ? 0.0f : (rate > 1.0f ? 1.0f : rate);
    std::lock_guard lock(m_mutex);
    m_rates[std::string(category)] = clamped;
}

float Telemetry::GetSampleRate(std::string_view category) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_rates.find(std::string(category));
    return it == m_rates.end() ? 1.0f : it->second;
}

// Clearing the generators makes each category's rolls start over, so the same calls are sampled
// the same way again. Recording is switched on even if it was off before.
void Telemetry::Reset() {
    std::lock_guard lock(m_mutex);
    m_ring.clear();
    m_rates.clear();
    m_generators.clear();
    m_capacity = kDefaultCapacity;
    m_enabled = true;
}

// This and the three functions below share the category "engine", so one sample rate governs them
// all and each can return false when its event is sampled out.
bool Telemetry::RecordBoot(std::string_view version, std::string_view platform) {
    return Get().Record("engine.boot", "engine", Json{{"version", version}, {"platform", platform}});
}

bool Telemetry::SendHeartbeat(std::uint64_t sessionSeconds, std::uint64_t frameCount) {
    return Get().Record("engine.heartbeat", "engine", Json{{"sessionSeconds", sessionSeconds}, {"frameCount", frameCount}});
}

bool Telemetry::RecordShutdown(std::uint64_t sessionSeconds) {
    return Get().Record("engine.shutdown", "engine", Json{{"sessionSeconds", sessionSeconds}});
}

bool Telemetry::RecordSaveCommit(std::string_view kind, std::string_view name) {
    return Get().Record("save.commit", "engine", Json{{"kind", kind}, {"name", name}});
}

// The Telemetry folder need not exist, as Flush creates it.
std::string TelemetryEventsPath(const std::string& savedFolder) { return savedFolder + "/Telemetry/events.ndjson"; }

void Telemetry::RegisterConsoleCommand(const std::string& savedFolder) {
    using Call = ConsoleVerbCall;
    // The answer counts only once it is on disk.
    const auto consent = [savedFolder](bool on) {
        return [savedFolder, on](const Call&) {
            Get().SetEnabled(on);
            const std::string state = std::string("telemetry ") + (on ? "enabled" : "disabled");
            return state + (SaveTelemetryConsent(savedFolder, on) ? " (consent persisted)" : " (consent NOT persisted; see log)");
        };
    };
    ConsoleVerbTable table;
    table.command = "telemetry";
    // A bare line, and a word it does not know, show the state.
    table.bare = [](const Call&) {
        const Telemetry& store = Get();
        return std::string("telemetry enabled=") + (store.IsEnabled() ? "true" : "false") + ", " +
               std::to_string(store.RingCount()) + " event(s) in ring";
    };
    table.unknownReply = table.bare;
    table.verbs = {
        {"enable", "", consent(true)},
        {"disable", "", consent(false)},
        {"event", "<name> [category]",
         [](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             // args[0] is the verb itself, so the name is args[1] and the optional category
             // args[2].
             if (args.size() < 2) return "usage: telemetry event <name> [category]";
             const std::string category = args.size() >= 3 ? args[2] : "manual";
             const bool recorded = Get().Record(args[1], category, Json::object());
             return "event '" + args[1] + "' [" + category + "] " + (recorded ? "recorded" : "dropped (disabled or sampled out)");
         }},
        {"flush", "",
         [savedFolder](const Call&) -> std::string {
             Telemetry& store = Get();
             // Read first, because a successful Flush leaves the ring empty.
             const std::uint32_t count = store.RingCount();
             const std::string path = TelemetryEventsPath(savedFolder);
             if (!store.Flush(path)) return "flush failed: " + path;
             return "flushed " + std::to_string(count) + " event(s) to " + path;
         }},
    };
    RegisterConsoleVerbs(ConsoleSystem::Instance(), std::move(table), "Telemetry, its state on a bare line");
}

}  // namespace zorv::core
