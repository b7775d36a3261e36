#pragma once
// The header row the VFX editors share: the title with the document path (or
// "(unsaved)") and " *" while dirty, then Save, Save As..., Open..., the
// screen's own buttons and Close.

#include <functional>
#include <string>
#include <string_view>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class AssetEditorScreen;

// Draws the header window `windowId` across the top, VFXScreenHeaderHeight high.
// The buttons start at `buttonsX`, or further left where they would pass the right
// edge (`ownButtonsWidth`: what `ownButtons` draws, spacing included), or on a row
// under the title where the title's words leave them no room beside it. True when
// Close was pressed and the screen closed (with unsaved edits the editor asks first).
bool DrawVFXScreenHeader(ui::Gui& gui, AssetEditorScreen& screen, std::string_view windowId, std::string_view title,
                         float buttonsX, const std::function<void()>& ownButtons = {}, float ownButtonsWidth = 0.0f);

// The header's height: a header strip's, with a second row where its buttons go under the title.
float VFXScreenHeaderHeight(const ui::Gui& gui, std::string_view title, float ownButtonsWidth = 0.0f);

}  // namespace zorv::editor
