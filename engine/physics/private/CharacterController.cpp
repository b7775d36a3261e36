/*
 * Moves an upright capsule through the Bullet world by shape sweeps instead of forces. A step in
 * ExtendedUpdate first leaves any overlap, then slides along the surfaces it meets, trims the
 * velocity by them and classifies the ground; after that it may drop back to a floor just left or
 * try to climb a stair. Queries skip the character's own inner body, which is moved to match once
 * the step is done. The caller sets velocity beforehand: gravity is not added to it here and
 * serves only as weight on a body underfoot.
 */
#include "physics/private/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "physics/private/PhysicsWorldImpl.h"

namespace zorv::physics::detail {

namespace {

const btVector3 kUp(0, 1, 0);
constexpr btScalar kPadding = 0.02f;          // distance kept from every surface
constexpr btScalar kGroundTolerance = 0.05f;  // a floor this close below counts as contact
constexpr btScalar kCosMaxSlope = 0.64278761f;  // cos 50 degrees
constexpr btScalar kMass = 80.0f;
constexpr btScalar kMaxStrength = 100.0f;  // newtons
constexpr int kMaxCollisionIterations = 5;
constexpr btScalar kStickToFloorStepDown = 0.5f;
constexpr btScalar kStairStepUp = 0.4f;
constexpr btScalar kStairMinStepForward = 0.02f;
constexpr btScalar kStairStepForwardTest = 0.15f;

// Sweeps and contact tests both filter through here, in place of the callbacks' own group and mask
// test. Skipping self keeps the capsule from hitting the inner body that occupies the same place.
bool Accepts(const PhysicsWorld::Impl& impl, const btCollisionObject* self, uint16_t layer,
             const btCollisionObject* object) {
    if (object == self || IsSensor(object)) return false;
    return impl.LayersCollide(layer, LayerOf(object));
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const PhysicsWorld::Impl& i, const btCollisionObject* s, uint16_t l, const btVector3& d)
        : impl(i), self(s), layer(l), direction(d) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(impl, self, layer, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() < btScalar(1e-12)) return m_closestHitFraction;
        n.normalize();
        // Surfaces we move away from or along do not stop the move.
        if (n.dot(direction) > btScalar(-1e-3)) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
            point = r.m_hitPointLocal;  // world space for convex sweeps
            object = r.m_hitCollisionObject;
        }
        return r.m_hitFraction;
    }
    const PhysicsWorld::Impl& impl;
    const btCollisionObject* self;
    uint16_t layer;
    btVector3 direction;
    btVector3 normal{0, 1, 0}, point{0, 0, 0};
    const btCollisionObject* object = nullptr;
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const PhysicsWorld::Impl& i, const btCollisionObject* s, const btCollisionObject* p,
                        uint16_t l)
        : impl(i), self(s), probe(p), layer(l) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(impl, self, layer, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar depth = -cp.getDistance();
        if (depth > deepest) {
            deepest = depth;
            // Bullet's normal points from B towards A, so it leads the probe out when the probe is
            // A and must be flipped when the probe is B.
            normal = a->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
    const PhysicsWorld::Impl& impl;
    const btCollisionObject* self;
    const btCollisionObject* probe;
    uint16_t layer;
    btScalar deepest = 0;
    btVector3 normal{0, 1, 0};
};

btVector3 Horizontal(const btVector3& v) { return v - kUp * v.dot(kUp); }

}  // namespace

// Bullet's capsule height is just the distance between the hemisphere centres, so the character
// stands 2 * (halfHeight + radius) tall: 0.6 and 0.3 give 1.8. impl is kept by reference and must
// outlive the character, whose destructor erases the inner body through it.
CharacterController::CharacterController(PhysicsWorld::Impl& impl, float radius, float halfHeight,
                                         const btVector3& start, uint16_t layer)
    : position(start), m_impl(impl), m_shape(radius, 2 * halfHeight), m_radius(radius), m_halfHeight(halfHeight),
      m_layer(layer) {
    BodySlot slot;
    slot.shape = std::make_unique<btCapsuleShape>(radius, 2 * halfHeight);
    slot.motionType = 1;
    slot.layer = layer;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot.shape.get(), btVector3(0, 0, 0));
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), start);
    info.m_friction = 0.2f;
    info.m_restitution = 0.0f;
    slot.body = std::make_unique<btRigidBody>(info);
    slot.body->setCollisionFlags(slot.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    m_innerBody = impl.InsertBody(std::move(slot), true);
}

