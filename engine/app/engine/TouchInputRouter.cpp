/*
 * Carries one frame's touch input into Input in a fixed order: last frame's Escape is let go, a
 * back press is handled, the mouse or the native queue drives the overlay, and the overlay's state
 * is written out. Native touches that the overlay turns down go on to Input's own touch handling.
 * Private flags remember the previous call, so releases and press edges rely on Update running
 * every frame.
 */
#include "app/engine/TouchInputRouter.h"

#include "core/Log.h"
#include "platform/Input.h"
#include "platform/MobileHostState.h"
#include "platform/NativeTouchQueue.h"
#include "platform/TouchCanvasMapping.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"

namespace zorv::app {

bool TouchControlsVisible(bool touchControls, const screens::ScreenManager* manager) {
    const screens::Screen* top = touchControls && manager ? manager->GetTopScreen() : nullptr;
    // A null top screen, whatever the cause, counts as hidden.
    return top && top->id == screens::kHudScreenId;
}

void TouchInputRouter::Update(platform::Input& input, const ViewportRect& viewport, bool touchControls,
                              bool overlayActive, double nowMs, bool backToHost) {
    using platform::TouchPhase;
    // Done before the back button is read; afterwards, it would undo an Escape pressed in the same
    // call.
    if (m_escapeHeld) {
        input.SetKeyDown(platform::KeyCode::Escape, false);
        m_escapeHeld = false;
    }
    if (platform::ConsumeBackButtonPress()) {
        if (backToHost) {
            platform::InvokeBackHook();  // on a phone this leaves the application; with no hook the press ends here
        } else {
            input.SetKeyDown(platform::KeyCode::Escape, true);
            m_escapeHeld = true;
        }
    }
    const bool mouseIsFinger = touchControls && !m_nativeHost;
    if (!m_loggedMode) {
        m_loggedMode = true;
        core::Log<"App">(core::LogLevel::Info, "Touch input: overlay {} ({})", touchControls ? "enabled" : "disabled",
                         mouseIsFinger ? "desktop: mouse emulates finger 0" : "native touch queue");
    }

    const bool active = touchControls && overlayActive;
    m_overlay.SetCanvasMapping(
        platform::ComputeCanvasMappingForRect(viewport.x, viewport.y, viewport.width, viewport.height));

    if (mouseIsFinger) {
        float x = 0.0f, y = 0.0f;
        input.GetMousePosition(x, y);
        const bool left = input.IsMouseButtonDown(platform::MouseButton::Left);
        const auto finger0 = [&](TouchPhase phase) {
            return m_overlay.HandleTouch(0, static_cast<std::uint8_t>(phase), x, y);
        };
        // The press alone decides who owns a drag. If the overlay refuses it, or is inactive,
        // sliding onto a control later has no effect until the button is pressed again.
        if (left && !m_previousLeft) m_capturedFinger0 = active && finger0(TouchPhase::Began);
        else if (left && m_capturedFinger0) finger0(TouchPhase::Moved);
        else if (!left && m_previousLeft && m_capturedFinger0) {
            // Depends on the capture and not on `active`, so a captured finger gets its end even
            // if the controls were hidden meanwhile.
            finger0(TouchPhase::Ended);
            m_capturedFinger0 = false;
        }
        m_previousLeft = left;
        platform::NativeTouchQueue::Clear();  // the mouse stands in for touch in this mode
    } else {
        for (const platform::NativeTouch& t : platform::NativeTouchQueue::TakeAll()) {
            if (active && m_overlay.HandleTouch(t.id, t.phase, t.x, t.y)) continue;
            input.HandleTouch(t.id, t.phase, t.x, t.y, t.timeMs);
        }
    }
    input.GetGestureRecognizer().CheckLongPress(nowMs);

    if (active) {
        m_overlay.WriteToInput(input);
    } else if (m_wasActive) {
        // The reset comes first so that the write sends the cleared state; m_wasActive limits this
        // to the one update in which the controls go away.
        m_overlay.Reset();
        m_overlay.WriteToInput(input);  // releases the virtual stick and buttons
    }
    m_wasActive = active;
}

}  // namespace zorv::app
