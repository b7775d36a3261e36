#pragma once
// What the frame loop and the other modules ask of the game's screens: the
// screen manager, whether the on-screen touch controls show and whether the
// top menu hands the back gesture to the host; the named menus, the settings
// model and the widget layer that scripts use.

#include <cstdint>
#include <string>

namespace zorv::screens {
class MenuScreen;
class ScreenManager;
}  // namespace zorv::screens
namespace zorv::ui {
class WidgetLayer;
}

namespace zorv::app {

class Engine;
class GameSettings;

class GameScreens {
public:
    virtual ~GameScreens() = default;

    // Null when headless or in a render test.
    virtual screens::ScreenManager* Manager() const = 0;

    // `requested`: "--touch-controls"; the HUD on top shows them.
    virtual bool TouchControlsVisible(bool requested) const = 0;
    virtual bool TopMenuLeavesBackToHost() const = 0;

    // Null before the settings start.
    virtual GameSettings* Settings() const = 0;
    // The widget files scripts show over the game; there is always one.
    virtual ui::WidgetLayer& Layer() = 0;
    // The settings menu ("engine.settings"), created on first use; pushed, or
    // switched to when push is false. False without screens or settings.
    virtual bool ShowSettingsMenu(bool push) = 0;
    // The voice menu with the voice settings the run has. False without screens or voice settings.
    virtual bool ShowVoiceMenu(Engine& engine, bool push) = 0;
    // The id of the named menu; false when no menu has that name.
    virtual bool FindNamedMenuId(const std::string& name, uint8_t& id) const = 0;
    // Named menus take ids from 64 up, in creation order; null when the ids are used up.
    virtual screens::MenuScreen* FindOrCreateNamedMenu(const std::string& name, const char* title, float backdrop,
                                                       uint8_t& id) = 0;
    // Pops the top screen unless it is the HUD.
    virtual void Back() = 0;
};

}  // namespace zorv::app
