#pragma once
// Model-based colliders: the convex hull or triangle mesh of the model an
// entity's MeshAssetComponent names, scaled by its transform, registered with
// the physics world once per model, shape kind and scale.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "world/EntityID.h"

namespace zorv {
struct RigidBodyComponent;
namespace core {
class World;
}
}  // namespace zorv
namespace zorv::physics {
class PhysicsWorld;
}

namespace zorv::app {

class MeshColliderShapes {
public:
    // The shapes belong to this physics world; it must outlive every Build.
    explicit MeshColliderShapes(physics::PhysicsWorld& physicsWorld) : m_physicsWorld(physicsWorld) {}

    // The physics systems' provider: stores the shape id in the component and
    // returns true, or returns false (one log line) when no shape can be made.
    bool Build(core::World& world, EntityID entity, RigidBodyComponent& body);

    size_t CachedShapes() const { return m_shapes.size(); }

private:
    using Key = std::tuple<std::string, uint8_t, float, float, float>;
    physics::PhysicsWorld& m_physicsWorld;
    std::map<Key, uint32_t> m_shapes;
};

}  // namespace zorv::app
