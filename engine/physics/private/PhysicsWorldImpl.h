#pragma once
// The Bullet side of PhysicsWorld: the dynamics world and our own tables of
// bodies, shapes, characters, constraints and vehicles. Only the physics
// library's sources include this.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "physics/PhysicsWorld.h"
#include "physics/private/ChunkedPool.h"

namespace zorv::physics::detail {

class CharacterController;
class DistanceJoint;
class VehicleDrive;
class VehicleRaycaster;

// Vertex and index storage of a triangle mesh together with the Bullet shape over it.
struct MeshData {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct BodySlot {
    std::unique_ptr<btRigidBody> body;         // null while the slot is free
    std::shared_ptr<btCollisionShape> shape;   // primitive (shared by equal ones) or hull; null for meshes
    std::shared_ptr<MeshData> mesh;            // registered mesh (shared) or height field (own)
    btVector3 comOffset{0, 0, 0};              // body origin to centre of mass, body axes
    btVector3 pendingForce{0, 0, 0};           // AddForce accumulator for the next Step
    uint64_t userData = 0;
    float gravityFactor = 1.0f;
    uint16_t layer = 0;
    uint8_t sequence = 0;
    uint8_t motionType = 0;
    bool restingPoseRead = false;  // asleep, and its pose read since: nothing left to copy out
};

struct CharacterSlot {
    std::shared_ptr<CharacterController> character;
    uint16_t layer = 0;
    bool used = false;
};

struct ConstraintSlot {
    std::unique_ptr<btTypedConstraint> constraint;  // null once destroyed
    DistanceJoint* distance = nullptr;          // set for Distance constraints
    uint32_t bodyA = kInvalidId;
    uint32_t bodyB = kInvalidId;
};

struct VehicleSlot {
    std::shared_ptr<VehicleDrive> vehicle;
    std::shared_ptr<VehicleRaycaster> tester;
    uint32_t chassisBodyId = kInvalidId;
    uint32_t wheelCount = 0;
    bool used = false;
};

// A sphere, box or capsule by its kind and the bit patterns of its dimensions.
struct PrimitiveKey {
    uint32_t type = 0;
    uint32_t dims[3] = {};
    bool operator==(const PrimitiveKey&) const = default;
};
struct PrimitiveKeyHash {
    size_t operator()(const PrimitiveKey& k) const noexcept {
        uint64_t h = 14695981039346656037ull;
        for (uint32_t v : {k.type, k.dims[0], k.dims[1], k.dims[2]}) h = (h ^ v) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

// Checks the layer matrix for every pair the broad phase found, every step.
// Contacts and collision algorithms past Bullet's pools come from chunks made
// as needed, up to the world's capacities, before Bullet's own heap fallback.
class LayerFilterDispatcher : public btCollisionDispatcher {
public:
    LayerFilterDispatcher(btCollisionConfiguration* config, const PhysicsWorld::Impl* impl, int maxManifolds,
                          int maxAlgorithms);
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void* allocateCollisionAlgorithm(int size) override;
    void freeCollisionAlgorithm(void* ptr) override;

private:
    const PhysicsWorld::Impl* m_impl;
    ChunkedPool m_manifoldChunks;
    ChunkedPool m_algorithmChunks;
};

// Body ids: slot index in the low 23 bits, the slot's sequence number in the top 8.
inline constexpr uint32_t kBodyIndexBits = 23;
inline constexpr uint32_t kBodyIndexMask = (1u << kBodyIndexBits) - 1u;
inline constexpr uint32_t kMaxBodySlots = kBodyIndexMask;  // index 0x7FFFFF is never used
inline constexpr float kMaxLinearVelocity = 500.0f;
inline constexpr float kMaxAngularVelocity = 47.12389f;  // 0.25 * pi * 60

inline uint16_t LayerOf(const btCollisionObject* object) { return static_cast<uint16_t>(object->getUserIndex2()); }
inline bool IsSensor(const btCollisionObject* object) {
    return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

}  // namespace zorv::physics::detail

namespace zorv::physics {

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner, const PhysicsWorldSettings& settings);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool LayersCollide(uint16_t a, uint16_t b) const {
        if (a >= layers::kMatrixLayers || b >= layers::kMatrixLayers) return true;
        return (layerMatrix[a] >> b) & 1u;
    }

    // The live slot an id names, or null for a free slot, a stale sequence or -1.
    detail::BodySlot* Slot(uint32_t id);
    const detail::BodySlot* Slot(uint32_t id) const;
    btRigidBody* Body(uint32_t id) {
        detail::BodySlot* s = Slot(id);
        return s ? s->body.get() : nullptr;
    }
    const btRigidBody* Body(uint32_t id) const {
        const detail::BodySlot* s = Slot(id);
        return s ? s->body.get() : nullptr;
    }
    uint32_t IdOfSlot(uint32_t index) const {
        return index | (static_cast<uint32_t>(bodies[index].sequence) << 24);
    }
    // The body id of a collision object of this world, or kInvalidId.
    uint32_t IdOfObject(const btCollisionObject* object) const;

    // Inserts a prepared body into the table and the dynamics world; kInvalidId when the table is full.
    uint32_t InsertBody(detail::BodySlot&& slot, bool activate);
    // Removes body and slot without looking at constraints or vehicles.
    void EraseBody(uint32_t id);

    // The body origin's world transform from the body's centre-of-mass transform, and back.
    void ReadOrigin(const detail::BodySlot& slot, glm::vec3& position, glm::quat& rotation) const;
    btTransform CenterOfMassTransform(const detail::BodySlot& slot, const btTransform& origin) const;
    // Teleports a body (no velocity derived from the move) and refreshes its broad-phase box.
    void PlaceBody(detail::BodySlot& slot, const btTransform& origin, bool activate);

    void ClampVelocities();
    void OnPreTick(btScalar timeStep);
    void OnPostTick(btScalar timeStep);
    void RemoveFilteredPairs();

    void DestroyVehicleSlot(uint32_t id);
    void DestroyConstraintSlot(uint32_t id);

    PhysicsWorld& owner;
    btVector3 gravity;
    uint32_t maxBodies;

    // Bullet objects, created in this order and destroyed in reverse.
    std::unique_ptr<btDefaultCollisionConfiguration> collisionConfig;
    std::unique_ptr<detail::LayerFilterDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<detail::BodySlot> bodies;
    std::vector<uint32_t> freeBodySlots;
    uint32_t liveBodyCount = 0;
    std::vector<uint32_t> forcedBodies;  // slots with a pending force

    std::vector<detail::ConstraintSlot> constraints;
    std::vector<detail::VehicleSlot> vehicles;
    std::vector<detail::CharacterSlot> characters;
    // Bodies of equal primitive shape share one Bullet shape, so a step over many
    // of them reads one shape instead of one cold shape per body.
    std::unordered_map<detail::PrimitiveKey, std::weak_ptr<btCollisionShape>, detail::PrimitiveKeyHash> primitives;
    std::vector<std::vector<btVector3>> convexHulls;
    std::vector<std::shared_ptr<detail::MeshData>> triangleMeshes;

    // Byte a is row a; bit b set when layer a collides with layer b.
    uint8_t layerMatrix[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF, 0xFF, 0xFF};
    bool layerMatrixChanged = false;
};

}  // namespace zorv::physics
