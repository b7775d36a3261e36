#include "physics/PhysicsSystems.h"

#include <cstdint>
#include <utility>

#include "core/Log.h"
#include "physics/PhysicalMaterialRegistry.h"
#include "physics/PhysicsWorld.h"
#include "physics/private/PhysicsWorldImpl.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::physics::physics_system {

using core::Log;
using core::LogLevel;

namespace {

// The entity that owns a body, kept at the body's slot index: every step
// checks each owner, and an array walk costs far less than hash probes.
struct BodyOwner {
    uint32_t bodyId = kInvalidId;  // kInvalidId: the slot has no owner
    EntityID entity;
};

struct ModuleState {
    PhysicsWorld* physicsWorld = nullptr;
    std::vector<BodyOwner> owners;
    size_t ownerCount = 0;
    ColliderShapeProvider provider;
    std::vector<EntityID> processed;  // reused by every PhysicsAddBodies

    BodyOwner* OwnerOf(uint32_t bodyId) {
        const uint32_t index = bodyId & detail::kBodyIndexMask;
        if (bodyId == kInvalidId || index >= owners.size() || owners[index].bodyId != bodyId) return nullptr;
        return &owners[index];
    }
    void SetOwner(uint32_t bodyId, EntityID entity) {
        const uint32_t index = bodyId & detail::kBodyIndexMask;
        if (index >= owners.size()) owners.resize(static_cast<size_t>(index) + 1);
        if (owners[index].bodyId == kInvalidId) ++ownerCount;
        owners[index] = {bodyId, entity};
    }
    void ClearOwner(BodyOwner& owner) {
        owner = BodyOwner{};
        --ownerCount;
    }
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

// A walk meets each component's cache line cold, one at a time; asking for the
// row a few places ahead overlaps those waits. A prefetch past the column's
// end reads nothing and cannot fault.
template <typename T>
void FetchAhead(const T& row) {
    constexpr uintptr_t kRowsAhead = 8;
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(&row) + kRowsAhead * sizeof(T)));
}

}  // namespace

void Register(core::World& world, PhysicsWorld& physicsWorld) {
    ModuleState& s = State();
    s.physicsWorld = &physicsWorld;
    s.owners.clear();
    s.ownerCount = 0;
    world.AddSystem(core::SystemDescriptor{"PhysicsAddBodies", 1, -10, &PhysicsAddBodies});
    world.AddSystem(core::SystemDescriptor{"PhysicsStep", 1, 0, &PhysicsStep});
    Log<"Physics">(LogLevel::Info, "Physics system registered with ECS world");
}

void SetColliderShapeProvider(ColliderShapeProvider provider) { State().provider = std::move(provider); }

EntityID EntityOfBody(uint32_t bodyId) {
    const BodyOwner* owner = State().OwnerOf(bodyId);
    return owner ? owner->entity : EntityID{};
}

void RemoveStaleBodies(core::World& world) {
    ModuleState& s = State();
    if (s.ownerCount == 0) return;
    // An owner is kept while it is alive and its component still names the body.
    // Each component names one body, so when every owner is found through its
    // component none is stale, and the owners need no look-up of their own.
    size_t found = 0;
    world.Each<RigidBodyComponent>([&](EntityID e, RigidBodyComponent& body) {
        FetchAhead(body);
        const BodyOwner* owner = s.OwnerOf(body.bodyId);
        if (owner && owner->entity == e) ++found;
    });
    if (found == s.ownerCount) return;
    for (BodyOwner& owner : s.owners) {
        if (owner.bodyId == kInvalidId) continue;
        const EntityID entity = owner.entity;
        const bool keep = world.IsAlive(entity) && world.HasComponent<RigidBodyComponent>(entity) &&
                          world.GetComponent<RigidBodyComponent>(entity).bodyId == owner.bodyId;
        if (!keep) {
            s.physicsWorld->RemoveBody(owner.bodyId);
            s.ClearOwner(owner);
        }
    }
}

void DestroyBody(core::World& world, EntityID entity) {
    if (!world.IsAlive(entity)) return;
    if (world.HasComponent<RigidBodyComponent>(entity)) {
        RigidBodyComponent& body = world.GetComponent<RigidBodyComponent>(entity);
        ModuleState& s = State();
        // Only a body this entity owns: a copied id may name another entity's.
        if (BodyOwner* owner = s.OwnerOf(body.bodyId); owner && owner->entity == entity) {
            if (s.physicsWorld) s.physicsWorld->RemoveBody(owner->bodyId);
            s.ClearOwner(*owner);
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
    if (BodyOwner* owner = s.OwnerOf(body.bodyId); owner && owner->entity == entity) {
        pw.RemoveBody(owner->bodyId);
        s.ClearOwner(*owner);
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
        s.SetOwner(body.bodyId, entity);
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
            FetchAhead(body);
            if (body.motionType == motion_type::Kinematic && body.bodyId != kInvalidId)
                pw.SetBodyTransform(body.bodyId, transform.position, transform.rotation);
        });
    pw.Step(step);
    world.Each<RigidBodyComponent, Transform, PhysicsBodyCreatedTag>(
        [&](EntityID, RigidBodyComponent& body, Transform& transform, PhysicsBodyCreatedTag&) {
            FetchAhead(body);
            FetchAhead(transform);
            if (body.motionType == motion_type::Dynamic && body.bodyId != kInvalidId)
                pw.ReadMovedBodyTransform(body.bodyId, transform.position, transform.rotation);
        });
}

}  // namespace zorv::physics::physics_system