CharacterController::~CharacterController() { m_impl.EraseBody(m_innerBody); }

void CharacterController::SetPosition(const btVector3& p) {
    position = p;
    SyncInnerBody();
}

void CharacterController::SyncInnerBody() {
    if (BodySlot* slot = m_impl.Slot(m_innerBody))
        m_impl.PlaceBody(*slot, btTransform(btQuaternion::getIdentity(), position), false);
}

// Compares cosines: a 45 degree floor has an upward part of 0.707 and is walkable, a 60 degree one
// has 0.5 and is not. Walls and ceilings count as too steep too, so callers that mean slopes also
// test for an upward normal.
bool CharacterController::IsSlopeTooSteep(const btVector3& normal) const { return normal.dot(kUp) < kCosMaxSlope; }

bool CharacterController::Sweep(const btVector3& from, const btVector3& to, Hit& hit) const {
    const btVector3 delta = to - from;
    // A move of almost no length has no direction to normalise, so it counts as no hit.
    if (delta.length2() < btScalar(1e-14)) return false;
    SweepCallback callback(m_impl, m_impl.Body(m_innerBody), m_layer, delta.normalized());
    m_impl.world->convexSweepTest(&m_shape, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), callback);
    if (!callback.object) return false;
    hit.fraction = callback.m_closestHitFraction;
    hit.normal = callback.normal;
    hit.point = callback.point;
    hit.object = callback.object;
    return true;
}

void CharacterController::PushBody(const Hit& hit, const btVector3& moveDirection, btScalar dt) {
    btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(hit.object));
    if (!body || body->isStaticOrKinematicObject() || body->getInvMass() <= 0) return;
    const btVector3 push = -hit.normal;
    const btVector3 rel = hit.point - body->getCenterOfMassPosition();
    // Closing speed along the push; it is negative when the body already moves away faster than we
    // follow.
    const btScalar approach = velocity.dot(push) - body->getVelocityInLocalPoint(rel).dot(push);
    if (approach <= 0 || moveDirection.dot(push) <= 0) return;
    // Against a 20 kg body the reduced mass is 1 / (1/80 + 1/20) = 16, so closing at 2 m/s asks
    // for an impulse of 32. The strength limit at dt = 1/60 cuts that to about 1.67. A dt of 0
    // brings it to 0, so the stair probes exert no push.
    const btScalar reducedMass = 1 / (1 / kMass + body->getInvMass());
    const btScalar impulse = std::min(reducedMass * approach, kMaxStrength * dt);
    body->applyImpulse(push * impulse, rel);
    body->activate(true);
}

// Works on its own copy of pos and leaves position alone, which lets WalkStairs use it as a probe.
// Each pass stores one plane at most, so the array cannot overflow; displacement left after the
// last pass is dropped.
btVector3 CharacterController::MoveAndSlide(btVector3 pos, btVector3 displacement, btScalar dt,
                                            std::vector<Contact>* contacts) {
    btVector3 planes[kMaxCollisionIterations];
    int planeCount = 0;
    for (int iteration = 0; iteration < kMaxCollisionIterations; ++iteration) {
        const btScalar length = displacement.length();
        if (length < btScalar(1e-6)) break;
        const btVector3 dir = displacement / length;
        Hit hit;
        if (!Sweep(pos, pos + displacement, hit)) {
            pos += displacement;
            break;
        }
        // Stop short so that the padding stays between us and the surface.
        const btScalar facing = std::max(-dir.dot(hit.normal), btScalar(0.1));
        // The padding is measured along the normal, so a slanted approach must stop earlier along
        // its path: at 60 degrees to the normal, facing is 0.5 and the capsule backs off 0.04 to
        // keep 0.02. The lower bound on facing caps this at 0.2 for grazing moves.
        const btScalar travel = std::max(btScalar(0), length * hit.fraction - kPadding / facing);
        pos += dir * travel;
        if (contacts) contacts->push_back({hit.normal, hit.object});
        PushBody(hit, dir, dt);

        btVector3 n = hit.normal;
        // A slope too steep to walk is a wall: it may not lift us.
        if (IsSlopeTooSteep(n) && n.dot(kUp) > 0) {
            const btVector3 flat = Horizontal(n);
            if (flat.length2() > btScalar(1e-6)) n = flat.normalized();
        }
        btVector3 rest = displacement - dir * travel;
        if (rest.dot(n) < 0) rest -= n * rest.dot(n);
        for (int p = 0; p < planeCount; ++p) {
            if (rest.dot(planes[p]) < btScalar(-1e-6)) {
                // Sliding along n would run into an earlier plane, so only the line where the two
                // meet remains open. Nearly parallel planes have no usable crease, and the move
                // ends there.
                btVector3 crease = planes[p].cross(n);
                if (crease.length2() < btScalar(1e-8)) {
                    rest.setZero();
                } else {
                    crease.normalize();
                    rest = crease * rest.dot(crease);
                }
            }
        }
        planes[planeCount++] = n;
        displacement = rest;
    }
    return pos;
}

