#pragma once
// What the frame loop and the other modules ask of the game's screens: the
// screen manager, whether the on-screen touch controls show and whether the
// top menu hands the back gesture to the host.

namespace zorv::screens {
class ScreenManager;
}

namespace zorv::app {

class GameScreens {
public:
    virtual ~GameScreens() = default;

    // Null when headless or in a render test.
    virtual screens::ScreenManager* Manager() const = 0;

    // `requested`: "--touch-controls"; the HUD on top shows them.
    virtual bool TouchControlsVisible(bool requested) const = 0;
    virtual bool TopMenuLeavesBackToHost() const = 0;
};

}  // namespace zorv::app
