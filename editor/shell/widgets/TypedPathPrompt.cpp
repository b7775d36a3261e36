#include "editor/shell/widgets/TypedPathPrompt.h"

#include <algorithm>
#include <utility>

#include "editor/shell/widgets/ModalRequest.h"
#include "platform/InputCodes.h"
#include "ui/Gui.h"

namespace zorv::editor {

void TypedPathPrompt::Open(std::string title, std::string message, std::string action) {
    m_title = std::move(title);
    m_message = std::move(message);
    m_action = std::move(action);
    m_buffer.fill('\0');
    m_open = true;
    m_wasShown = false;
    m_focus = true;
}

std::string TypedPathPrompt::Draw(ui::Gui& gui) {
    if (!m_open) return {};
    if (!KeepModalRequested(gui, m_title, m_wasShown)) {
        m_open = false;
        return {};
    }
    gui.SetNextPopupSize({460.0f * gui.uiScale * gui.dpiScale, 0.0f});
    bool keep = true;
    std::string taken;
    if (gui.BeginPopupModal(m_title, &keep, 1)) {
        m_wasShown = true;
        gui.TextWrapped(m_message);
        gui.SetNextItemWidth(gui.GetAvailableRegion().x);
        const bool enter = gui.InputText("##typedpath", m_buffer.data(), static_cast<uint32_t>(m_buffer.size()), 1);
        if (m_focus) {
            gui.FocusLastItem();
            m_focus = false;
        }
        gui.Spacing();
        const ui::Vec2 size{std::max(90.0f, gui.CalcTextSize(m_action).x + 2.0f * gui.style.framePaddingX), 26.0f};
        if (gui.SizedButton("Cancel", {90.0f, 26.0f})) keep = false;
        gui.SameLine();
        const bool pressed = gui.SizedButton(m_action, size);
        if ((pressed || enter) && m_buffer[0] != '\0') {
            taken = m_buffer.data();
            m_open = false;
            gui.CloseCurrentPopup();
        }
        if (!keep && m_open) {
            m_open = false;
            gui.CloseCurrentPopup();
        }
        gui.EndPopup();
    } else if (m_wasShown) {
        m_open = false;
    }
    return taken;
}

}  // namespace zorv::editor
