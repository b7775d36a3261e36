#pragma once
// The command palette (Tools > Command Palette, Ctrl+Shift+P): a console line
// typed with the matching commands listed under it; a chosen or entered line
// runs in the console and the status bar says so. Main thread only.

#include <string>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class EditorContext;
class EditorModals;

class CommandPalette {
public:
    // `modals` holds whether it was asked for and its typed line between frames.
    CommandPalette(EditorModals& modals, EditorContext& context) : m_modals(modals), m_context(context) {}

    // Each frame: opens the modal when asked for, and draws it while open.
    void Draw(ui::Gui& gui);
    // A chosen row or the typed line: one console line, as typed into the console;
    // the status bar says so, and the palette empties and closes.
    void Run(ui::Gui& gui, const std::string& line);

private:

    EditorModals& m_modals;
    EditorContext& m_context;
};

}  // namespace zorv::editor
