#pragma once
// A floating editor window (a modal box) of a subsystem, drawn over the
// workspace and the asset editors every frame; it opens itself from its menu
// entries and commands. Registered at start-up; main thread only.

#include <cstdint>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class EditorWindow {
public:
    virtual ~EditorWindow() = default;

    // Once, when the editor has started with every tool registered.
    virtual void Start(EditorContext&) {}
    // Every frame; draws nothing while closed.
    virtual void Draw(EditorContext& context, ui::Gui& gui) = 0;
    // The UI mode byte (EditorUiMode) the window puts in front while it shows as a
    // full-window page; 0 for a window that never does.
    virtual uint8_t UiMode() const { return 0; }
    // While its page is in front, the level's workspace is still drawn behind it.
    virtual bool DrawsOverWorkspace() const { return false; }
    virtual std::vector<EditorMenuEntry> MenuEntries() { return {}; }
    virtual std::vector<EditorConsoleCommand> ConsoleCommands() { return {}; }
    // Every frame, inside the status bar before the version text: a notice the
    // window wants seen while it is closed. Nothing by default.
    virtual void DrawStatusBarItem(EditorContext&, ui::Gui&) {}
};

}  // namespace zorv::editor
