#pragma once
// The ground and cube of "r.spotlight.test": put in the world once, the first
// rendered frame the test light is on; the renderer lights them itself.

namespace zorv::core {
class World;
}

namespace zorv::app {

class SpotLightTestScene {
public:
    // Before the frame view is taken, so the spawned pair is in that frame.
    void Update(core::World& world, bool requested);

private:
    bool m_spawned = false;
};

}  // namespace zorv::app
