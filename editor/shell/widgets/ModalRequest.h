#pragma once
// Opening an editor modal from a menu: the menu's own closing can drop a
// popup request made in the same frame, so the request is repeated until the
// modal has shown.

#include <string_view>

#include "ui/Gui.h"

namespace zorv::editor {

// False when the modal had shown and the UI has closed it since (Escape);
// the caller then counts its window as closed.
inline bool KeepModalRequested(ui::Gui& gui, std::string_view title, bool shown) {
    if (gui.IsPopupOpen(title)) return true;
    if (shown) return false;
    gui.OpenPopup(title);
    return true;
}

}  // namespace zorv::editor
