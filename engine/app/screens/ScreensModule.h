#pragma once
// The game screens' place in the engine: the screen manager created at
// start-up with the HUD pushed, offered each frame's input and stepped, and
// drawn in the 1920 x 1080 design space over the scene, under the editor's UI.
// It also owns the named menus (the settings and voice menus) and the settings model.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/EngineModule.h"
#include "app/engine/GameViewport.h"
#include "app/interfaces/GameScreens.h"
#include "screens/WidgetLayer.h"
#include "ui/UIDrawContext.h"

namespace zorv::rhi {
class Renderer;
}
namespace zorv::screens {
class MenuScreen;
class ScreenManager;
}

namespace zorv::app {

class GameSettings;
class UIImageResolver;
class UIOverlays;
class VoiceControl;

class ScreensModule final : public EngineModule, public GameScreens {
public:
    explicit ScreensModule(UIOverlays& ui);
    ~ScreensModule() override;

    // After the UI context; no screen manager when headless or in a render test.
    // Also hands the widget layer its images and the renderer the overlay step.
    bool Start(Engine& engine) override;
    // "screen.saveload"; it answers "no screen manager" until the screens start.
    void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) override;
    // The top screen's keys and clicks of the step, the console's key and the widgets' clicks.
    void InputStep(Engine& engine) override;
    void Frame(Engine& engine, double frameDelta) override;
    void Stop(Engine& engine) override;
    // Puts the network session's notice (a full server, when it is asked again) on the HUD.
    void NetworkPhase(Engine& engine, double clockDelta, double step) override;
    // Leaving play: the HUD again and no widgets of the played game.
    void PlayStateChanged(Engine& engine, bool playing) override;
    void Publish(ModulePublisher& publisher) override {
        publisher.Publish<GameScreens>([this] { return this; });
    }
    bool TouchControlsVisible(bool requested) const override;
    // After the audio engine: the settings model and the saved settings applied.
    void StartSettings(Engine& engine);
    // Before the audio engine goes.
    void StopSettings();

    // The render phase: this frame's screens, queued on the renderer as the canvas
    // layer in the game viewport (none while an editor is not playing).
    void SubmitOverlay(rhi::Renderer& renderer, const ViewportRect& viewport);
    // Null when headless or in a render test.
    screens::ScreenManager* Manager() const override { return m_manager.get(); }
    GameSettings* Settings() const override { return m_settings.get(); }

    // The settings menu, created on first use at an id of its own (no script's
    // menus can take it); pushed, or switched to when push is false. False
    // without screens or settings.
    bool ShowSettingsMenu(bool push) override;
    // The voice menu, created on first use at an id of its own and refilled by
    // the voice settings on every show. False without screens or voice settings.
    bool ShowVoiceMenu(VoiceControl* control, bool push);
    // With the voice module's settings.
    bool ShowVoiceMenu(Engine& engine, bool push) override;
    // The menu registered under the first entry of that name; null when none.
    screens::MenuScreen* FindNamedScreen(const std::string& name) const;
    // The id of the named menu; false when no menu has that name.
    bool FindNamedMenuId(const std::string& name, uint8_t& id) const override;
    // Named menus take ids from 64 up, in creation order; null when the ids are used up.
    screens::MenuScreen* FindOrCreateNamedMenu(const std::string& name, const char* title, float backdrop, uint8_t& id) override;
    // Pops the top screen unless it is the HUD.
    void Back() override;
    // A named menu without a back action of its own is on top: the platform's back button leaves it to the host.
    bool TopMenuLeavesBackToHost() const override;

    // The widget files scripts show over the game; there is always one.
    ui::WidgetLayer& Layer() override { return m_widgetLayer; }

private:
    struct NamedScreen {
        std::string name;
        uint8_t id;
    };
    void StartManager(Engine& engine);
    // The engine's own menu at its fixed id, made on first use.
    screens::MenuScreen* BuiltInMenu(uint8_t id, const char* title);
    // A menu this module made: a script's named one or the engine's own.
    bool IsOwnMenu(uint8_t id) const;
    // The widget layer's image widgets get their textures through the renderer.
    void InstallImageResolver(Engine& engine);
    void ToggleConsole();
    void UpdateMenuInput(Engine& engine);

    UIOverlays& m_ui;
    std::unique_ptr<screens::ScreenManager> m_manager;
    ui::UIDrawContext m_draw;
    std::function<void(ui::UIDrawContext&)> m_worldLabels;
    std::unique_ptr<GameSettings> m_settings;
    std::vector<NamedScreen> m_named;
    bool m_prevGrave = false;
    bool m_prevMenuBack = false;
    ui::WidgetLayer m_widgetLayer;
    bool m_leftWasDown = false;
    // Image widgets' textures, loaded once per image path.
    std::unique_ptr<UIImageResolver> m_images;
    std::string m_networkNotice;  // what NetworkPhase last put on screen
};

}  // namespace zorv::app
