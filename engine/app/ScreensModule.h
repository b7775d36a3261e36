#pragma once
// The game screens' place in the engine: the screen manager created at
// start-up with the HUD pushed, offered each frame's input and stepped, and
// drawn in the 1920 x 1080 design space over the scene, under the editor's UI.

#include <memory>

#include "app/EngineModule.h"
#include "screens/WidgetLayer.h"
#include "ui/UIDrawContext.h"

namespace zorv::rhi {
class Renderer;
}
namespace zorv::screens {
class ScreenManager;
}

namespace zorv::app {

class UIModule;

class ScreensModule final : public EngineModule {
public:
    explicit ScreensModule(UIModule& ui);
    ~ScreensModule() override;

    // After the UI context; nothing when headless or in a render test.
    bool Start(Engine& engine) override;
    void Frame(Engine& engine, double frameDelta) override;
    void Stop(Engine& engine) override;

    // The render phase: this frame's screens, queued on the renderer as the canvas layer.
    void SubmitOverlay(rhi::Renderer& renderer);
    // Null when headless or in a render test.
    screens::ScreenManager* Manager() const { return m_manager.get(); }
    // The widget files scripts show over the game; there is always one.
    ui::WidgetLayer& Layer() { return m_widgetLayer; }

private:
    UIModule& m_ui;
    std::unique_ptr<screens::ScreenManager> m_manager;
    ui::UIDrawContext m_draw;
    ui::WidgetLayer m_widgetLayer;
    bool m_leftWasDown = false;
};

}  // namespace zorv::app
