#pragma once
// Where no file dialog can open (no desktop portal, no display helper), a
// path is typed instead: a small modal with the path's field, Cancel and the
// action's button. The typed path comes back from Draw once taken.

#include <array>
#include <string>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class TypedPathPrompt {
public:
    // Asks for a path under `title`, the field empty; `action` labels the button that takes it.
    void Open(std::string title, std::string message, std::string action);
    // While asked: draws the modal. The typed path once the button or Enter
    // takes it (the modal then closes); empty otherwise.
    std::string Draw(ui::Gui& gui);
    bool IsOpen() const { return m_open; }
    const std::string& Title() const { return m_title; }
    const std::string& Action() const { return m_action; }

private:
    bool m_open = false;
    bool m_wasShown = false;
    bool m_focus = false;
    std::string m_title;
    std::string m_message;
    std::string m_action;
    std::array<char, 1024> m_buffer{};
};

}  // namespace zorv::editor
