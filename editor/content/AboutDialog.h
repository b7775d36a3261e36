#pragma once
// Help > About: the product's name, version and build, and the licence and
// open-source notices built into the program, readable in the box or opened
// as a text file.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/shell/registry/EditorWindow.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class AboutDialog : public EditorWindow {
public:
    // The licence and notices the program carries.
    void Start(EditorContext& context) override;
    void Draw(EditorContext&, ui::Gui& gui) override { Draw(gui); }
    // Help > About ZorvEngine...
    std::vector<EditorMenuEntry> MenuEntries() override;
    // "editor.about [notices|license]", "editor.about.lines", "editor.about.file".
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    enum Shown : int32_t { None = 0, Notices = 1, License = 2 };

    void SetTexts(std::string_view license, std::string_view notices) {
        m_license = license;
        m_notices = notices;
    }
    void Open(int32_t shown) {
        m_shown = shown;
        m_open = true;
    }
    bool IsOpen() const { return m_open; }
    int32_t ShownText() const { return m_shown; }
    void Draw(ui::Gui& gui);
    // The shown text written under its file name into a private folder of the
    // temporary folder (made once per dialog); its path, or empty on failure.
    std::string WriteShownText();
    // "Open as Text File": the shown text written, then opened with the system's handler; its path or empty.
    std::string OpenShownTextFile();
    // The box's lines above its buttons: name, version, build, language and APIs, components.
    static std::vector<std::string> HeaderLines();

private:
    bool m_open = false;
    bool m_popupRequested = false;
    std::string_view m_license;
    std::string_view m_notices;
    int32_t m_shown = None;
    std::string m_textFolder;
};

}  // namespace zorv::editor
