#pragma once
// The dialogue screen (id 11): one line of a conversation in a box at the
// bottom, its text revealed over time, with numbered choice buttons. The owner
// feeds the lines (a gameplay dialogue node each) and reacts to advance and choice.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gameplay/DialogueTree.h"
#include "screens/Screen.h"

namespace zorv::ui {
class TextWidget;
}

namespace zorv::screens {

inline constexpr uint8_t kDialogueScreenId = 11;

using DialogueLine = gameplay::DialogueNode;

class DialogueScreen final : public Screen {
public:
    DialogueScreen() : Screen(kDialogueScreenId) {}

    // Stores the line; while the screen is shown its tree is rebuilt at once.
    void SetDialogue(const DialogueLine& line);

    void OnEnter() override;
    void OnExit() override;
    void Update(double dt) override;
    void Draw(ui::UIDrawContext& ctx) override;
    // Acts on presses of the left button and Escape.
    bool HandleInput(const platform::Input& input) override;

    bool IsTextComplete() const { return textComplete; }
    uint32_t RevealedChars() const { return revealedChars; }

    std::function<void()> onAdvance;
    std::function<void(int32_t)> onChoice;
    std::string speaker;
    std::string text;
    std::vector<gameplay::DialogueChoice> choices;
    float charsPerSecond = 40.0f;

private:
    void BuildWidgetTree();
    void CompleteText();

    uint32_t revealedChars = 0;
    float revealProgress = 0.0f;
    bool textComplete = false;
    ui::Widget* m_box = nullptr;
    ui::TextWidget* m_speakerLabel = nullptr;
    ui::TextWidget* m_text = nullptr;
    ui::Widget* m_choiceBox = nullptr;
    ui::TextWidget* m_hint = nullptr;
    bool m_inputPrimed = false;
    bool m_mouseWasDown = false;
    bool m_escapeWasDown = false;
};

}  // namespace zorv::screens
