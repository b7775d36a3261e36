/*
 * Draws the palette as a modal popup and sends one line to the console system. Each frame Draw
 * opens the popup if the shared modal state asks for it, then draws the input field and the
 * completions of its text; a clicked row or Enter goes through Run. The typed text lives in the
 * modal state, not here.
 */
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
    // The line is focused as the palette opens, so its hint shows while it is empty rather than only unfocused.
    if (m_modals.paletteInput[0] == '\0') {
        const ui::Rect field = gui.lastItemRect;
        // Ties the hint to the field's rectangle, and is reset afterwards so that later text is
        // not. The hint is centred in height: a field 24 high with a font size of 14 starts it 5
        // below the top.
        gui.drawList.textOwner = field;
        gui.drawList.DrawText("Type a console command or CVar...",
                              {field.x + gui.style.framePaddingX, field.y + (field.h - gui.style.fontSize) / 2.0f},
                              gui.style.fontSize, gui.style[ui::StyleColor::TextDisabled]);
        gui.drawList.textOwner = {};
    }
    if (m_modals.paletteJustOpened) {
        // Acts on the last item drawn, so it has to come before the list adds any rows.
        gui.FocusLastItem();
        m_modals.paletteJustOpened = false;
    }
    // A copy, because Run empties the input buffer.
    const std::string typed = m_modals.paletteInput.data();
    std::vector<std::string> matches = core::ConsoleSystem::Instance().GetCompletions(typed);
    std::sort(matches.begin(), matches.end());
    bool ran = false;
    for (size_t i = 0; i < matches.size() && i < 12; ++i) {
        if (gui.Selectable(matches[i], false)) {
            Run(gui, matches[i]);
            ran = true;
            // Run has closed the popup, and the flag keeps Enter from running a second line in the
            // same frame.
            break;
        }
    }
    // Only 12 rows are listed, so 15 matches show 3 more.
    if (!ran && matches.size() >= 13) {
        gui.TextDisabled(std::to_string(matches.size() - 12) + " more: keep typing to narrow the list");
    }
    if (!ran && matches.empty() && !typed.empty()) gui.TextDisabled("No matching command; Enter runs it as typed");
    if (!ran && enter && !typed.empty()) Run(gui, typed);
    if (!open) gui.CloseCurrentPopup();
    gui.EndPopup();
}

}  // namespace zorv::editor
