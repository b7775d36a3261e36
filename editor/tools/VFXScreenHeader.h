#pragma once
// The header row the VFX editors share: the title with the document path (or
// "(unsaved)") and " *" while dirty, then Save, Save As..., Open..., the
// screen's own buttons and Close.

#include <functional>
#include <string_view>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class AssetEditorScreen;

// Draws the header window `windowId` across the top 32 pixels. True when
// Close was pressed and the screen closed (with unsaved edits the editor asks first).
bool DrawVFXScreenHeader(ui::Gui& gui, AssetEditorScreen& screen, std::string_view windowId, std::string_view title,
                         float buttonsX, const std::function<void()>& ownButtons = {});

}  // namespace zorv::editor
