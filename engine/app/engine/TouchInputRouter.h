#pragma once
// The per-frame touch routing of the application: the mobile back button,
// the on-screen touch controls and the native touch queue, into Input.

#include "app/engine/GameViewport.h"
#include "platform/TouchControlsOverlay.h"

namespace zorv::platform {
class Input;
}
namespace zorv::screens {
class ScreenManager;
}

namespace zorv::app {

// "--touch-controls" and the HUD on top: the controls never show over a menu, nor without screens.
bool TouchControlsVisible(bool touchControls, const screens::ScreenManager* manager);

class TouchInputRouter {
public:
    // A native host has a touch screen; the desktop lets the mouse stand in.
    explicit TouchInputRouter(bool nativeHost = false) : m_nativeHost(nativeHost) {}

    // Between the window's events and Input::EndFrame. `touchControls` is the
    // "--touch-controls" flag: on the desktop it also lets the mouse act as
    // finger 0; `overlayActive` says whether the controls show this frame.
    // `backToHost`: a back press goes to the platform's back hook (a menu on
    // top that has no back action), otherwise it is a one-frame Escape.
    // Gestures of the frame are in Input::GetFrameGestures after EndFrame.
    void Update(platform::Input& input, const ViewportRect& viewport, bool touchControls, bool overlayActive,
                double nowMs, bool backToHost);
    const platform::TouchControlsOverlay& Overlay() const { return m_overlay; }

private:
    platform::TouchControlsOverlay m_overlay;
    bool m_nativeHost = false;
    bool m_loggedMode = false;
    bool m_escapeHeld = false;
    bool m_previousLeft = false;
    bool m_capturedFinger0 = false;
    bool m_wasActive = false;
};

}  // namespace zorv::app
