#pragma once
// Clip durations every time-grid and playback path can rely on.

#include <string_view>

#include "anim/Pose.h"

namespace zorv::anim {

// Longer clips are refused: sample grids over them would not fit in memory.
inline constexpr float kMaxClipDuration = 3600.0f;

// A finite duration in (0, 1 hour]; otherwise false with one warning naming the operation and clip.
bool CheckClipDuration(const AnimClip& clip, std::string_view operation);

}  // namespace zorv::anim
