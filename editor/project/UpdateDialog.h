#pragma once
// The "Software Update" modal: the update service's status and the actions
// that fit it. What it shows and which buttons it offers come from one place
// (Content, Buttons), so the console's presses run the same actions as the
// mouse. Keeps no state but the popup's open flag. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {
class EditorContext;
}

namespace zorv::editor::update {

class UpdateService;

struct UpdateDialogLine {
    enum class Kind : uint8_t { Text, Disabled, Warning, Wrapped, Notes };
    Kind kind = Kind::Text;
    std::string text;
};

class UpdateDialog {
public:
    // Opens the popup next frame (the editor's open request).
    void RequestOpen() { m_openRequest = true; }
    bool IsOpen() const { return m_open || m_openRequest; }
    // The modal was drawn in the last frame.
    bool IsShown() const { return m_shown; }

    // Draws the modal for this frame.
    void Draw(EditorContext& context, ui::Gui& gui, UpdateService& service);
    // The lines and buttons the modal shows for the service's status now.
    static std::vector<UpdateDialogLine> Content(const UpdateService& service);
    static std::vector<std::string> Buttons(const UpdateService& service);
    // Runs a button's action; false when the modal offers no such button now.
    bool Press(EditorContext& context, UpdateService& service, const std::string& label);

private:
    bool m_openRequest = false;
    bool m_open = false;
    bool m_shown = false;
};

}  // namespace zorv::editor::update
