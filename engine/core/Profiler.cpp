/*
 * Records nested timed zones for one frame and a ring of frame statistics, and moves both to and
 * from JSON trace files. BeginFrame empties the zone list, BeginZone appends to it and returns the
 * index that EndZone needs to fill in the duration. Frame statistics arrive separately through
 * SubmitFrameStats and outlive BeginFrame. SaveTrace writes the recorded state, while LoadTrace
 * fills the caller's lists after checks that run from file size to document shape to single
 * records.
 */
#include "core/Profiler.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"

namespace zorv::core {

namespace {

double NowMs() { return platform::GetTimeSeconds() * 1000.0; }

using nlohmann::json;

// A saved trace holds one frame's zones and at most 240 frames. The bounds
// keep a hostile file from costing more than about a hundred megabytes or a
// timeline thousands of lanes tall.
constexpr std::uint64_t kMaxTraceFileBytes = 32ull << 20;
constexpr size_t kMaxTraceZones = 200000;
// Room for six values per zone (the object and its five members), nine per frame (the object and
// its eight members) and 16 for the root and its own members: 1,200,000 + 2,160 + 16 = 1,202,176.
// A new member in either record needs its factor raised, or a full trace may no longer load.
constexpr size_t kMaxTraceValues = kMaxTraceZones * 6 + Profiler::kHistorySize * 9 + 16;
constexpr uint32_t kMaxTraceDepth = 1023;
// A trace is an object of two lists of flat records.
constexpr DocumentBounds kTraceDocumentBounds{.maxBytes = kMaxTraceFileBytes, .maxDepth = 8, .maxValues = kMaxTraceValues};
// Zone names are short labels; a longer one is no zone of ours.
constexpr size_t kMaxZoneNameBytes = 256;
constexpr double kMaxTraceMs = 1e12;  // about 31 years on the steady clock

// A NaN fails the first comparison and is refused too. Only a zone's start may be negative;
// durations and frame times may not.
bool InTraceRange(double ms, bool mayBeNegative) {
    return ms <= kMaxTraceMs && ms >= (mayBeNegative ? -kMaxTraceMs : 0.0);
}

// Trace files come from outside: every member must have the expected type and
// range, or the whole file is refused.
bool ReadZone(const json& j, uint32_t index, ProfileZone& z) {
    if (!j.is_object()) return false;
    // A parent must come earlier in the list, so following parents upwards always ends: zone 0 can
    // only have kInvalidZone, and zone 3 may name 0, 1 or 2. On false, z may be partly filled and
    // the caller drops it.
    return ReadJsonString(j, "name", z.name) && z.name.size() <= kMaxZoneNameBytes && ReadJsonNumber(j, "start", z.start) &&
           ReadJsonNumber(j, "dur", z.duration) && ReadJsonInteger(j, "depth", z.depth) &&
           ReadJsonInteger(j, "parent", z.parent) && InTraceRange(z.start, true) && InTraceRange(z.duration, false) &&
           z.depth <= kMaxTraceDepth && (z.parent == kInvalidZone || z.parent < index);
}

bool ReadStats(const json& j, FrameStats& s) {
    if (!j.is_object()) return false;
    return ReadJsonNumber(j, "total", s.total) && ReadJsonNumber(j, "cpu", s.cpu) && ReadJsonNumber(j, "gpu", s.gpu) &&
           ReadJsonNumber(j, "sim", s.sim) && ReadJsonNumber(j, "rndr", s.rndr) &&
           ReadJsonNumber(j, "pres", s.pres) && ReadJsonInteger(j, "draws", s.draws) &&
           ReadJsonInteger(j, "tris", s.tris) && InTraceRange(s.total, false) && InTraceRange(s.cpu, false) &&
           InTraceRange(s.gpu, false) && InTraceRange(s.sim, false) && InTraceRange(s.rndr, false) &&
           InTraceRange(s.pres, false);
}

// The reason a parsed document is not a trace, or empty when it is one.
std::string TraceRefusal(const json& root) {
    // The type is checked before the lists, so a foreign JSON file is named as such. A missing
    // "zones" or "history" is accepted and loads as an empty list; one that is present must be an
    // array within its bound.
    if (!root.is_object()) return "its root is not an object";
    const json* type = JsonMember(root, "type");
    if (!type || !type->is_string() || type->get_ref<const std::string&>() != "zorvtrace")
        return "its \"type\" is not \"zorvtrace\"";
    const json* zones = JsonMember(root, "zones");
    const json* history = JsonMember(root, "history");
    if ((zones && !zones->is_array()) || (history && !history->is_array()))
        return "its \"zones\" or \"history\" is not an array";
    if (zones && zones->size() > kMaxTraceZones)
        return "it holds more than " + std::to_string(kMaxTraceZones) + " zones";
    if (history && history->size() > Profiler::kHistorySize)
        return "it holds more than " + std::to_string(Profiler::kHistorySize) + " frames";
    return {};
}

}  // namespace

Profiler& Profiler::Instance() {
    static Profiler profiler;
    return profiler;
}

void Profiler::BeginFrame() {
    m_zones.clear();  // keeps its storage for the next frame
    // Starting again from 0 keeps a zone left open in the last frame from pushing this frame's
    // zones deeper.
    m_depth = 0;
}

// The returned index must go back to EndZone before the next BeginFrame, which empties the list it
// points into. For A, then B opened and closed inside A, then C inside A, the indices are 0, 1 and
// 2; C gets depth 1 and parent 1.
uint32_t Profiler::BeginZone(std::string_view name) {
    if (!enabled) return kInvalidZone;
    const uint32_t n = static_cast<uint32_t>(m_zones.size());
    ProfileZone& zone = m_zones.emplace_back();
    zone.name.assign(name);
    // Read after the list has grown and the name is copied, so that work is not counted in this
    // zone's own time.
    zone.start = NowMs();
    zone.depth = m_depth;
    zone.parent = (n > 0 && m_depth > 0) ? n - 1 : kInvalidZone;
    ++m_depth;
    return n;
}

void Profiler::EndZone(uint32_t index) {
    // The range test also catches kInvalidZone, so a zone begun while recording was off ends
    // without effect even if recording is on by then.
    if (!enabled || index >= m_zones.size()) return;
    ProfileZone& zone = m_zones[index];
    zone.duration = NowMs() - zone.start;
    if (m_depth > 0) --m_depth;
}

// The write index runs from 0 to 239 and wraps to 0, overwriting the oldest frame. The count stops
// at 240, which tells readers how many slots hold real data.
void Profiler::SubmitFrameStats(const FrameStats& stats) {
    m_history[m_historyWrite] = stats;
    m_historyWrite = (m_historyWrite + 1) % kHistorySize;
    if (m_historyCount < kHistorySize) ++m_historyCount;
}

double Profiler::GetAverageFrameMs() const {
    if (m_historyCount == 0) return 0.0;
    double sum = 0.0;
    // The order of the slots does not matter to a sum, so the write index is ignored. Totals of 10
    // and 20 ms average 15 ms, which GetFps turns into about 66.7.
    for (uint32_t i = 0; i < m_historyCount; ++i) sum += m_history[i].total;
    return sum / static_cast<double>(m_historyCount);
}

double Profiler::GetFps() const {
    const double avg = GetAverageFrameMs();
    // The floor covers an empty history and near-zero totals, which would otherwise divide by zero
    // or give absurd rates.
    return avg > 0.001 ? 1000.0 / avg : 0.0;
}

// The whole text is built in memory first, so a failure to serialise returns before the file is
// touched. The member names must match those ReadZone and ReadStats ask for, since those readers
// refuse a record without them.
bool Profiler::SaveTrace(const std::string& path) const {
    std::string text;
    try {
        json root = json::object();
        root["type"] = "zorvtrace";
        json zones = json::array();
        for (const ProfileZone& z : m_zones) {
            zones.push_back(
                {{"name", z.name}, {"start", z.start}, {"dur", z.duration}, {"depth", z.depth}, {"parent", z.parent}});
        }
        root["zones"] = std::move(zones);
        json history = json::array();
        for (uint32_t i = 0; i < m_historyCount; ++i) {
            const FrameStats& s = m_history[i];
            history.push_back({{"total", s.total},
                               {"cpu", s.cpu},
                               {"gpu", s.gpu},
                               {"sim", s.sim},
                               {"rndr", s.rndr},
                               {"pres", s.pres},
                               {"draws", s.draws},
                               {"tris", s.tris}});
        }
        root["history"] = std::move(history);
        // UTF-8 stays unescaped; a zone name that is not valid UTF-8 gets U+FFFD.
        text = root.dump(2, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception& e) {
        Log<"Core">(LogLevel::Error, "Profiler::SaveTrace: cannot serialise '{}': {}", path, e.what());
        return false;
    }
    if (!platform::WriteFileAtomic(path, text)) {
        Log<"Core">(LogLevel::Error, "Profiler::SaveTrace: cannot write '{}'", path);
        return false;
    }
    return true;
}

bool Profiler::LoadTrace(const std::string& path, std::vector<ProfileZone>& zones, std::vector<FrameStats>& history) {
    zones.clear();
    history.clear();
    std::string refusal;
    std::optional<std::string> text = platform::ReadRegularFile(path, kMaxTraceFileBytes, &refusal);
    if (!text) {
        // A filled refusal means the reader gave a reason for turning the file down; an empty one
        // is logged as a file that could not be opened.
        if (!refusal.empty())
            Log<"Core">(LogLevel::Error, "Profiler::LoadTrace: '{}' refused ({})", path, refusal);
        else
            Log<"Core">(LogLevel::Error, "Profiler::LoadTrace: cannot open '{}'", path);
        return false;
    }
    // Counted before the document is built, so a file of countless tiny values
    // is refused without the memory its document would take.
    std::string cause;
    std::optional<json> parsed = ParseJsonDocument(*text, kTraceDocumentBounds, &cause);
    if (!parsed) {
        if (IsJsonSyntaxError(cause))
            Log<"Core">(LogLevel::Error, "Profiler::LoadTrace: '{}' is not valid JSON (cut short or malformed)", path);
        else
            Log<"Core">(LogLevel::Error, "Profiler::LoadTrace: '{}' refused ({})", path, cause);
        return false;
    }
    const json& root = *parsed;
    if (const std::string why = TraceRefusal(root); !why.empty()) {
        Log<"Core">(LogLevel::Error, "Profiler::LoadTrace: '{}' refused ({})", path, why);
        return false;
    }

    // Carries the result across both loops: a bad zone breaks the first with ok false, and the
    // condition on the second then skips the history.
    bool ok = true;
    if (const json* list = JsonMember(root, "zones")) {
        zones.reserve(list->size());
        for (const json& j : *list) {
            ProfileZone z;
            // The list's size before the push is this zone's own index, which ReadZone needs to
            // check the parent.
            if (!(ok = ReadZone(j, static_cast<uint32_t>(zones.size()), z))) break;
            zones.push_back(std::move(z));
        }
    }
    if (const json* list = JsonMember(root, "history"); ok && list) {
        history.reserve(list->size());
        for (const json& j : *list) {
            FrameStats s;
            if (!(ok = ReadStats(j, s))) break;
            history.push_back(s);
        }
    }
    if (!ok) {
        // Entries read before the bad one are dropped as well, so the caller never sees part of a
        // trace.
        zones.clear();
        history.clear();
        Log<"Core">(LogLevel::Error,
                    "Profiler::LoadTrace: '{}' refused (a zone or frame entry of the wrong type or range)", path);
        return false;
    }
    return true;
}

}  // namespace zorv::core
