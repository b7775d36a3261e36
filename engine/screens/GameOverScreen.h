#pragma once
// The death card (screen id 6): a red veil over the frame with the message, an
// optional cause and tip, and buttons to respawn, load the last save or quit to
// the menu. The screen decides nothing: each button logs and calls its callback.

#include <cstdint>
#include <functional>
#include <string>

#include "screens/Screen.h"

namespace zorv::ui {
class ButtonWidget;
class PanelWidget;
class TextWidget;
}  // namespace zorv::ui

namespace zorv::screens {

inline constexpr uint8_t kGameOverScreenId = 6;

class GameOverScreen final : public Screen {
public:
    GameOverScreen() : Screen(kGameOverScreenId) {}

    void OnEnter() override;
    void OnExit() override;
    void Draw(ui::UIDrawContext& ctx) override;
    // A left-button press over a button clicks it; consumes all input.
    bool HandleInput(const platform::Input& input) override;

    std::function<void()> onRespawn;
    std::function<void()> onLoadLastSave;
    std::function<void()> onQuitToMenu;
    // Read when the screen is entered.
    std::string message = "YOU DIED";
    std::string cause;
    std::string tip;
    // The tip line changed while the card shows (a button's answer); a card entered
    // without a tip line shows it when next entered.
    void SetTip(std::string text);
    // Window pixels to the 1920 x 1080 canvas; the identity when unset.
    std::function<void(float&, float&)> pointerToDesign;

private:
    void BuildWidgetTree();

    ui::PanelWidget* m_overlay = nullptr;
    ui::TextWidget* m_message = nullptr;
    ui::TextWidget* m_cause = nullptr;
    ui::TextWidget* m_tip = nullptr;
    ui::ButtonWidget* m_respawn = nullptr;
    ui::ButtonWidget* m_loadSave = nullptr;
    ui::ButtonWidget* m_quit = nullptr;
    bool m_inputPrimed = false;
    bool m_prevPointer = false;
};

}  // namespace zorv::screens
