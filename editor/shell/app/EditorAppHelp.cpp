// EditorApp: the Keyboard Shortcuts window.

#include <algorithm>
#include <string>

#include "diagnostics/CrashReporter.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/app/ShortcutSections.h"
#include "ui/Gui.h"

namespace zorv::editor {

using ui::StyleColor;

// Runs each frame, but OpenPopup is called only on the frame that finds openShortcuts set.
void EditorApp::DrawShortcutsWindow(ui::Gui& gui) {
    if (m_modals.openShortcuts) {
        gui.OpenPopup("Keyboard Shortcuts");
        m_modals.openShortcuts = false;
    }
    // Uses the list height measured at the end of an earlier drawn frame, since the rows are not
    // laid out yet at this point.
    const float height = ShortcutListHeight(gui.displayHeight, m_modals.shortcutsListHeight);
    // The box is placed once, from this first height: the list's plus the rows under it.
    const float s = gui.uiScale * gui.dpiScale;
    gui.SetNextPopupSize({600.0f * s, height + 100.0f * s});
    bool open = true;
    if (!gui.BeginPopupModal("Keyboard Shortcuts", &open, 1)) return;
    gui.BeginChild("##ShortcutList", {gui.GetAvailableRegion().x, height}, false);
    // Adding the scroll offset makes the position independent of scrolling: a cursor at 40
    // unscrolled and one at -60 after scrolling by 100 both give 40. The height measured below
    // relies on this.
    const float top = gui.GetCursorPos().y + gui.GetScrollY();
    for (size_t group = 0; group < ShortcutSections.size(); ++group) {
        const ShortcutSection& section = ShortcutSections[group];
        // The title centred in its separator line, on a row of its own above its entries.
        const float textWidth = gui.CalcTextSize(section.title).x;
        const ui::Rect at = gui.NextItemRect(0.0f, gui.style.fontSize + gui.style.itemSpacingY);
        const float mid = at.y + gui.style.fontSize * 0.5f;
        // In a row 560 wide, a title 100 wide starts 230 from the left. The two line pieces stop 6
        // short of it on either side.
        const float textLeft = at.x + (at.w - textWidth) * 0.5f;
        const ui::Color line = gui.StyleColorOf(StyleColor::Separator);
        gui.drawList.DrawLine({at.x, mid}, {textLeft - 6.0f, mid}, line, 1.0f);
        gui.drawList.DrawLine({textLeft + textWidth + 6.0f, mid}, {at.x + at.w, mid}, line, 1.0f);
        gui.drawList.DrawText(std::string(section.title), {textLeft, at.y}, gui.style.fontSize, gui.StyleColorOf(StyleColor::Text));
        // The title and lines went straight to the draw list, so the row's space is claimed here.
        // Without it the first entry would be laid over the title.
        gui.ItemSize(at);
        for (const ShortcutRow* row = section.first; row != section.end; ++row) {
            gui.TextColored(gui.StyleColorOf(StyleColor::Accent), row->keys);
            gui.SameLineAt(210.0f * s);
            gui.Text(row->action);
        }
        if (group + 1 < ShortcutSections.size()) gui.Spacing();
    }
    // Must be taken before EndChild, while the cursor is still the list's own. The next frame
    // sizes the list from it.
    m_modals.shortcutsListHeight = gui.GetCursorPos().y + gui.GetScrollY() - top + gui.style.windowPaddingY;
    gui.EndChild();
    gui.Separator();
    gui.TextDisabled("Shortcuts act when no text field has focus.");
    gui.SameLineAt(490.0f * s);
    if (gui.SizedButton("Close", {90.0f * s, 26.0f * s})) open = false;
    if (!open) gui.CloseCurrentPopup();
    gui.EndPopup();
}

}  // namespace zorv::editor
