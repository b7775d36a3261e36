#include "editor/shell/app/CommandPalette.h"

#include <algorithm>
#include <vector>

#include "core/ConsoleSystem.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/app/EditorModals.h"
#include "editor/shell/registry/EditorToasts.h"
#include "ui/Gui.h"

namespace zorv::editor {

void CommandPalette::Run(ui::Gui& gui, const std::string& line) {
    (void)core::ConsoleSystem::Instance().Execute(line);
    m_context.Toasts().SetStatusMessage("Ran: " + line);
    m_modals.paletteInput.fill('\0');
    gui.CloseCurrentPopup();
}

void CommandPalette::Draw(ui::Gui& gui) {
    if (m_modals.openCommandPalette) {
        gui.OpenPopup("Command Palette");
        m_modals.OpenPalette();
    }
    gui.SetNextPopupSize({560.0f, 420.0f});
    bool open = true;
    if (!gui.BeginPopupModal("Command Palette", &open)) return;
    gui.SetNextItemWidth(gui.GetAvailableRegion().x);
    const bool enter = gui.InputText("##CmdInput", m_modals.paletteInput.data(), static_cast<uint32_t>(m_modals.paletteInput.size()), 1);
    if (m_modals.paletteJustOpened) {
        gui.FocusLastItem();
        m_modals.paletteJustOpened = false;
    }
    const std::string typed = m_modals.paletteInput.data();
    std::vector<std::string> matches = core::ConsoleSystem::Instance().GetCompletions(typed);
    std::sort(matches.begin(), matches.end());
    bool ran = false;
    for (size_t i = 0; i < matches.size() && i < 12; ++i) {
        if (gui.Selectable(matches[i], false)) {
            Run(gui, matches[i]);
            ran = true;
            break;
        }
    }
    if (!ran && matches.size() >= 13) {
        gui.TextDisabled(std::to_string(matches.size() - 12) + " more: keep typing to narrow the list");
    }
    if (!ran && matches.empty() && !typed.empty()) gui.TextDisabled("No matching command; Enter runs it as typed");
    if (!ran && enter && !typed.empty()) Run(gui, typed);
    if (!open) gui.CloseCurrentPopup();
    gui.EndPopup();
}

}  // namespace zorv::editor
