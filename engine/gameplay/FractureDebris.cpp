/*
 * Builds physics debris from a list of fracture pieces. SpawnFractureDebris gets the list from the
 * manager and passes it on with the box centre as origin; SpawnDebrisEntities does the entity work
 * and can also be called with pieces from elsewhere. The returned ids are the caller's handle on
 * what was created.
 */
#include "gameplay/FractureDebris.h"

#include "physics/PhysicsComponents.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::gameplay {

std::vector<EntityID> SpawnFractureDebris(core::World& world, const physics::FractureManager& manager,
                                          const physics::FractureParams& params, const glm::vec3& center,
                                          const glm::vec3& halfExtents, const glm::vec3& impactPoint,
                                          const glm::vec3& impactDirection, uint32_t meshId, const glm::vec4& color,
                                          float lifetime) {
    const physics::FractureResult result = manager.Fracture(params, center, halfExtents, impactPoint, impactDirection);
    // The centre is added to each piece position here, so the pieces must be relative to it.
    return SpawnDebrisEntities(world, result.pieces, center, meshId, color, lifetime);
}

std::vector<EntityID> SpawnDebrisEntities(core::World& world, const std::vector<physics::FracturePiece>& pieces,
                                          const glm::vec3& origin, uint32_t meshId, const glm::vec4& color,
                                          float lifetime) {
    std::vector<EntityID> spawned;
    spawned.reserve(pieces.size());
    for (const physics::FracturePiece& piece : pieces) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = origin + piece.position;
        // The scale is the full size, twice the half extents, which matches the collision box
        // below when the mesh is one unit wide: a half extent of 0.25 gives a scale of 0.5.
        t.scale = piece.halfExtents * 2.0f;
        world.AddComponent(e, t);
        MeshComponent mesh;
        mesh.meshID = meshId;
        world.AddComponent(e, mesh);
        MaterialParamsComponent material;
        material.baseColor = color;
        world.AddComponent(e, material);
        RigidBodyComponent body;
        body.motionType = motion_type::Dynamic;
        body.shape.type = shape_type::Box;
        body.shape.half = piece.halfExtents;
        // A piece with zero or negative mass gets a mass of 1, so the dynamic body is always given
        // a positive one.
        body.mass = piece.mass > 0.0f ? piece.mass : 1.0f;
        body.initialVelocity = piece.velocity;
        body.friction[0] = body.friction[1] = 0.5f;
        body.restitution = 0.3f;
        body.layer = physics_layer::Default;
        world.AddComponent(e, body);
        world.AddComponent(e, PhysicsBodyTag{});
        world.AddComponent(e, physics::DebrisLifetimeComponent{lifetime, 0.0f});
        // Ids are stored in piece order, so spawned[i] belongs to pieces[i].
        spawned.push_back(e);
    }
    return spawned;
}

}  // namespace zorv::gameplay
