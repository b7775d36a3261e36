#pragma once
// The scene's world-settings overrides made real once per rendered frame:
// gravity to physics (the project's gravity back when the override ends),
// ambient light and fog to the renderer (the fog from before the override
// back when it ends).

#include <glm/vec3.hpp>

namespace zorv::core {
class World;
}
namespace zorv::physics {
class PhysicsWorld;
}
namespace zorv::rhi {
class Renderer;
}

namespace zorv::app {

class WorldSettingsOverrides {
public:
    // Any pointer may be null; the steps that need it are then skipped.
    void Apply(core::World* world, physics::PhysicsWorld* physicsWorld, rhi::Renderer* renderer,
               const glm::vec3& projectGravity);

    bool IsGravityApplied() const { return m_gravityApplied; }
    bool IsFogApplied() const { return m_fogApplied; }

private:
    bool m_gravityApplied = false;
    bool m_fogApplied = false;
    bool m_savedFogEnabled = true;
    float m_savedFogDensity = 0.0f;
    float m_savedFogHeight = 0.0f;
};

}  // namespace zorv::app
