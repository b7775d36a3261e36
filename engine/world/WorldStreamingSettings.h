#pragma once
// The project file's world streaming settings (its object "worldStreaming")
// and the limits every caller of the streamer applies to them.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zorv::app {

inline constexpr int32_t kMaxStreamingRing = 8;        // at most 17 x 17 = 289 cells wanted
inline constexpr float kMinStreamingCellSize = 1.0f;
inline constexpr float kDefaultStreamingCellSize = 100.0f;
inline constexpr int32_t kDefaultStreamingRing = 1;

struct WorldStreamingSettings {
    bool enabled = false;
    std::string cellFolder;
    float cellSize = kDefaultStreamingCellSize;
    int32_t ringRadius = kDefaultStreamingRing;
};

// Not greater than 1 reads as 1; a value that is not finite as the default.
float ClampStreamingCellSize(double cellSize);
// Clamped to 0..8.
int32_t ClampStreamingRing(int64_t ring);

// The object "worldStreaming" of a project document. Missing keys, and values
// of the wrong type, keep their defaults; the numbers are clamped.
WorldStreamingSettings ReadWorldStreamingSettings(const nlohmann::json& project);
// Writes the object "worldStreaming" into a project document.
void WriteWorldStreamingSettings(const WorldStreamingSettings& settings, nlohmann::json& project);

// Console arguments: false unless the whole text is a finite number (or a
// 32-bit whole number) and nothing else.
bool ParseStreamingFloat(std::string_view text, float& out);
bool ParseStreamingInt(std::string_view text, int32_t& out);

}  // namespace zorv::app
