#pragma once
// Build > Clean Build Output...: a confirmation modal that deletes the folder
// packaging writes the game into. The folder is checked when the entry is
// chosen and again right before deleting, so a folder that changed while the
// modal was open is still protected. Main thread only.

#include <string>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class EditorContext;

class CleanBuildOutputDialog {
public:
    // The menu entry: fixes the folder, runs the check once and asks for the modal.
    void Request(std::string folder);
    // Once per frame.
    void Draw(EditorContext& context, ui::Gui& gui);
    // The modal's Delete: checks again, removes the folder and returns the status text it showed.
    std::string Delete(EditorContext& context);

    const std::string& Folder() const { return m_folder; }
    const std::string& Refusal() const { return m_refusal; }
    // The game's symbol folder that goes with it; empty when it has none.
    const std::string& SymbolFolder() const { return m_symbols; }
    bool IsOpen() const { return m_open || m_openRequest; }
    void Close() { m_open = m_openRequest = false; }

private:
    std::string m_folder;
    std::string m_refusal;
    std::string m_symbols;
    bool m_openRequest = false;
    bool m_open = false;
    bool m_shown = false;
};

// The folder Clean Build Output offers for the build settings' output folder:
// with a project open and the folder left at "Build/", the packager's dist/<project>.
std::string CleanBuildOutputFolder(const std::string& outputFolder, const std::string& projectFile);

// The absolute form of a folder, never throwing (the folder itself when it cannot be made absolute).
std::string AbsoluteFolder(const std::string& folder);

}  // namespace zorv::editor
