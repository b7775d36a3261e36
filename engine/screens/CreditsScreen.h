#pragma once
// The credits roll (screen id 7): headers, names and spacers in one column that
// rises from the bottom edge and reports once, when it has left the top or the
// player skipped. Without an owner's list it rolls a built-in one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screens/Screen.h"

namespace zorv::ui {
class BoxWidget;
class PanelWidget;
}  // namespace zorv::ui

namespace zorv::screens {

inline constexpr uint8_t kCreditsScreenId = 7;

struct CreditEntry {
    std::string text;  // empty: a spacer
    bool isHeader = false;
};

class CreditsScreen final : public Screen {
public:
    CreditsScreen() : Screen(kCreditsScreenId) {}

    static std::vector<CreditEntry> BuiltInCredits();

    void OnEnter() override;
    void OnExit() override;
    void Update(double dt) override;
    void Draw(ui::UIDrawContext& ctx) override;
    // Escape or a click skips; Down speeds the roll up, Up slows it again.
    bool HandleInput(const platform::Input& input) override;

    float ScrollOffset() const { return m_scrollOffset; }
    float ScrollSpeed() const { return m_scrollSpeed; }
    float ContentHeight() const { return m_contentHeight; }
    bool IsFinished() const { return m_finished; }

    std::function<void()> onFinished;
    std::vector<CreditEntry> entries;

private:
    void BuildWidgetTree();
    void Finish(const char* logLine);

    float m_scrollOffset = 0.0f;
    float m_scrollSpeed = 40.0f;
    float m_contentHeight = 0.0f;
    bool m_finished = false;
    ui::PanelWidget* m_background = nullptr;
    ui::BoxWidget* m_box = nullptr;
    bool m_inputPrimed = false;
    bool m_prevSkip = false;
};

}  // namespace zorv::screens
