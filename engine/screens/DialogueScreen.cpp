/*
 * Shows one dialogue line at a time, revealing its text by elapsed time and then waiting for the
 * player. SetDialogue or OnEnter resets the reveal and builds the tree, Update lengthens the text
 * node, and HandleInput either completes the reveal or reports to the owner through onAdvance or
 * onChoice. The screen does not move to another line by itself: the owner does that by calling
 * SetDialogue, which may happen inside one of those callbacks.
 */
#include "screens/DialogueScreen.h"

#include "core/Log.h"
#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/LayoutWidgets.h"

namespace zorv::screens {

using core::LogLevel;

// The fields are replaced before the rebuild because BuildWidgetTree reads them. If the screen is
// not active the line is only stored, and OnEnter builds the tree from it.
void DialogueScreen::SetDialogue(const DialogueLine& line) {
    speaker = line.speaker;
    text = line.text;
    choices = line.choices;
    revealedChars = 0;
    revealProgress = 0.0f;
    textComplete = false;
    if (state == kScreenActive) BuildWidgetTree();
}

void DialogueScreen::OnEnter() {
    Screen::OnEnter();
    revealedChars = 0;
    revealProgress = 0.0f;
    textComplete = false;
    m_inputPrimed = false;
    BuildWidgetTree();
    core::Log<"App">(LogLevel::Info, "DialogueScreen: entered");
}

void DialogueScreen::OnExit() {
    Screen::OnExit();
    // Cleared before the tree they point into is released; Update and CompleteText test m_text.
    m_box = m_choiceBox = nullptr;
    m_speakerLabel = m_text = m_hint = nullptr;
    ReleaseTree();
    core::Log<"App">(LogLevel::Info, "DialogueScreen: exited");
}

void DialogueScreen::BuildWidgetTree() {
    auto bg = std::make_unique<ui::PanelWidget>("DialogueBG");
    bg->panelBg = {0.0f, 0.0f, 0.0f, 0.0f};
    bg->padding = {600.0f, 100.0f, 30.0f, 100.0f};
    auto box = std::make_unique<ui::PanelWidget>("DialogueBox");
    box->panelBg = {0.05f, 0.05f, 0.1f, 0.92f};
    box->panelBorder = {0.4f, 0.4f, 0.6f, 1.0f};
    box->panelBorderThickness = 2.0f;
    box->padding = {20.0f, 25.0f, 20.0f, 25.0f};
    auto column = std::make_unique<ui::BoxWidget>(1, "DialogueVBox");
    column->boxSpacing = 10.0f;

    auto who = std::make_unique<ui::TextWidget>(speaker.empty() ? "???" : speaker, "SpeakerLabel");
    who->textFontSize = 22.0f;
    who->textColor = {0.4f, 0.7f, 1.0f, 1.0f};
    m_speakerLabel = static_cast<ui::TextWidget*>(column->AddChild(std::move(who)));

    // A rebuild keeps what was already revealed.
    auto body = std::make_unique<ui::TextWidget>(text.substr(0, revealedChars), "DialogueText");
    body->textFontSize = 18.0f;
    body->textColor = {0.9f, 0.9f, 0.92f, 1.0f};
    m_text = static_cast<ui::TextWidget*>(column->AddChild(std::move(body)));

    // Reset first, since a line without choices makes no list and the old pointer would refer to
    // the replaced tree.
    m_choiceBox = nullptr;
    if (!choices.empty()) {
        auto list = std::make_unique<ui::BoxWidget>(1, "ChoiceBox");
        list->boxSpacing = 6.0f;
        for (size_t i = 0; i < choices.size(); ++i) {
            // Captured by value, so each button reports its own place in choices. Labels count
            // from 1 and the reported index from 0: the button "2. ..." calls onChoice(1).
            const int32_t index = static_cast<int32_t>(i);
            auto button = std::make_unique<ui::ButtonWidget>(std::to_string(i + 1) + ". " + choices[i].text,
                                                             "ChoiceBtn" + std::to_string(i));
            button->onClick = [this, index] {
                core::Log<"App">(LogLevel::Info, "Dialogue: chose {}", index);
                // Looked up at the click, so the owner may set or change onChoice after the tree
                // is built.
                if (onChoice) onChoice(index);
            };
            list->AddChild(std::move(button));
        }
        m_choiceBox = column->AddChild(std::move(list));
    }

    auto hint = std::make_unique<ui::TextWidget>("", "ContinueHint");
    hint->textFontSize = 14.0f;
    hint->textColor = {0.5f, 0.5f, 0.6f, 0.8f};
    if (textComplete && choices.empty()) hint->text = "[Click to continue]";
    m_hint = static_cast<ui::TextWidget*>(column->AddChild(std::move(hint)));

    box->AddChild(std::move(column));
    m_box = bg->AddChild(std::move(box));
    // A choice's click may set the next line: the button it runs in outlives the click.
    ReplaceRoot(std::move(bg));
}

void DialogueScreen::Update(double dt) {
    // Empty text is never completed here; a click or Escape does it through CompleteText.
    if (textComplete || text.empty()) return;
    // Kept as a float so that short frames add up. At 40 per second, a frame of 0.016 s adds 0.64:
    // the first shows nothing new, the second reaches 1.28 and shows one. A text of 100 takes 2.5
    // seconds.
    revealProgress += static_cast<float>(dt) * charsPerSecond;
    uint32_t n = 0;
    bool completedNow = false;
    // Compared before the cast: a long frame must not overflow it.
    if (revealProgress >= static_cast<float>(text.size())) {
        n = static_cast<uint32_t>(text.size());
        textComplete = true;
        completedNow = true;
    } else if (revealProgress > 0.0f) {
        n = static_cast<uint32_t>(revealProgress);
    }
    // The node's string is rebuilt only when the count has changed, not on every frame.
    if (n != revealedChars) {
        revealedChars = n;
        if (m_text) m_text->text = text.substr(0, n);
    }
    if (completedNow && m_hint) m_hint->text = choices.empty() ? "[Click to continue]" : "";
}

// Leaves revealProgress as it is: Update returns early once textComplete is set, and the next line
// starts it from zero.
void DialogueScreen::CompleteText() {
    revealedChars = static_cast<uint32_t>(text.size());
    textComplete = true;
    if (m_text) m_text->text = text;
}

void DialogueScreen::Draw(ui::UIDrawContext& ctx) {
    // Done on every draw, so a tree rebuilt since the last one is arranged before it is shown.
    tree.Layout(1920.0f, 1080.0f);
    Screen::Draw(ctx);
}

bool DialogueScreen::HandleInput(const platform::Input& input) {
    const bool escape = input.IsKeyDown(platform::KeyCode::Escape);
    const bool down = input.IsMouseButtonDown(platform::MouseButton::Left);
    // A held button would skip the reveal and then run through the lines, one per frame.
    const bool mousePressed =
        Pressed(m_inputPrimed, down, m_mouseWasDown, input.WasMouseButtonDown(platform::MouseButton::Left));
    const bool escapePressed = Pressed(m_inputPrimed, escape, m_escapeWasDown, input.WasKeyDown(platform::KeyCode::Escape));
    // The key states are stored before any callback runs, because a callback may re-enter the
    // screen, and OnEnter's reset of m_inputPrimed must not be overwritten afterwards.
    m_inputPrimed = true;
    m_mouseWasDown = down;
    m_escapeWasDown = escape;
    if (mousePressed) {
        // The first click only completes the text, wherever it lands, so a choice can be picked
        // only by a later click.
        if (!textComplete) {
            CompleteText();
            return true;
        }
        // With no choices, a click anywhere advances; no button has to be hit.
        if (choices.empty()) {
            core::Log<"App">(LogLevel::Info, "Dialogue: advance (no choices)");
            if (onAdvance) onAdvance();
            return true;
        }
        float x = 0.0f, y = 0.0f;
        CanvasPress(input, x, y);
        // A hit on any node uses up the click, but only a button reacts. The button's callback may
        // replace the tree, so the function returns without touching the hit node again.
        if (ui::Widget* hit = tree.HitTest(x, y)) {
            if (ui::ButtonWidget* button = hit->AsButton()) button->Click();
            return true;
        }
    }
    // Escape never picks a choice: the first press completes the text, and a later one calls
    // onAdvance.
    if (escapePressed) {
        if (textComplete) {
            if (onAdvance) onAdvance();
        } else {
            CompleteText();
        }
    }
    return true;
}

}  // namespace zorv::screens
