#include "ui/FrameRateMeter.h"

#include <cmath>

namespace zorv::ui {

namespace {
constexpr float kKeep = 0.9f;
constexpr float kTake = 0.1f;
constexpr float kLatchSeconds = 0.25f;
}  // namespace

void FrameRateMeter::Update(float seconds) {
    // A NaN or infinite time would poison the average for good.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    const float ms = seconds * 1000.0f;
    smoothedMs = started ? kKeep * smoothedMs + kTake * ms : ms;
    smoothedFps = 1000.0f / smoothedMs;
    if (!started) {
        displayFps = smoothedFps;
        displayMs = smoothedMs;
        started = true;
    }
    accumulated += seconds;
    if (accumulated >= kLatchSeconds) {
        displayFps = smoothedFps;
        displayMs = smoothedMs;
        accumulated = 0.0f;  // the remainder is dropped so latches stay a quarter second apart at most
    }
}

}  // namespace zorv::ui
