#pragma once
// The synthetic face of "r.mh.demo": asked for at the console, made once per
// run on the engine side (its entity in the world, its cloud in the
// renderer's storage), then drawn from the frame view like any placed face.

namespace zorv::core {
class World;
}

namespace zorv::rhi {
class Renderer;
}

namespace zorv::app {

class DigitalHumanDemoFace {
public:
    void RegisterCommands();
    void UnregisterCommands();
    // In a rendered frame before the view is taken: the face, once asked for
    // and once the renderer can draw point clouds.
    void Update(core::World& world, rhi::Renderer& renderer);

private:
    bool m_requested = false;
    bool m_spawned = false;
    bool m_registered = false;
};

}  // namespace zorv::app
