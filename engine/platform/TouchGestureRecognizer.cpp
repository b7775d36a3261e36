/*
 * Keeps the touch-down and the latest sample of each finger and derives gestures from how many are
 * down. One finger can tap, swipe, pan or long-press; two form a pair whose distance and angle are
 * compared with those at the moment it formed. ProcessTouch drives all of this except the long
 * press, which needs CheckLongPress polled because a still finger may send no samples. Events
 * collect in a queue until TakeGestureEvents drains it. Sample times and the time given to
 * CheckLongPress must come from one clock.
 */
#include "platform/TouchGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorv::platform {
namespace {

float Distance(float ax, float ay, float bx, float by) { return std::hypot(bx - ax, by - ay); }

}  // namespace

void TouchGestureRecognizer::Emit(GestureType type, float x, float y, float dx, float dy, float scale, float rotation,
                                  int fingers, double time) {
    // The newest events win: number 257 pushes out number 1, so an update can outlive its begin.
    if (m_pending.size() >= kMaxPendingEvents) m_pending.erase(m_pending.begin());
    m_pending.push_back(GestureEvent{type, x, y, dx, dy, scale, rotation, fingers, time});
}

void TouchGestureRecognizer::ClearPair() {
    m_pairFirst = 0;
    m_pairSecond = 0;
    m_initialDistance = 0.0f;
    m_initialAngle = 0.0f;
    m_twoFingerActive = false;
}

void TouchGestureRecognizer::ProcessTouch(const TouchSample& s) {
    if (s.phase > 3) return;
    const auto phase = static_cast<TouchPhase>(s.phase);

    if (phase == TouchPhase::Began) {
        // Read before the insertion below, since afterwards the map's order no longer tells which
        // finger was down first.
        const bool hadOther = m_current.size() == 1 && !m_current.contains(s.finger);
        const std::int32_t other = hadOther ? m_current.begin()->first : 0;
        m_current[s.finger] = Current{s.x, s.y, s.time};
        m_starts[s.finger] = Start{s.x, s.y, s.time, 0.0f, false};
        if (m_current.size() == 2) {
            // The finger already down comes first, for the life of the pair.
            const std::int32_t first = hadOther ? other : m_current.begin()->first;
            const std::int32_t second = hadOther ? s.finger : std::next(m_current.begin())->first;
            const Current& a = m_current[first];
            const Current& b = m_current[second];
            m_pairFirst = first;
            m_pairSecond = second;
            // A fixed baseline: later scale and rotation are measured against it, not against the
            // previous sample.
            m_initialDistance = Distance(a.x, a.y, b.x, b.y);
            m_initialAngle = std::atan2(b.y - a.y, b.x - a.x);
            m_twoFingerActive = false;
            m_panning = false;  // dropped without a PanEnd
        }
        return;
    }

    if (phase == TouchPhase::Moved) {
        auto cur = m_current.find(s.finger);
        if (cur == m_current.end()) return;
        cur->second = Current{s.x, s.y, s.time};
        auto start = m_starts.find(s.finger);
        if (start != m_starts.end()) {
            const float dx = s.x - start->second.x;
            const float dy = s.y - start->second.y;
            // Keeps the farthest excursion, so a finger that strays and comes back to its start is
            // not taken for a tap.
            start->second.maxDistanceSq = std::max(start->second.maxDistanceSq, dx * dx + dy * dy);
        }
        if (m_current.size() == 1 && !m_twoFingerActive && start != m_starts.end()) {
            const Start& st = start->second;
            // PanBegin carries the whole way from the touch-down point, an update only the step
            // since the last pan event: x going 100, 109, 115 gives 9, then 6.
            if (!m_panning && Distance(st.x, st.y, s.x, s.y) >= m_settings.panStartDistance) {
                m_panning = true;
                m_panFinger = s.finger;
                Emit(GestureType::PanBegin, s.x, s.y, s.x - st.x, s.y - st.y, 1.0f, 0.0f, 1, s.time);
                m_lastPanX = s.x;
                m_lastPanY = s.y;
            } else if (m_panning && m_panFinger == s.finger) {
                Emit(GestureType::PanUpdate, s.x, s.y, s.x - m_lastPanX, s.y - m_lastPanY, 1.0f, 0.0f, 1, s.time);
                m_lastPanX = s.x;
                m_lastPanY = s.y;
            }
        }
        if (m_current.size() == 2 && m_pairFirst != 0 && m_pairSecond != 0) UpdatePair(s.time);
        return;
    }

    // Ended or Cancelled.
    if (!m_current.contains(s.finger)) return;
    // Both ends are sent whichever gesture began, and on a cancel too. The finger still counts in
    // m_current, so lifting the first of two cannot pass as a tap below.
    if (m_twoFingerActive && (s.finger == m_pairFirst || s.finger == m_pairSecond)) {
        Emit(GestureType::PinchEnd, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 2, s.time);
        Emit(GestureType::RotateEnd, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 2, s.time);
        ClearPair();
    }
    // Runs while m_panning is still set, which keeps a pan from also counting as a tap. A quick
    // flick therefore yields a swipe followed by PanEnd.
    if (phase == TouchPhase::Ended && m_current.size() == 1 && !m_twoFingerActive) TapOrSwipe(s);
    if (m_panning && m_panFinger == s.finger) {
        // A cancelled pan stops without a PanEnd.
        if (phase == TouchPhase::Ended) Emit(GestureType::PanEnd, s.x, s.y, 0.0f, 0.0f, 1.0f, 0.0f, 1, s.time);
        m_panning = false;
    }
    // Removed last, because the steps above need the finger count and the start record.
    m_current.erase(s.finger);
    m_starts.erase(s.finger);
}

