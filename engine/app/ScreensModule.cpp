#include "app/ScreensModule.h"

#include "app/Engine.h"
#include "app/UIModule.h"
#include "core/Log.h"
#include "platform/Input.h"
#include "rhi/Renderer.h"
#include "screens/HUDScreen.h"
#include "screens/ScreenManager.h"

namespace zorv::app {

using core::LogLevel;

ScreensModule::ScreensModule(UIModule& ui) : m_ui(ui) {}
ScreensModule::~ScreensModule() = default;

bool ScreensModule::Start(Engine& engine) {
    if (engine.IsHeadless()) {
        core::Log<"App">(LogLevel::Info, "{} mode: editor + screen manager skipped", "headless");
        return true;
    }
    if (engine.IsRenderTest()) return true;  // the renderer's start-up logged the skip
    m_manager = std::make_unique<screens::ScreenManager>();
    (void)m_manager->Register(std::make_unique<screens::HUDScreen>());
    m_manager->PushScreen(screens::kHudScreenId);
    core::Log<"App">(LogLevel::Info, "Screen manager initialized (HUD active, {} screens registered)",
                     m_manager->ScreenCount());
    return true;
}

void ScreensModule::Frame(Engine& engine, double frameDelta) {
    if (!m_manager) return;
    (void)m_manager->HandleInput(platform::Input::Instance());
    m_manager->Update(frameDelta);
}

void ScreensModule::SubmitOverlay(rhi::Renderer& renderer) {
    if (!m_manager) return;
    m_draw.Clear();
    m_manager->Draw(m_draw);
    m_ui.QueueCanvas(m_draw, renderer);
}

void ScreensModule::Stop(Engine& engine) {
    m_draw.Clear();
    m_manager.reset();
}

}  // namespace zorv::app
