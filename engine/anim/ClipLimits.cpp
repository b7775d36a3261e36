#include "anim/ClipLimits.h"

#include <cmath>

#include "core/Log.h"

namespace zorv::anim {

bool CheckClipDuration(const AnimClip& clip, std::string_view operation) {
    const float d = clip.duration;
    if (std::isfinite(d) && d > 0.0f && d <= kMaxClipDuration) return true;
    if (d == 0.0f) return false;  // an empty clip is no fault, it just plays nothing
    core::Log<"Animation">(core::LogLevel::Warning, "{}: clip '{}' refused: duration {} s is not finite or exceeds {} s",
                           operation, clip.name, d, kMaxClipDuration);
    return false;
}

}  // namespace zorv::anim
