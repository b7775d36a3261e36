#pragma once
// The status bar's text and the toasts in the bottom-right corner: what the
// editor tells the user about what just happened. Main thread only.

#include <deque>
#include <string>
#include <string_view>

#include "editor/shell/registry/EditorToast.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class EditorToasts {
public:
    // The status bar shows `text` for three seconds, then "Ready".
    void SetStatusMessage(std::string_view text);
    // At most five toasts are kept; a sixth pushes out the oldest.
    void PushToast(std::string_view text, int kind, float seconds);
    // Once per frame: takes the frame's seconds from the clock and runs the status text's down.
    void CountDownStatus();
    // The toasts stacked above the status bar, each aged by the frame's seconds.
    void DrawToasts(ui::Gui& gui, float width, float height);

    const std::string& StatusText() const { return m_statusText; }
    std::deque<EditorToast>& Toasts() { return m_toasts; }
    const std::deque<EditorToast>& Toasts() const { return m_toasts; }

private:
    static constexpr int kNoTitleNoBorder = 1 | 2;

    std::string m_statusText = "Ready";
    float m_statusSecondsLeft = 0.0f;
    double m_statusClock = -1.0;
    static constexpr double kMaxSecondsPerFrame = 1.0;
    float m_frameSeconds = 0.0f;  // the clock's time since the previous frame, at most a second
    std::deque<EditorToast> m_toasts;
};

}  // namespace zorv::editor
