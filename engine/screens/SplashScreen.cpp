#include "screens/SplashScreen.h"

#include <algorithm>

#include "core/Log.h"
#include "screens/ContentWidgets.h"
#include "screens/LayoutWidgets.h"
#include "screens/private/ScreenText.h"

namespace zorv::screens {

namespace {

using core::LogLevel;

using detail::AddText;

}  // namespace

void SplashScreen::OnEnter() {
    Screen::OnEnter();
    m_elapsed = 0.0f;
    m_finished = false;
    m_progressFloor = 0.0f;
    BuildWidgetTree();
    core::Log<"App">(LogLevel::Info, "SplashScreen: entered (min duration={:.1f}s)", minDuration);
}

void SplashScreen::OnExit() {
    Screen::OnExit();
    m_background = nullptr;
    m_title = m_version = m_status = nullptr;
    m_progress = nullptr;
    ReleaseTree();
    core::Log<"App">(LogLevel::Info, "SplashScreen: exited");
}

void SplashScreen::BuildWidgetTree() {
    auto background = std::make_unique<ui::PanelWidget>("SplashBackground");
    background->panelBg = {0.03f, 0.03f, 0.06f, 1.0f};
    background->padding = {200.0f, 350.0f, 200.0f, 350.0f};
    auto* center = static_cast<ui::PanelWidget*>(background->AddChild(std::make_unique<ui::PanelWidget>("SplashCenter")));
    center->panelBg = {0.0f, 0.0f, 0.0f, 0.0f};
    center->padding = {40.0f, 40.0f, 40.0f, 40.0f};
    auto* box = static_cast<ui::BoxWidget*>(center->AddChild(std::make_unique<ui::BoxWidget>(1, "SplashVBox")));
    box->boxSpacing = 20.0f;
    m_title = AddText(*box, "SplashTitle", "ZORVENGINE", 72.0f, {0.9f, 0.85f, 0.7f, 1.0f});
    m_version = AddText(*box, "SplashVersion", "Version 1.0", 18.0f, {0.5f, 0.5f, 0.6f, 1.0f});
    box->AddChild(std::make_unique<ui::TextWidget>("", "SplashSpacer"));
    m_progress = static_cast<ui::ProgressBarWidget*>(box->AddChild(std::make_unique<ui::ProgressBarWidget>("SplashProgress")));
    m_status = AddText(*box, "SplashStatus", "Initializing engine...", 14.0f, {0.5f, 0.5f, 0.55f, 1.0f});
    m_background = background.get();
    ReplaceRoot(std::move(background));
}

void SplashScreen::SetProgress(float value) { m_progressFloor = std::clamp(value, 0.0f, 1.0f); }

void SplashScreen::Update(double dt) {
    m_elapsed += static_cast<float>(dt);
    if (m_progress) {
        const float t = minDuration > 0.0f ? std::min(1.0f, m_elapsed / minDuration) : 1.0f;
        m_progress->SetValue(std::max(t, m_progressFloor));
    }
    if (m_status) {
        const char* text = "Ready";
        // Tenths of the duration, so that 1.8 s of 2 s is exactly the "Ready" mark.
        if (m_elapsed < minDuration * 3.0f / 10.0f) {
            text = "Initializing engine...";
        } else if (m_elapsed < minDuration * 6.0f / 10.0f) {
            text = "Loading core systems...";
        } else if (m_elapsed < minDuration * 9.0f / 10.0f) {
            text = "Preparing assets...";
        }
        m_status->text = text;
    }
    if (!m_finished && m_elapsed >= minDuration) {
        m_finished = true;
        core::Log<"App">(LogLevel::Info, "SplashScreen: minimum duration elapsed");
        // Last: the callback may leave the splash.
        if (std::function<void()> finished = onFinished) finished();
    }
}

void SplashScreen::Draw(ui::UIDrawContext& ctx) {
    tree.Layout(1920.0f, 1080.0f);
    Screen::Draw(ctx);
}

}  // namespace zorv::screens
