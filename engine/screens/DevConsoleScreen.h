#pragma once
// The in-game developer console (screen id 8): the top half of the canvas with
// the output log, a completion hint and the input line. It runs its own few
// commands, hands other words to the console system, and prints or sets variables.

#include <cstdint>
#include <string>
#include <vector>

#include "screens/Screen.h"

namespace zorv::ui {
class TextInputWidget;
class TextWidget;
class PanelWidget;
}  // namespace zorv::ui

namespace zorv::screens {

inline constexpr uint8_t kDevConsoleScreenId = 8;

class DevConsoleScreen final : public Screen {
public:
    static constexpr size_t kMaxOutputLines = 512;
    static constexpr size_t kMaxHistory = 64;

    DevConsoleScreen() : Screen(kDevConsoleScreenId) {}

    void OnEnter() override;
    void OnExit() override;
    void Draw(ui::UIDrawContext& ctx) override;
    // Typed text, Backspace, Enter, Tab and Up/Down; consumes all input.
    bool HandleInput(const platform::Input& input) override;

    void AddLine(std::string line);
    void Clear();
    void ExecuteCommand(const std::string& line);
    void Submit();
    void Complete();
    // -1 older, +1 newer.
    void NavigateHistory(int32_t direction);

    // The input line; nothing while the screen is not entered.
    void SetInputText(std::string text);
    std::string GetInputText() const;
    std::string GetHintText() const;
    const std::vector<std::string>& GetOutputLines() const { return m_outputLines; }
    const std::vector<std::string>& GetHistory() const { return m_history; }

private:
    void BuildWidgetTree();
    void ShowOutput();
    void SetHint(std::string text);

    std::vector<std::string> m_outputLines;
    std::vector<std::string> m_history;
    int32_t m_historyIndex = -1;
    std::vector<std::string> m_completions;
    int32_t m_completionIndex = -1;
    std::string m_completionPrefix;
    ui::PanelWidget* m_background = nullptr;
    ui::TextWidget* m_output = nullptr;
    ui::TextInputWidget* m_input = nullptr;
    ui::TextWidget* m_hint = nullptr;
    // How many of the newest lines the output row shows; 0 until the first draw.
    size_t m_visibleLines = 0;

    // Keys act on the frame they go down, not on every frame they are held.
    bool m_inputPrimed = false;
    bool m_prevEnter = false, m_prevTab = false, m_prevUp = false, m_prevDown = false, m_prevBackspace = false;
};

}  // namespace zorv::screens
