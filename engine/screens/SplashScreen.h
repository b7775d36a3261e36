#pragma once
// The start-up card (screen id 0): title, version, a progress bar and a status
// line that follow the time shown. It reports once per showing, after its
// minimum time, through onFinished; whoever set that decides what follows.

#include <cstdint>
#include <functional>

#include "screens/Screen.h"

namespace zorv::ui {
class ProgressBarWidget;
class TextWidget;
class PanelWidget;
}  // namespace zorv::ui

namespace zorv::screens {

inline constexpr uint8_t kSplashScreenId = 0;

class SplashScreen final : public Screen {
public:
    SplashScreen() : Screen(kSplashScreenId) {}

    void OnEnter() override;
    void OnExit() override;
    void Update(double dt) override;
    void Draw(ui::UIDrawContext& ctx) override;
    bool HandleInput(const platform::Input&) override { return true; }

    // Real loading progress, shown when ahead of the time-based value; kept in 0..1.
    void SetProgress(float value);

    float ProgressFloor() const { return m_progressFloor; }
    float Elapsed() const { return m_elapsed; }
    bool IsFinished() const { return m_finished; }

    std::function<void()> onFinished;
    float minDuration = 2.0f;

private:
    void BuildWidgetTree();

    float m_elapsed = 0.0f;
    bool m_finished = false;
    float m_progressFloor = 0.0f;
    ui::PanelWidget* m_background = nullptr;
    ui::TextWidget* m_title = nullptr;
    ui::TextWidget* m_version = nullptr;
    ui::TextWidget* m_status = nullptr;
    ui::ProgressBarWidget* m_progress = nullptr;
};

}  // namespace zorv::screens
