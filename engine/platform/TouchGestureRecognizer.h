/*
 * Defines the samples that go in, the thresholds, the events that come out and the finger state
 * kept between them. Feed samples through ProcessTouch, call CheckLongPress regularly, then take
 * the events. Distances are in whatever unit the sample positions use.
 */
#pragma once
// Turns finger tracks into tap, double tap, long press, pan, swipe, pinch and
// rotate events. Main thread only; unknown fingers and phases above 3 change
// nothing. Pending events are capped so an undrained recogniser stays bounded.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zorv::platform {

// Matches the raw phase byte of a sample and is also used by TouchControlsOverlay, so the values
// must not be renumbered.
enum class TouchPhase : std::uint8_t { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

// Times are in milliseconds. The limits are inclusive: a tap of exactly 300 still counts.
struct TouchGestureSettings {
    float tapMaxMovement = 10.0f;
    double tapMaxDuration = 300.0;
    double doubleTapMaxInterval = 350.0;
    float doubleTapMaxDistance = 30.0f;
    double longPressMinDuration = 500.0;
    float panStartDistance = 8.0f;
    float swipeMinDistance = 80.0f;
    double swipeMaxDuration = 400.0;
    // Change of the distance ratio from 1, so 0.05 means 5 percent closer or farther.
    float pinchStartScale = 0.05f;
    // Radians, about 5 degrees.
    float rotateStartAngle = 0.0873f;
};

enum class GestureType : std::uint8_t {
    Tap = 1, DoubleTap, LongPress, PanBegin, PanUpdate, PanEnd, PinchBegin, PinchUpdate, PinchEnd,
    RotateBegin, RotateUpdate, RotateEnd, SwipeLeft, SwipeRight, SwipeUp, SwipeDown,
};

struct GestureEvent {
    GestureType type = GestureType::Tap;
    float x = 0.0f;
    float y = 0.0f;
    // Measured from the touch-down point for PanBegin and swipes, from the last pan event for
    // PanUpdate, otherwise zero.
    float dx = 0.0f;
    float dy = 0.0f;
    // Relative to the pair's first distance; pinch and rotate updates carry both scale and
    // rotation.
    float scale = 1.0f;
    float rotation = 0.0f;  // radians
    std::int32_t fingerCount = 1;
    double time = 0.0;  // milliseconds
};

struct TouchSample {
    std::int32_t finger = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t phase = 0;
    double time = 0.0;  // milliseconds
};

class TouchGestureRecognizer {
public:
    // Oldest events are dropped beyond this many.
    static constexpr std::size_t kMaxPendingEvents = 256;

    TouchGestureSettings& Settings() { return m_settings; }
    const TouchGestureSettings& Settings() const { return m_settings; }

    void ProcessTouch(const TouchSample& sample);
    void CheckLongPress(double nowMs);
    std::vector<GestureEvent> TakeGestureEvents();
    std::size_t PendingCount() const { return m_pending.size(); }
    void Reset();

private:
    struct Current {
        float x, y;
        double time;
    };
    struct Start {
        float x, y;
        double time;
        // Squared, so take the root before comparing it with a setting.
        float maxDistanceSq;
        bool longPressFired;
    };

    void Emit(GestureType type, float x, float y, float dx, float dy, float scale, float rotation, int fingers,
              double time);
    void TapOrSwipe(const TouchSample& sample);
    void UpdatePair(double time);
    void ClearPair();

    TouchGestureSettings m_settings;
    std::unordered_map<std::int32_t, Current> m_current;
    std::unordered_map<std::int32_t, Start> m_starts;
    std::vector<GestureEvent> m_pending;
    // Far in the past, so the first tap cannot complete a double tap.
    double m_lastTapTime = -1e18;
    float m_lastTapX = 0.0f;
    float m_lastTapY = 0.0f;
    bool m_panning = false;
    std::int32_t m_panFinger = 0;
    float m_lastPanX = 0.0f;
    float m_lastPanY = 0.0f;
    // True once a pinch or rotation has begun; it holds back pans, taps and long presses.
    bool m_twoFingerActive = false;
    // The pair's angle runs from this finger to the second, so swapping them would turn it by half
    // a circle.
    std::int32_t m_pairFirst = 0;
    std::int32_t m_pairSecond = 0;
    float m_initialDistance = 0.0f;
    float m_initialAngle = 0.0f;
};

}  // namespace zorv::platform