void TouchGestureRecognizer::TapOrSwipe(const TouchSample& s) {
    auto it = m_starts.find(s.finger);
    if (it == m_starts.end() || it->second.longPressFired) return;
    const Start& st = it->second;
    const double duration = s.time - st.time;
    const float moved = std::max(Distance(st.x, st.y, s.x, s.y), std::sqrt(st.maxDistanceSq));
    // With the default settings a release 9 units away with no move sample before it is still a
    // tap, but a move of 8 has already started a pan and rules the tap out.
    if (!m_panning && duration <= m_settings.tapMaxDuration && moved <= m_settings.tapMaxMovement) {
        // Measured from release to release: nearby taps at 1000 and 1300 ms give Tap, then
        // DoubleTap. The first Tap is sent at once, not held back.
        if (s.time - m_lastTapTime <= m_settings.doubleTapMaxInterval &&
            Distance(m_lastTapX, m_lastTapY, s.x, s.y) <= m_settings.doubleTapMaxDistance) {
            Emit(GestureType::DoubleTap, s.x, s.y, 0.0f, 0.0f, 1.0f, 0.0f, 1, s.time);
            m_lastTapTime = -1e18;  // a third tap starts afresh
        } else {
            Emit(GestureType::Tap, s.x, s.y, 0.0f, 0.0f, 1.0f, 0.0f, 1, s.time);
            m_lastTapTime = s.time;
            m_lastTapX = s.x;
            m_lastTapY = s.y;
        }
        return;
    }
    if (duration <= m_settings.swipeMaxDuration && moved >= m_settings.swipeMinDistance) {
        const float dx = s.x - st.x;
        const float dy = s.y - st.y;
        GestureType type;
        // The larger axis decides and a tie counts as vertical; y grows downward.
        if (std::fabs(dx) > std::fabs(dy)) type = dx > 0.0f ? GestureType::SwipeRight : GestureType::SwipeLeft;
        else type = dy > 0.0f ? GestureType::SwipeDown : GestureType::SwipeUp;
        Emit(type, s.x, s.y, dx, dy, 1.0f, 0.0f, 1, s.time);
    }
}

void TouchGestureRecognizer::UpdatePair(double time) {
    auto a = m_current.find(m_pairFirst);
    auto b = m_current.find(m_pairSecond);
    // Two fingers that landed on one point leave no distance to divide by.
    if (a == m_current.end() || b == m_current.end() || !(m_initialDistance > 0.0f)) return;
    const float distance = Distance(a->second.x, a->second.y, b->second.x, b->second.y);
    float angle = std::atan2(b->second.y - a->second.y, b->second.x - a->second.x) - m_initialAngle;
    constexpr float kPi = std::numbers::pi_v<float>;
    // Both angles lie within -pi..pi, so one turn is enough to correct the difference: from 170 to
    // -170 degrees reads as -340 and becomes 20.
    if (angle > kPi) angle -= 2.0f * kPi;
    else if (angle < -kPi) angle += 2.0f * kPi;
    const float ratio = distance / m_initialDistance;
    const float mx = (a->second.x + b->second.x) * 0.5f;
    const float my = (a->second.y + b->second.y) * 0.5f;
    if (m_twoFingerActive) {
        Emit(GestureType::PinchUpdate, mx, my, 0.0f, 0.0f, ratio, angle, 2, time);
        Emit(GestureType::RotateUpdate, mx, my, 0.0f, 0.0f, ratio, angle, 2, time);
        return;
    }
    // Passing either threshold turns on both update streams. A distance growing from 200 to 212
    // gives 1.06, past the default 0.05.
    if (std::fabs(ratio - 1.0f) >= m_settings.pinchStartScale) {
        Emit(GestureType::PinchBegin, mx, my, 0.0f, 0.0f, ratio, 0.0f, 2, time);
        m_twoFingerActive = true;
    }
    // Not an else: one sample may begin both gestures.
    if (std::fabs(angle) >= m_settings.rotateStartAngle) {
        Emit(GestureType::RotateBegin, mx, my, 0.0f, 0.0f, 1.0f, angle, 2, time);
        m_twoFingerActive = true;
    }
}

// Fires at most once per press, and the flag then keeps the release from counting as a tap or
// swipe. With the defaults a still finger lifted after 400 ms gives nothing: too long for a tap,
// too short for a long press.
void TouchGestureRecognizer::CheckLongPress(double nowMs) {
    if (m_current.size() != 1 || m_twoFingerActive || m_panning) return;
    const auto& [finger, cur] = *m_current.begin();
    auto it = m_starts.find(finger);
    if (it == m_starts.end()) return;
    Start& st = it->second;
    if (st.longPressFired || nowMs - st.time < m_settings.longPressMinDuration ||
        std::sqrt(st.maxDistanceSq) > m_settings.tapMaxMovement)
        return;
    Emit(GestureType::LongPress, cur.x, cur.y, 0.0f, 0.0f, 1.0f, 0.0f, 1, nowMs);
    st.longPressFired = true;
}

std::vector<GestureEvent> TouchGestureRecognizer::TakeGestureEvents() {
    std::vector<GestureEvent> out;
    // The swap hands over the events in order and leaves the queue empty.
    out.swap(m_pending);
    return out;
}

// Undelivered events are discarded and no end events are sent; the settings stay. A finger still
// down is ignored until it goes down again.
void TouchGestureRecognizer::Reset() {
    m_current.clear();
    m_starts.clear();
    m_pending.clear();
    m_lastTapTime = -1e18;
    m_lastTapX = m_lastTapY = 0.0f;
    m_panning = false;
    m_panFinger = 0;
    m_lastPanX = m_lastPanY = 0.0f;
    ClearPair();
}

}  // namespace zorv::platform
