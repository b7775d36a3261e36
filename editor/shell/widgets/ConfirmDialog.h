#pragma once
// The editor's one modal question with two or three buttons ("Unsaved
// Changes": Save, Don't Save, Cancel); the asker collects the answer on a
// later frame. Every way out other than the first two buttons answers 3.

#include <cstdint>
#include <string>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class ConfirmDialog {
public:
    // A new question; a pending answer of an earlier one is dropped. `asker`
    // marks whose question it is, so a question that replaced another is not
    // answered to the first asker.
    void Open(std::string title, std::string message, std::string firstLabel, std::string secondLabel,
              std::string thirdLabel, const void* asker = nullptr);
    void Draw(ui::Gui& gui);

    bool IsOpen() const { return m_open; }
    // 0 while unanswered, else the button: 1, 2 or 3.
    uint8_t Answer() const { return m_answer; }
    // The asker sets it back to 0 once it has acted on it.
    void ClearAnswer() { m_answer = 0; }
    const void* Asker() const { return m_asker; }
    const std::string& Title() const { return m_title; }
    const std::string& Message() const { return m_message; }
    // The button's label (1 to 3); empty for another number or a missing third button.
    const std::string& Label(uint8_t button) const;

    // As a click would: the button (1 to 3, or 0 for the close box) is pressed
    // on the next frame the question is on screen. False for a button it lacks.
    bool Press(uint8_t button);

    // A console command's reply while its unsaved-changes question waits: how to answer it.
    static std::string AskingReply();

private:
    bool m_open = false;
    std::string m_title;
    std::string m_message;
    std::string m_firstLabel;
    std::string m_secondLabel;
    std::string m_thirdLabel;
    uint8_t m_answer = 0;
    bool m_wasShown = false;
    const void* m_asker = nullptr;
    int m_scriptedPress = -1;  // -1 none
};

}  // namespace zorv::editor
