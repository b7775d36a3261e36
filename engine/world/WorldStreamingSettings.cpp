/*
 * Converts streaming settings between project JSON, console text and the ranges the streamer works
 * with. Reading starts from the defaults and replaces a field only when its key holds the right
 * type. The two clamp functions are applied both on reading and on writing, so a value set
 * directly in the struct is still limited before it is stored.
 */
#include "world/WorldStreamingSettings.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/NumberParse.h"

namespace zorv::app {

using nlohmann::json;

float ClampStreamingCellSize(double cellSize) {
    if (!std::isfinite(cellSize)) return kDefaultStreamingCellSize;
    if (!(cellSize > kMinStreamingCellSize)) return kMinStreamingCellSize;
    // Well below the float maximum of about 3.4e38, so the cast cannot overflow: 1e300 becomes
    // 1e30.
    const double largest = 1.0e30;  // keeps the cell maths finite
    return static_cast<float>(std::min(cellSize, largest));
}

int32_t ClampStreamingRing(int64_t ring) {
    // Clamping happens in 64 bits, before narrowing: 4294967297 gives 8, whereas narrowing first
    // would turn it into 1.
    return static_cast<int32_t>(std::clamp<int64_t>(ring, 0, kMaxStreamingRing));
}

WorldStreamingSettings ReadWorldStreamingSettings(const json& project) {
    WorldStreamingSettings s;
    if (!project.is_object()) return s;
    auto section = project.find("worldStreaming");
    if (section == project.end() || !section->is_object()) return s;
    const json& o = *section;
    if (auto v = o.find("enabled"); v != o.end() && v->is_boolean()) s.enabled = v->get<bool>();
    if (auto v = o.find("cellFolder"); v != o.end() && v->is_string()) s.cellFolder = v->get<std::string>();
    if (auto v = o.find("cellSize"); v != o.end() && v->is_number()) s.cellSize = ClampStreamingCellSize(v->get<double>());
    if (auto v = o.find("ringRadius"); v != o.end() && v->is_number()) {
        // Integers of any width and fractions alike: only 0..8 survives the clamp.
        const double d = std::clamp(v->get<double>(), -1.0, static_cast<double>(kMaxStreamingRing) + 1.0);
        // Converting a double outside the int64 range is undefined, hence the earlier clamp to
        // -1..9. The cast then drops the fraction: 2.9 gives 2, and 1e20 becomes 9 and then 8.
        s.ringRadius = ClampStreamingRing(static_cast<int64_t>(d));
    }
    return s;
}

void WriteWorldStreamingSettings(const WorldStreamingSettings& settings, json& project) {
    if (!project.is_object()) project = json::object();
    json& o = project["worldStreaming"];
    // The section is rebuilt from nothing, so unknown keys inside it are lost, while the project's
    // other sections stay.
    o = json::object();
    o["enabled"] = settings.enabled;
    o["cellFolder"] = settings.cellFolder;
    o["cellSize"] = static_cast<double>(ClampStreamingCellSize(settings.cellSize));
    o["ringRadius"] = ClampStreamingRing(settings.ringRadius);
}

// On failure out keeps its previous value.
bool ParseStreamingFloat(std::string_view text, float& out) {
    const std::optional<float> value = core::ParseWhole<float>(text);
    if (value) out = *value;
    return value.has_value();
}

bool ParseStreamingInt(std::string_view text, int32_t& out) {
    const std::optional<int32_t> value = core::ParseWhole<int32_t>(text);
    if (value) out = *value;
    return value.has_value();
}

}  // namespace zorv::app
