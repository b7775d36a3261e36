/*
 * Shows the death card as a widget tree that exists only between OnEnter and OnExit. Entering
 * builds the tree from the current strings and keeps raw pointers to the nodes it needs later.
 * Draw lays the tree out on a fixed 1920 x 1080 canvas, and HandleInput turns a fresh left press
 * into a hit test on that same layout. A hit button logs its line and then runs whichever callback
 * the owner has set at that moment.
 */
#include "screens/GameOverScreen.h"

#include "asset/LocaleSystem.h"
#include "core/Log.h"
#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/LayoutWidgets.h"
#include "screens/private/ScreenText.h"

namespace zorv::screens {

namespace {

using core::LogLevel;

using detail::AddText;

// Runs a copy, so the running callable stays alive even if the callback reassigns the member it
// came from. An empty function does nothing.
void Notify(const std::function<void()>& callback) {
    if (std::function<void()> copy = callback) copy();
}

}  // namespace

void GameOverScreen::OnEnter() {
    Screen::OnEnter();
    // Tells the first HandleInput after entry that m_prevPointer holds no sample from this visit.
    m_inputPrimed = false;
    BuildWidgetTree();
    core::Log<"App">(LogLevel::Info, "GameOverScreen: entered");
}

void GameOverScreen::OnExit() {
    Screen::OnExit();
    // These point into the tree that ReleaseTree drops, so they are nulled first. SetTip and
    // HandleInput test them for null.
    m_overlay = nullptr;
    m_message = m_cause = m_tip = nullptr;
    m_respawn = m_loadSave = m_quit = nullptr;
    ReleaseTree();
    core::Log<"App">(LogLevel::Info, "GameOverScreen: exited");
}

void GameOverScreen::SetTip(std::string text) {
    tip = std::move(text);
    if (m_tip) m_tip->text = tip;
}

void GameOverScreen::BuildWidgetTree() {
    const core::LocaleSystem& locale = core::LocaleSystem::Instance();
    auto overlay = std::make_unique<ui::PanelWidget>("GameOverOverlay");
    overlay->panelBg = {0.15f, 0.02f, 0.02f, 0.85f};
    overlay->padding = {200.0f, 350.0f, 200.0f, 350.0f};
    auto* card = static_cast<ui::PanelWidget*>(overlay->AddChild(std::make_unique<ui::PanelWidget>("GameOverCard")));
    card->panelBg = {0.08f, 0.08f, 0.1f, 0.95f};
    card->panelBorder = {0.6f, 0.15f, 0.15f, 1.0f};
    card->panelBorderThickness = 2.0f;
    card->padding = {50.0f, 50.0f, 50.0f, 50.0f};
    auto* box = static_cast<ui::BoxWidget*>(card->AddChild(std::make_unique<ui::BoxWidget>(1, "GameOverVBox")));
    box->boxSpacing = 20.0f;
    m_message = AddText(*box, "GameOverMessage", message, 56.0f, {0.85f, 0.15f, 0.15f, 1.0f});
    // An empty cause or tip gets no node, so the box leaves no gap for it and the pointer stays
    // null.
    m_cause = cause.empty() ? nullptr : AddText(*box, "GameOverCause", cause, 20.0f, {0.7f, 0.7f, 0.7f, 1.0f});
    m_tip = tip.empty() ? nullptr : AddText(*box, "GameOverTip", tip, 16.0f, {0.5f, 0.5f, 0.6f, 1.0f});
    box->AddChild(std::make_unique<ui::TextWidget>("", "GameOverSpacer"));
    const auto addButton = [&](const char* name, const char* key, const char* logLine,
                               std::function<void()> GameOverScreen::*callback) {
        auto* button = static_cast<ui::ButtonWidget*>(
            box->AddChild(std::make_unique<ui::ButtonWidget>(locale.Lookup(key), name)));
        // The callbacks are read at the click, so changes take effect at once.
        button->onClick = [this, logLine, callback] {
            // The closure outlives this function, so it captures by value: the log text as a
            // pointer to a literal, the callback as a pointer to member.
            core::Log<"App">(LogLevel::Info, "{}", logLine);
            Notify(this->*callback);
        };
        return button;
    };
    m_respawn = addButton("RespawnButton", "ui.gameover.respawn", "GameOver: Respawn clicked", &GameOverScreen::onRespawn);
    m_loadSave = addButton("LoadSaveButton", "ui.gameover.load_last", "GameOver: Load Last Save clicked",
                           &GameOverScreen::onLoadLastSave);
    m_quit = addButton("GameOverQuitButton", "ui.pause.quit_to_menu", "GameOver: Quit to Menu clicked",
                       &GameOverScreen::onQuitToMenu);
    // Taken before the move below, which leaves the unique_ptr empty.
    m_overlay = overlay.get();
    ReplaceRoot(std::move(overlay));
}

void GameOverScreen::Draw(ui::UIDrawContext& ctx) {
    tree.Layout(1920.0f, 1080.0f);
    Screen::Draw(ctx);
}

bool GameOverScreen::HandleInput(const platform::Input& input) {
    // A click is the press, not every frame the button is held: one respawn per click.
    const bool pointer = input.IsMouseButtonDown(platform::MouseButton::Left);
    const bool pressed =
        Pressed(m_inputPrimed, pointer, m_prevPointer, input.WasMouseButtonDown(platform::MouseButton::Left));
    // Updated only after the comparison above, which needs the previous sample.
    m_prevPointer = pointer;
    m_inputPrimed = true;
    if (!pressed) return true;
    // Where the button went down, wherever the pointer went since.
    float x = 0.0f, y = 0.0f;
    input.GetMouseButtonPressPosition(platform::MouseButton::Left, x, y);
    if (pointerToDesign) pointerToDesign(x, y);
    // The tree was laid out by the last draw; lay it out here too, so a click
    // before the first draw hits the same places.
    tree.Layout(1920.0f, 1080.0f);
    ui::Widget* hit = tree.HitTest(x, y);
    if (!hit) return true;
    // Matching is by id, so a press on the veil or the card itself clicks nothing. The loop stops
    // at the first match, so one press runs at most one callback.
    for (ui::ButtonWidget* button : {m_respawn, m_loadSave, m_quit}) {
        if (button && hit->id == button->id) {
            button->Click();
            break;
        }
    }
    return true;
}

}  // namespace zorv::screens
