#pragma once
// The two fixed-step ECS systems between the world's entities and the physics
// world: "PhysicsAddBodies" (phase 1, priority -10) creates, rebuilds and
// removes bodies of entities with a RigidBodyComponent, "PhysicsStep" (phase 1,
// priority 0) pushes kinematic poses, steps and writes dynamic poses back.
// Entities ask for a body with zorv::PhysicsBodyTag. Main thread only.

#include <functional>
#include <vector>

#include "physics/PhysicsComponents.h"
#include "world/EntityID.h"

namespace zorv {
struct RigidBodyComponent;
struct Transform;
namespace core {
class World;
}
}  // namespace zorv

namespace zorv::physics {

class PhysicsWorld;

namespace physics_system {

// Builds a model-based collider (shape 3 or 4 without a shape id): registers the shape with
// the physics world, stores its id in the component and returns true, or returns false.
using ColliderShapeProvider = std::function<bool(core::World&, EntityID, RigidBodyComponent&)>;

// Keeps a non-owning pointer to the physics world, which must outlive every run of the systems.
void Register(core::World& world, PhysicsWorld& physicsWorld);
void SetColliderShapeProvider(ColliderShapeProvider provider);

void PhysicsAddBodies(core::World& world, double step);
void PhysicsStep(core::World& world, double step);
void CreateBody(core::World& world, EntityID entity, RigidBodyComponent& body, const Transform& transform,
                std::vector<EntityID>& processed);
void RemoveStaleBodies(core::World& world);

// The entity that owns a body created by these systems, or the null entity.
EntityID EntityOfBody(uint32_t bodyId);

// Before an entity's rigid body is replaced or removed: its body leaves the physics
// world now, its body id becomes none and PhysicsBodyCreatedTag goes, so that a new
// PhysicsBodyTag builds a fresh body and the old one is not left behind.
void DestroyEntityBody(core::World& world, EntityID entity);

}  // namespace physics_system
}  // namespace zorv::physics
