#include "ui/FrameRateMeter.h"

#include <cmath>

namespace zorv::ui {

namespace {
constexpr float kKeep = 0.9f;
constexpr float kTake = 0.1f;
constexpr float kLatchSeconds = 0.25f;
}  // namespace

void FrameRateMeter::Update(float seconds) {
    // A NaN or infinite time would poison the averages for good.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    const float fps = 1.0f / seconds;
    const float ms = seconds * 1000.0f;
    if (!started) {
        smoothedFps = displayFps = fps;
        smoothedMs = displayMs = ms;
        started = true;
    } else {
        smoothedFps = kKeep * smoothedFps + kTake * fps;
        smoothedMs = kKeep * smoothedMs + kTake * ms;
    }
    accumulated += seconds;
    if (accumulated >= kLatchSeconds) {
        displayFps = smoothedFps;
        displayMs = smoothedMs;
        accumulated = 0.0f;  // the remainder is dropped so latches stay a quarter second apart at most
    }
}

}  // namespace zorv::ui
