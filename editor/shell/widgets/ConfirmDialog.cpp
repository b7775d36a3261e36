/*
 * Carries one modal question across frames: Open stores it, Draw shows it and turns a button, a
 * scripted press or a close into a number, and the asker polls for that answer. Press only records
 * a request, which Draw carries out once the popup is on screen. m_wasShown tells a popup that has
 * yet to appear from one that was closed.
 */
#include "editor/shell/widgets/ConfirmDialog.h"

#include <algorithm>

#include "editor/shell/widgets/ModalRequest.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
constexpr ui::Vec2 kButtonSize{110.0f, 28.0f};
// Label returns a reference, so its empty result needs an object that outlives the call.
const std::string kNoLabel;
}  // namespace

void ConfirmDialog::Open(std::string title, std::string message, std::string firstLabel, std::string secondLabel,
                         std::string thirdLabel, const void* asker) {
    m_open = true;
    m_title = std::move(title);
    m_message = std::move(message);
    m_firstLabel = std::move(firstLabel);
    m_secondLabel = std::move(secondLabel);
    m_thirdLabel = std::move(thirdLabel);
    m_answer = 0;
    m_wasShown = false;
    m_asker = asker;
    // A press left over from the earlier question must not answer this one.
    m_scriptedPress = -1;
}

std::string ConfirmDialog::AskingReply() {
    return "unsaved changes: answer with editor.confirm <1 Save|2 Don't Save|3 Cancel|close>";
}

const std::string& ConfirmDialog::Label(uint8_t button) const {
    switch (button) {
        case 1: return m_firstLabel;
        case 2: return m_secondLabel;
        case 3: return m_thirdLabel;
        default: return kNoLabel;
    }
}

bool ConfirmDialog::Press(uint8_t button) {
    // 0 passes this test because it stands for the close box.
    if (!m_open || button > 3 || (button == 3 && m_thirdLabel.empty())) return false;
    m_scriptedPress = button;
    return true;
}

void ConfirmDialog::Draw(ui::Gui& gui) {
    if (!m_open) return;
    // Asked for every frame until it shows; gone after it showed means closed from outside.
    if (!KeepModalRequested(gui, m_title, m_wasShown)) {
        m_answer = 3;
        m_open = false;
        return;
    }
    bool keep = true;
    // As wide as the words in it at any UI scale; the question wraps, and no button cuts its label.
    gui.SetNextPopupSize({400.0f * gui.uiScale * gui.dpiScale, 0.0f});
    const auto button = [&gui](const std::string& label) {
        return ui::Vec2{std::max(kButtonSize.x, gui.CalcTextSize(label).x + 2.0f * gui.style.framePaddingX), kButtonSize.y};
    };
    if (gui.BeginPopupModal(m_title, &keep, 1)) {
        m_wasShown = true;
        gui.TextWrapped(m_message);
        gui.Separator();
        gui.Spacing();
        const int scripted = m_scriptedPress;
        // Taken only inside the popup and used once, so a press made before the popup appears
        // waits for it.
        m_scriptedPress = -1;
        uint8_t pressed = 0;
        // The button call stands first in the condition so that it is still drawn on a frame with
        // a scripted press.
        if (gui.SizedButton(m_firstLabel, button(m_firstLabel)) || scripted == 1) pressed = 1;
        gui.SameLine();
        if (gui.SizedButton(m_secondLabel, button(m_secondLabel)) || scripted == 2) pressed = 2;
        if (!m_thirdLabel.empty()) {
            gui.SameLine();
            if (gui.SizedButton(m_thirdLabel, button(m_thirdLabel)) || scripted == 3) pressed = 3;
        }
        if (scripted == 0) keep = false;
        if (pressed != 0) {
            m_answer = pressed;
            m_open = false;
            gui.CloseCurrentPopup();
        }
        gui.EndPopup();
    } else if (m_wasShown) {
        m_answer = 3;
        m_open = false;
    }
    // m_open is still true only if no button answered above, so a button pressed on the same frame
    // wins over the close.
    if (!keep && m_open) {
        m_answer = 3;
        m_open = false;
    }
}

}  // namespace zorv::editor