void CharacterController::RecoverFromPenetration() {
    btCollisionObject probe;
    probe.setCollisionShape(&m_shape);
    // Each pass resolves only the deepest overlap, since moving out of it can change the others.
    // The extra 0.001 leaves the surface clear instead of just touching.
    for (int i = 0; i < 4; ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        PenetrationCallback callback(m_impl, m_impl.Body(m_innerBody), &probe, m_layer);
        m_impl.world->contactTest(&probe, callback);
        if (callback.deepest <= btScalar(1e-4)) break;
        position += callback.normal * (callback.deepest + btScalar(0.001));
    }
}

// The return value reports any surface hit below, while supporting tells whether it can carry the
// character; a capsule caught on an edge by its side gives true with supporting false.
bool CharacterController::FindGround(const btVector3& at, btScalar distance, Hit& hit, bool& supporting) const {
    supporting = false;
    if (!Sweep(at, at - kUp * distance, hit)) return false;
    // Only contacts below the centre of the lower hemisphere hold the character up.
    const btVector3 centre = at - kUp * (distance * hit.fraction);
    supporting = (hit.point - centre).dot(kUp) < -m_halfHeight + btScalar(1e-4);
    return true;
}

void CharacterController::UpdateGround() {
    Hit hit;
    bool supporting = false;
    m_groundObject = nullptr;
    // A resting capsule floats kPadding above the floor, so the reach of 0.07 leaves 0.05 of real
    // tolerance.
    if (!FindGround(position, kPadding + kGroundTolerance, hit, supporting)) {
        ground = GroundState::InAir;
        groundNormal = kUp;
        return;
    }
    groundNormal = hit.normal;
    if (!supporting) {
        ground = GroundState::NotSupported;
        return;
    }
    ground = IsSlopeTooSteep(hit.normal) ? GroundState::OnSteepGround : GroundState::OnGround;
    m_groundObject = hit.object;
    m_groundPoint = hit.point;
}

bool CharacterController::StickToFloor(btScalar stepDown) {
    Hit hit;
    bool supporting = false;
    if (!FindGround(position, stepDown, hit, supporting) || !supporting || IsSlopeTooSteep(hit.normal)) return false;
    // Lands with the padding kept: a hit at fraction 0.3 of a 0.5 reach lowers the character by
    // 0.15 - 0.02 = 0.13.
    position -= kUp * std::max(btScalar(0), stepDown * hit.fraction - kPadding);
    UpdateGround();
    return true;
}

