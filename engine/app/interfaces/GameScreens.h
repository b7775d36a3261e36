#pragma once
// What the frame loop asks of the game's screens: whether the on-screen touch
// controls show and whether the top menu hands the back gesture to the host.

namespace zorv::app {

class GameScreens {
public:
    virtual ~GameScreens() = default;

    // `requested`: "--touch-controls"; the HUD on top shows them.
    virtual bool TouchControlsVisible(bool requested) const = 0;
    virtual bool TopMenuLeavesBackToHost() const = 0;
};

}  // namespace zorv::app
