#include "physics/PhysicsSystems.h"

#include <unordered_map>
#include <utility>

#include "core/Log.h"
#include "physics/PhysicalMaterialRegistry.h"
#include "physics/PhysicsWorld.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::physics::physics_system {

using core::Log;
using core::LogLevel;

namespace {

struct ModuleState {
    PhysicsWorld* physicsWorld = nullptr;
    std::unordered_map<uint32_t, EntityID> bodyEntities;
    ColliderShapeProvider provider;
    std::vector<EntityID> processed;  // reused by every PhysicsAddBodies
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

bool Ready() {
    const PhysicsWorld* pw = State().physicsWorld;
    return pw && pw->IsInitialized();
}

bool NonZero(const glm::vec3& v) { return !(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f); }

}  // namespace

void Register(core::World& world, PhysicsWorld& physicsWorld) {
    ModuleState& s = State();
    s.physicsWorld = &physicsWorld;
    s.bodyEntities.clear();
    world.AddSystem(core::SystemDescriptor{"PhysicsAddBodies", 1, -10, &PhysicsAddBodies});
    world.AddSystem(core::SystemDescriptor{"PhysicsStep", 1, 0, &PhysicsStep});
    Log<"Physics">(LogLevel::Info, "Physics system registered with ECS world");
}

void SetColliderShapeProvider(ColliderShapeProvider provider) { State().provider = std::move(provider); }

EntityID EntityOfBody(uint32_t bodyId) {
    const auto& map = State().bodyEntities;
    const auto it = map.find(bodyId);
    return it == map.end() ? EntityID{} : it->second;
}

void RemoveStaleBodies(core::World& world) {
    ModuleState& s = State();
    for (auto it = s.bodyEntities.begin(); it != s.bodyEntities.end();) {
        const auto [id, entity] = *it;
        const bool keep = world.IsAlive(entity) && world.HasComponent<RigidBodyComponent>(entity) &&
                          world.GetComponent<RigidBodyComponent>(entity).bodyId == id;
        if (keep) {
            ++it;
        } else {
            s.physicsWorld->RemoveBody(id);
            it = s.bodyEntities.erase(it);
        }
    }
}

void DestroyBody(core::World& world, EntityID entity) {
    if (!world.IsAlive(entity)) return;
    if (world.HasComponent<RigidBodyComponent>(entity)) {
        RigidBodyComponent& body = world.GetComponent<RigidBodyComponent>(entity);
        ModuleState& s = State();
        // Only a body this entity owns: a copied id may name another entity's.
        if (const auto it = s.bodyEntities.find(body.bodyId); it != s.bodyEntities.end() && it->second == entity) {
            if (s.physicsWorld) s.physicsWorld->RemoveBody(it->first);
            s.bodyEntities.erase(it);
        }
        body.bodyId = kInvalidId;
    }
    if (world.HasComponent<PhysicsBodyCreatedTag>(entity)) world.RemoveComponent<PhysicsBodyCreatedTag>(entity);
}

void CreateBody(core::World& world, EntityID entity, RigidBodyComponent& body, const Transform& transform,
                std::vector<EntityID>& processed) {
    ModuleState& s = State();
    PhysicsWorld& pw = *s.physicsWorld;
    // A rebuild: this entity's own old body goes first.
    if (const auto it = s.bodyEntities.find(body.bodyId); it != s.bodyEntities.end() && it->second == entity) {
        pw.RemoveBody(it->first);
        s.bodyEntities.erase(it);
    }
    if (body.physicalMaterial[0] != '\0') {
        PhysicalMaterialRegistry& registry = PhysicalMaterialRegistry::Instance();
        if (registry.Load(body.physicalMaterial)) registry.Apply(body.physicalMaterial, body);
    }
    const bool needsModel = (body.shape.type == shape_type::ConvexHull && body.shape.convexShapeId == kInvalidId) ||
                            (body.shape.type == shape_type::Exact && body.shape.exactShapeId == kInvalidId);
    if (needsModel && !(s.provider && s.provider(world, entity, body))) {
        Log<"Physics">(LogLevel::Warning, "Entity {}: its collider needs a model (Mesh Asset) for its shape; no body",
                       entity.index);
        body.bodyId = kInvalidId;
        processed.push_back(entity);
        return;
    }
    body.bodyId = pw.AddBody(body, transform.position, transform.rotation);
    if (body.bodyId != kInvalidId) {
        s.bodyEntities[body.bodyId] = entity;
        // Contact events name the entities of both bodies.
        pw.SetBodyUserData(body.bodyId, entity.Value());
        if (body.motionType == motion_type::Dynamic && NonZero(body.initialVelocity))
            pw.SetLinearVelocity(body.bodyId, body.initialVelocity);
    }
    processed.push_back(entity);
}

void PhysicsAddBodies(core::World& world, double) {
    if (!Ready()) return;
    RemoveStaleBodies(world);
    std::vector<EntityID>& processed = State().processed;
    processed.clear();
    world.Each<RigidBodyComponent, Transform, PhysicsBodyTag>(
        [&](EntityID e, RigidBodyComponent& body, Transform& transform, PhysicsBodyTag&) {
            CreateBody(world, e, body, transform, processed);
        });
    for (const EntityID e : processed) {
        if (!world.IsAlive(e)) continue;
        if (world.HasComponent<PhysicsBodyTag>(e)) world.RemoveComponent<PhysicsBodyTag>(e);
        if (!world.HasComponent<PhysicsBodyCreatedTag>(e)) world.AddComponent(e, PhysicsBodyCreatedTag{});
    }
}

void PhysicsStep(core::World& world, double step) {
    if (!Ready()) return;
    PhysicsWorld& pw = *State().physicsWorld;
    world.Each<RigidBodyComponent, Transform, PhysicsBodyCreatedTag>(
        [&](EntityID, RigidBodyComponent& body, Transform& transform, PhysicsBodyCreatedTag&) {
            if (body.motionType == motion_type::Kinematic && body.bodyId != kInvalidId)
                pw.SetBodyTransform(body.bodyId, transform.position, transform.rotation);
        });
    pw.Step(step);
    world.Each<RigidBodyComponent, Transform, PhysicsBodyCreatedTag>(
        [&](EntityID, RigidBodyComponent& body, Transform& transform, PhysicsBodyCreatedTag&) {
            if (body.motionType == motion_type::Dynamic && body.bodyId != kInvalidId)
                pw.ReadMovedBodyTransform(body.bodyId, transform.position, transform.rotation);
        });
}

}  // namespace zorv::physics::physics_system
