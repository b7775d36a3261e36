/*
 * Owns the screen manager and connects it to input and drawing. Frame passes on the input with the
 * current mapping from window to canvas and then steps the screens, while SubmitOverlay gathers
 * screens and widgets in one draw list and queues it. Both return early without a manager, which
 * is the case in headless and render test runs and after Stop.
 */
#include "app/ScreensModule.h"

#include "app/Engine.h"
#include "app/GameViewport.h"
#include "app/SaveLoadScreenHooks.h"
#include "app/UIModule.h"
#include "core/Log.h"
#include "platform/Input.h"
#include "rhi/Renderer.h"
#include "screens/DialogueScreen.h"
#include "screens/HUDScreen.h"
#include "screens/InventoryScreen.h"
#include "screens/ScreenManager.h"

namespace zorv::app {

using core::LogLevel;

ScreensModule::ScreensModule(UIModule& ui) : m_ui(ui) {}
ScreensModule::~ScreensModule() = default;

bool ScreensModule::Start(Engine& engine) {
    RegisterSaveLoadScreenCommand(engine);  // answers even without screens
    if (engine.IsHeadless()) {
        core::Log<"App">(LogLevel::Info, "{} mode: editor + screen manager skipped", "headless");
        return true;
    }
    if (engine.IsRenderTest()) return true;  // the renderer's start-up logged the skip
    m_manager = std::make_unique<screens::ScreenManager>();
    (void)m_manager->Register(std::make_unique<screens::HUDScreen>());
    (void)m_manager->Register(std::make_unique<screens::SaveLoadScreen>());
    (void)m_manager->Register(std::make_unique<screens::InventoryScreen>());
    (void)m_manager->Register(std::make_unique<screens::DialogueScreen>());
    // The HUD is pushed by its id, so it has to be registered before this.
    m_manager->PushScreen(screens::kHudScreenId);
    core::Log<"App">(LogLevel::Info, "Screen manager initialized (HUD active, {} screens registered)",
                     m_manager->ScreenCount());
    WireSaveLoadScreen(engine, *m_manager);
    return true;
}

void ScreensModule::Frame(Engine& engine, double frameDelta) {
    if (!m_manager) return;
    platform::Input& input = platform::Input::Instance();
    // Computed anew each frame from the current viewport rectangle, and set before HandleInput so
    // that the pointer is read with this frame's mapping.
    const CanvasMapping mapping = ComputeCanvasMapping(engine.GetGameViewportRect());
    m_manager->SetPointerMapping({mapping.scaleX, mapping.scaleY, mapping.offsetX, mapping.offsetY});
    (void)m_manager->HandleInput(input);
    // The widget layer takes the press of the left button, in design units.
    const bool leftDown = input.IsMouseButtonDown(platform::MouseButton::Left);
    // Only the change from up to down counts, so holding the button gives one click. The states
    // up, down, down, up, down click on the second and fifth frame.
    if (leftDown && !m_leftWasDown) {
        float wx = 0.0f, wy = 0.0f, cx = 0.0f, cy = 0.0f;
        input.GetMousePosition(wx, wy);
        WindowToCanvas(mapping, wx, wy, cx, cy);
        (void)m_widgetLayer.HandleClick(cx, cy);
    }
    m_leftWasDown = leftDown;
    m_manager->Update(frameDelta);
}

void ScreensModule::SubmitOverlay(rhi::Renderer& renderer) {
    if (!m_manager) return;
    // The draw context is a member used again each frame; without this the former frame's content
    // would still be in it.
    m_draw.Clear();
    m_manager->Draw(m_draw);
    // Widgets are added after the screens, to the same list.
    m_widgetLayer.Draw(m_draw);
    m_ui.QueueCanvas(m_draw, renderer);
}

void ScreensModule::Stop(Engine& engine) {
    m_draw.Clear();
    m_widgetLayer.Clear();
    // From here on Manager returns null, and a later Frame or SubmitOverlay does nothing.
    m_manager.reset();
}

}  // namespace zorv::app
