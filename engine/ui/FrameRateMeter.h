#pragma once
// Frames per second and milliseconds per frame that a person can read: a
// moving average follows the frame times, and the values meant for display
// change only four times a second so the digits do not flicker. The frame
// rate is the one the averaged frame time gives, so the two figures always
// agree: an average of per-frame rates would let a few very short frames
// (a skipped draw, a late wake-up) claim thousands of frames a second.

namespace zorv::ui {

struct FrameRateMeter {
    float smoothedFps = 0.0f;  // 1000 / smoothedMs
    float smoothedMs = 0.0f;
    float displayFps = 0.0f;
    float displayMs = 0.0f;
    float accumulated = 0.0f;  // seconds since the display values were last latched
    bool started = false;

    // One frame of `seconds`; zero, negative and non-finite times are ignored.
    void Update(float seconds);
};

}  // namespace zorv::ui
