#pragma once
// A virtual walking character: a capsule moved by explicit velocity through
// shape sweeps (collide and slide), with ground detection, sticking to the
// floor, stair stepping and pushing of dynamic bodies. A kinematic inner body
// on the character's layer makes it visible to bodies and rays.

#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "physics/PhysicsWorld.h"

namespace zorv::physics::detail {

enum class GroundState : uint8_t { OnGround, OnSteepGround, NotSupported, InAir };

class CharacterController {
public:
    CharacterController(PhysicsWorld::Impl& impl, float radius, float halfHeight, const btVector3& position,
                        uint16_t layer);
    ~CharacterController();
    CharacterController(const CharacterController&) = delete;
    CharacterController& operator=(const CharacterController&) = delete;

    void ExtendedUpdate(btScalar dt, const btVector3& gravity);
    void SetPosition(const btVector3& position);

    btVector3 position;
    btVector3 velocity{0, 0, 0};
    GroundState ground = GroundState::InAir;
    btVector3 groundNormal{0, 1, 0};

private:
    struct Hit {
        btScalar fraction = 1;
        btVector3 normal{0, 1, 0};
        btVector3 point{0, 0, 0};
        const btCollisionObject* object = nullptr;
    };
    struct Contact {
        btVector3 normal;
        const btCollisionObject* object;
    };

    bool Sweep(const btVector3& from, const btVector3& to, Hit& hit) const;
    // Collide and slide; contacts met on the way are appended when a list is given.
    btVector3 MoveAndSlide(btVector3 from, btVector3 displacement, btScalar dt, std::vector<Contact>* contacts);
    void RecoverFromPenetration();
    // Looks below the capsule for a supporting contact within the given distance.
    bool FindGround(const btVector3& at, btScalar distance, Hit& hit, bool& supporting) const;
    void UpdateGround();
    bool IsSlopeTooSteep(const btVector3& normal) const;
    bool StickToFloor(btScalar stepDown);
    bool WalkStairs(const btVector3& stepForward, const btVector3& stepForwardTest);
    void PushBody(const Hit& hit, const btVector3& moveDirection, btScalar dt);
    void SyncInnerBody();

    PhysicsWorld::Impl& m_impl;
    btCapsuleShape m_shape;
    btScalar m_radius, m_halfHeight;
    uint16_t m_layer;
    uint32_t m_innerBody = kInvalidId;
    std::vector<Contact> m_contacts;  // contacts of the last move
    const btCollisionObject* m_groundObject = nullptr;
    btVector3 m_groundPoint{0, 0, 0};
};

}  // namespace zorv::physics::detail
