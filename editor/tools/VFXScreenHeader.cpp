/*
 * Measures and draws the header row shared by the VFX editors. One wrap decision, made from the
 * title and the button widths, sets both the height reported to the caller and the layout drawn,
 * so both calls need the same title and ownButtonsWidth.
 */
#include "editor/tools/VFXScreenHeader.h"

#include <cstdio>
#include <string>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

namespace {
// Widths for measuring only. The buttons are drawn elsewhere, so the Close width here has to match
// the one in DrawVFXScreenHeader.
const std::initializer_list<HeaderButtonSpec> kVFXHeaderButtons = {
    {"Save", 60.0f}, {"Save As...", 88.0f}, {"Open...", 72.0f}, {"Close", 60.0f}};

bool VFXScreenHeaderWraps(const ui::Gui& gui, std::string_view title, float ownButtonsWidth) {
    return HeaderWraps(gui, gui.displayWidth, gui.CalcTextSize(title, gui.style.fontSize).x,
                       HeaderButtonsWidth(gui, kVFXHeaderButtons) + ownButtonsWidth);
}
}  // namespace

float VFXScreenHeaderHeight(const ui::Gui& gui, std::string_view title, float ownButtonsWidth) {
    return HeaderStripHeight(gui, VFXScreenHeaderWraps(gui, title, ownButtonsWidth));
}

bool DrawVFXScreenHeader(ui::Gui& gui, AssetEditorScreen& screen, std::string_view windowId, std::string_view title,
                         float buttonsX, const std::function<void()>& ownButtons, float ownButtonsWidth) {
    const float W = gui.displayWidth;
    const bool wraps = VFXScreenHeaderWraps(gui, title, ownButtonsWidth);
    gui.Begin(windowId, {0.0f, 0.0f, W, HeaderStripHeight(gui, wraps)}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    char text[160];
    // The title is a string_view and need not end in a null, hence the explicit length. Text past
    // 159 characters is cut.
    std::snprintf(text, sizeof(text), "%.*s   %s%s", static_cast<int>(title.size()), title.data(),
                  screen.Path().empty() ? "(unsaved)" : screen.Path().c_str(), screen.IsDirty() ? " *" : "");
    // When wrapped, the title may use the whole width.
    buttonsX = wraps ? W : HeaderButtonsX(gui, W - ownButtonsWidth, buttonsX, 0.0f, kVFXHeaderButtons);
    // A long path gives up its middle to the buttons, not drawn under them (or, on a narrow strip, over them).
    const float titleRoom = buttonsX - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    // title.size() + 3 covers the title and the three spaces before the path.
    gui.Text(ui::ElideMiddle(gui, text, title.size() + 3, titleRoom));
    if (!wraps) gui.SameLineAt(buttonsX);
    screen.DrawFileButtons(gui);
    if (ownButtons) ownButtons();
    gui.SameLine();
    const bool close = HeaderButton(gui, "Close", 60.0f);
    gui.End();
    // RequestClose runs only after a press, once the window has ended.
    return close && screen.RequestClose();
}

}  // namespace zorv::editor