// Tries the climb as up, forward and down on local positions. position is written only once a
// landing is accepted, so a failed attempt leaves the character where it was.
bool CharacterController::WalkStairs(const btVector3& stepForward, const btVector3& stepForwardTest) {
    // Up.
    Hit hit;
    btScalar up = kStairStepUp;
    if (Sweep(position, position + kUp * kStairStepUp, hit)) up = kStairStepUp * hit.fraction - kPadding;
    if (up <= btScalar(1e-4)) return false;
    const btVector3 upPosition = position + kUp * up;
    // Forward: a wall stops us here.
    const btVector3 forward = MoveAndSlide(upPosition, stepForward, 0, nullptr);
    if (Horizontal(forward - upPosition).length2() < btScalar(1e-8)) return false;
    // Down onto the step.
    bool supporting = false;
    // Undoes the rise and adds the same reach as UpdateGround, so a floor level with the starting
    // one is still found.
    const btScalar down = up + kPadding + kGroundTolerance;
    if (!FindGround(forward, down, hit, supporting)) return false;
    const btVector3 landed = forward - kUp * std::max(btScalar(0), down * hit.fraction - kPadding);
    if (!supporting || IsSlopeTooSteep(hit.normal)) {
        // The edge of the step may be rounded or steep: a floor a little further on is enough.
        if (stepForwardTest.isZero()) return false;
        // This second probe only proves that walkable floor follows; the character still lands at
        // the nearer spot computed above.
        const btVector3 ahead = MoveAndSlide(upPosition, stepForwardTest, 0, nullptr);
        Hit aheadHit;
        if (!FindGround(ahead, down, aheadHit, supporting) || !supporting || IsSlopeTooSteep(aheadHit.normal))
            return false;
    }
    position = landed;
    UpdateGround();
    return true;
}

void CharacterController::ExtendedUpdate(btScalar dt, const btVector3& gravity) {
    // Kept because the contacts below strip the blocked part from velocity, and the stair test
    // needs the movement that was asked for.
    const btVector3 desired = velocity;
    const btVector3 start = position;
    const bool wasSupported = ground == GroundState::OnGround || ground == GroundState::OnSteepGround;

    RecoverFromPenetration();
    m_contacts.clear();
    position = MoveAndSlide(position, velocity * dt, dt, &m_contacts);
    for (const Contact& c : m_contacts) {
        btVector3 n = c.normal;
        if (IsSlopeTooSteep(n) && n.dot(kUp) > 0) {
            const btVector3 flat = Horizontal(n);
            if (flat.length2() > btScalar(1e-6)) n = flat.normalized();
        }
        if (velocity.dot(n) < 0) velocity -= n * velocity.dot(n);
    }
    UpdateGround();
    bool supported = ground == GroundState::OnGround || ground == GroundState::OnSteepGround;
    if (supported && velocity.dot(groundNormal) < 0) velocity -= groundNormal * velocity.dot(groundNormal);

    // Our weight rests on a dynamic body we stand on.
    if (supported && m_groundObject) {
        btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(m_groundObject));
        if (body && !body->isStaticOrKinematicObject()) {
            // One step's weight as an impulse: with gravity 9.81 and dt = 1/60 it is 80 * 9.81 /
            // 60, about 13.1. Applying it at the contact point lets the body tip as well as sink.
            body->applyImpulse(gravity * (kMass * dt), m_groundPoint - body->getCenterOfMassPosition());
            body->activate(true);
        }
    }

    if (wasSupported && !supported) {
        // Upward velocity means a jump, which must not be pulled back to the floor.
        if (velocity.dot(kUp) <= btScalar(1e-6)) StickToFloor(kStickToFloorStepDown);
    } else if (supported) {
        // Stairs: we were held back by something too steep to walk while moving sideways.
        const btVector3 horizontalVelocity = Horizontal(desired);
        bool blocked = false;
        for (const Contact& c : m_contacts)
            if (IsSlopeTooSteep(c.normal) && c.normal.dot(horizontalVelocity) < 0) blocked = true;
        const btVector3 desiredStep = horizontalVelocity * dt;
        const btScalar desiredLength = desiredStep.length();
        if (blocked && desiredLength > 0) {
            const btVector3 dir = desiredStep / desiredLength;
            // Progress is measured along the wanted direction, and being pushed backwards counts
            // as none. With 0.05 wanted and 0.04 achieved, the missing 0.01 is raised to the 0.02
            // minimum so that the climb gets onto the step.
            const btVector3 achieved = dir * std::max(btScalar(0), Horizontal(position - start).dot(dir));
            if (achieved.length() + btScalar(1e-4) < desiredLength) {
                btVector3 stepForward = desiredStep - achieved;
                if (stepForward.length() < kStairMinStepForward)
                    stepForward = stepForward.normalized() * kStairMinStepForward;
                WalkStairs(stepForward, dir * kStairStepForwardTest);
            }
        }
    }
    // Comes last because sticking and stair climbing can still change position.
    SyncInnerBody();
}

}  // namespace zorv::physics::detail
