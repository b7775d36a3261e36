#pragma once
// The engine's physics world. A plain owner of one simulation: bodies,
// shapes, characters, constraints and wheeled vehicles are known by u32 ids
// (kInvalidId = none). Main thread only. All state but the settings lives in
// an implementation object that exists only between Initialize and Shutdown.

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "physics/PhysicsTypes.h"
#include "physics/VehicleDescription.h"

namespace zorv {
struct RigidBodyComponent;
}

namespace zorv::physics {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- Lifecycle, step, layers ----
    bool Initialize(const PhysicsWorldSettings& settings);
    // Builds what Initialize with the same capacities and gravity would, on any
    // thread and without logging, so that Initialize only takes it over.
    void Prepare(const PhysicsWorldSettings& settings);
    void Shutdown();
    bool IsInitialized() const { return m_initialized; }
    const PhysicsWorldSettings& GetSettings() const { return m_settings; }
    void Step(double deltaSeconds);
    void SetGravity(const glm::vec3& gravity);
    void SetLayerCollision(int32_t layerA, int32_t layerB, bool collide);
    bool ShouldLayersCollide(uint16_t layerA, uint16_t layerB) const;

    // ---- Body accessors ----
    void GetBodyTransform(uint32_t id, glm::vec3& position, glm::quat& rotation) const;
    // The pose when the body may have moved since the last call; false (nothing
    // written) for a body asleep and already read, or an unknown id.
    bool ReadMovedBodyTransform(uint32_t id, glm::vec3& position, glm::quat& rotation);
    void SetBodyTransform(uint32_t id, const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 GetLinearVelocity(uint32_t id) const;
    void SetLinearVelocity(uint32_t id, const glm::vec3& velocity);
    // The 64-bit value contact events report for the body (an EntityID's value); 0 by default.
    void SetBodyUserData(uint32_t id, uint64_t userData);
    uint64_t GetBodyUserData(uint32_t id) const;
    bool IsBodyActive(uint32_t id) const;
    uint32_t GetBodyCount() const;

    RaycastHit Raycast(const RaycastRequest& request) const;

    // ---- Shapes and bodies ----
    uint32_t RegisterConvexHull(const glm::vec3* points, uint32_t count);
    uint32_t RegisterTriangleMesh(const glm::vec3* vertices, uint32_t vertexCount, const uint32_t* indices,
                                  uint32_t indexCount);
    uint32_t AddBody(const RigidBodyComponent& component, const glm::vec3& position, const glm::quat& rotation);
    // samples: sampleCount x sampleCount heights, row z then column x; FLT_MAX marks a hole.
    uint32_t AddHeightField(const float* samples, uint32_t sampleCount, const glm::vec3& offset,
                            const glm::vec3& scale, uint16_t layer);
    void AddForce(uint32_t id, const glm::vec3& force);
    void AddImpulse(uint32_t id, const glm::vec3& impulse);
    void SetBodyFriction(uint32_t id, float friction);
    // Detaches the constraints and vehicles that use the body, then removes it.
    void RemoveBody(uint32_t id);

    // ---- Characters ----
    uint32_t CreateCharacter(float radius, float halfHeight, const glm::vec3& position, uint16_t layer);
    void RemoveCharacter(uint32_t id);
    void UpdateCharacter(uint32_t id, float deltaSeconds, const glm::vec3& gravity);
    glm::vec3 GetCharacterPosition(uint32_t id) const;
    void SetCharacterPosition(uint32_t id, const glm::vec3& position);
    glm::vec3 GetCharacterVelocity(uint32_t id) const;
    void SetCharacterVelocity(uint32_t id, const glm::vec3& velocity);
    bool IsCharacterGrounded(uint32_t id) const;
    glm::vec3 GetCharacterGroundNormal(uint32_t id) const;

    // ---- Constraints ----
    uint32_t CreateConstraint(const ConstraintDesc& desc);
    void DestroyConstraint(uint32_t id);
    void SetConstraintMotorEnabled(uint32_t id, bool enabled);
    void SetConstraintMotorVelocity(uint32_t id, float velocity);

    // ---- Wheeled vehicles ----
    uint32_t CreateWheeledVehicle(const VehicleDescription& description, uint32_t chassisBodyId);
    void DestroyWheeledVehicle(uint32_t id);
    void SetVehicleInput(uint32_t id, float forward, float right, float brake, float handBrake);
    uint32_t GetVehicleWheelCount(uint32_t id) const;
    void GetWheelTransform(uint32_t id, uint32_t wheel, glm::vec3& position, glm::quat& rotation) const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
    std::unique_ptr<Impl> m_prepared;
    PhysicsWorldSettings m_preparedSettings{};
    PhysicsWorldSettings m_settings{};
    bool m_initialized = false;
};

}  // namespace zorv::physics
