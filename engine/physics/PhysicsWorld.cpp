// PhysicsWorld: lifecycle, step, collision layers, body accessors and the ray cast.

#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/EventBus.h"
#include "core/Log.h"
#include "physics/ContactEvent.h"
#include "physics/private/BulletConvert.h"
#include "physics/private/CharacterController.h"
#include "physics/private/DistanceJoint.h"
#include "physics/private/PhysicsWorldImpl.h"
#include "physics/private/VehicleDrive.h"

namespace zorv::physics {

using core::Log;
using core::LogLevel;
using namespace detail;

namespace {

// Bullet writes every entry of its manifold and algorithm pools when the
// world is made (10,240 manifolds are 9 MB), so the pools start at most this
// large; the dispatcher adds chunks of this size as contacts need them, up to
// the world's capacities, and past those contacts come from the heap.
constexpr uint32_t kMaxPrefilledPool = 1024;

// Friction is the geometric mean of the two bodies' values, restitution the larger one.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // The lower bound of 0 keeps a negative product out of the square root. Values 0.4 and 0.9
    // combine to sqrt(0.36) = 0.6.
    return std::sqrt(std::max<btScalar>(0, a->getFriction() * b->getFriction()));
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

// A manifold got its first point: the pair has just started touching.
void OnContactStarted(btPersistentManifold* const& manifold) {
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    // The hook serves the whole process, so the user pointer tells which world a body belongs to.
    // Pairs with an object that carries no such pointer, or another world's, raise no event.
    const auto* impl = static_cast<const PhysicsWorld::Impl*>(a->getUserPointer());
    if (!impl || impl != b->getUserPointer()) return;
    const BodySlot* slotA = impl->Slot(impl->IdOfObject(a));
    const BodySlot* slotB = impl->Slot(impl->IdOfObject(b));
    ContactEvent event;
    // A body without a slot, or whose user data was never set, is reported with entity value 0.
    event.entityA = EntityID::FromValue(slotA ? slotA->userData : 0);
    event.entityB = EntityID::FromValue(slotB ? slotB->userData : 0);
    if (manifold->getNumContacts() > 0) {
        const btManifoldPoint& p = manifold->getContactPoint(0);
        // The two surface points differ by the penetration or gap, so the event carries their
        // midpoint.
        event.point = ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
        event.normal = ToGlm(-p.m_normalWorldOnB);  // Bullet's normal points from B to A
    }
    // Queued, because this runs in the middle of a Bullet step.
    core::EventBus::Instance().Enqueue(event);
}

// The world's user info is the Impl pointer that the constructor hands to setInternalTickCallback.
void PreTickThunk(btDynamicsWorld* world, btScalar timeStep) {
    static_cast<PhysicsWorld::Impl*>(world->getWorldUserInfo())->OnPreTick(timeStep);
}
void PostTickThunk(btDynamicsWorld* world, btScalar timeStep) {
    static_cast<PhysicsWorld::Impl*>(world->getWorldUserInfo())->OnPostTick(timeStep);
}

// These callbacks are Bullet globals shared by every world in the process; call_once sets them a
// single time even when worlds are made on several threads.
void InstallProcessHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        gCalculateCombinedFrictionCallback = &CombineFriction;
        gCalculateCombinedRestitutionCallback = &CombineRestitution;
        gContactStartedCallback = &OnContactStarted;
    });
}

}  // namespace

// ---------------------------------------------------------------------------
// Impl

detail::LayerFilterDispatcher::LayerFilterDispatcher(btCollisionConfiguration* config, const PhysicsWorld::Impl* impl,
                                                     int maxManifolds, int maxAlgorithms)
    : btCollisionDispatcher(config),
      m_impl(impl),
      m_manifoldChunks(m_persistentManifoldPoolAllocator->getElementSize(),
                       m_persistentManifoldPoolAllocator->getMaxCount(),
                       maxManifolds - m_persistentManifoldPoolAllocator->getMaxCount()),
      m_algorithmChunks(m_collisionAlgorithmPoolAllocator->getElementSize(),
                        m_collisionAlgorithmPoolAllocator->getMaxCount(),
                        maxAlgorithms - m_collisionAlgorithmPoolAllocator->getMaxCount()) {}

// The layer matrix is asked first; Bullet's own rules then still apply to pairs it lets through.
bool detail::LayerFilterDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    if (!m_impl->LayersCollide(LayerOf(body0), LayerOf(body1))) return false;
    return btCollisionDispatcher::needsCollision(body0, body1);
}

// Bullet takes a manifold from its pool member, or from the heap when that is
// full, and gives it back to the member that owns it: the member is pointed at
// a chunk around each call.
btPersistentManifold* detail::LayerFilterDispatcher::getNewManifold(const btCollisionObject* b0,
                                                                    const btCollisionObject* b1) {
    btPoolAllocator* const pool = m_persistentManifoldPoolAllocator;
    // Chunks are used only once the first pool is full. Without a chunk to offer, the member stays
    // as it is and Bullet falls back to the heap.
    if (pool->getFreeCount() == 0)
        if (btPoolAllocator* chunk = m_manifoldChunks.ChunkWithRoom()) m_persistentManifoldPoolAllocator = chunk;
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(b0, b1);
    // The first pool must be put back, since the next call tests its free count and Bullet frees
    // through this member.
    m_persistentManifoldPoolAllocator = pool;
    return manifold;
}

void detail::LayerFilterDispatcher::releaseManifold(btPersistentManifold* manifold) {
    btPoolAllocator* const pool = m_persistentManifoldPoolAllocator;
    // Bullet frees a manifold to the heap when the current pool does not own it, so a manifold
    // from a chunk must be released with that chunk in place. One without an owning chunk came
    // from the first pool or the heap, which Bullet tells apart itself.
    if (btPoolAllocator* chunk = m_manifoldChunks.Owner(manifold)) m_persistentManifoldPoolAllocator = chunk;
    btCollisionDispatcher::releaseManifold(manifold);
    m_persistentManifoldPoolAllocator = pool;
}

void* detail::LayerFilterDispatcher::allocateCollisionAlgorithm(int size) {
    // Here the chunk can be called directly, because Bullet's version only returns raw memory and
    // keeps no record of it. Requests larger than a chunk's block go to Bullet.
    if (m_collisionAlgorithmPoolAllocator->getFreeCount() == 0 && size <= m_algorithmChunks.BlockSize())
        if (btPoolAllocator* chunk = m_algorithmChunks.ChunkWithRoom()) return chunk->allocate(size);
    return btCollisionDispatcher::allocateCollisionAlgorithm(size);
}

void detail::LayerFilterDispatcher::freeCollisionAlgorithm(void* ptr) {
    // The address decides where memory goes back to, whatever the state of the first pool is now.
    if (btPoolAllocator* chunk = m_algorithmChunks.Owner(ptr)) {
        chunk->freeMemory(ptr);
        return;
    }
    btCollisionDispatcher::freeCollisionAlgorithm(ptr);
}

// Builds Bullet's parts in the order they depend on each other, with the world last. The body
// limit is capped at kMaxBodySlots because an id has only its lower bits for the slot index.
PhysicsWorld::Impl::Impl(PhysicsWorld& ownerWorld, const PhysicsWorldSettings& settings)
    : owner(ownerWorld),
      gravity(ToBt(settings.gravity)),
      maxBodies(std::min(settings.maxBodies, kMaxBodySlots)) {
    // Bullet grows its pools past these sizes instead of dropping pairs; they only pre-size them.
    btDefaultCollisionConstructionInfo info;
    // The default of 10240 starts as 1024 entries, and a setting of 10 is raised to 64.
    info.m_defaultMaxPersistentManifoldPoolSize =
        static_cast<int>(std::clamp<uint32_t>(settings.maxContactConstraints, 64u, kMaxPrefilledPool));
    info.m_defaultMaxCollisionAlgorithmPoolSize =
        static_cast<int>(std::clamp<uint32_t>(settings.maxBodyPairs, 64u, kMaxPrefilledPool));
    collisionConfig = std::make_unique<btDefaultCollisionConfiguration>(info);
    // The cap of 16,777,216 keeps the conversion to int in range.
    const auto asCount = [](uint32_t capacity) { return static_cast<int>(std::min<uint32_t>(capacity, 1u << 24)); };
    // The dispatcher gets the full capacities and covers the rest in chunks: 10240 manifolds with
    // 1024 in the first pool leave 9216 for them.
    dispatcher = std::make_unique<LayerFilterDispatcher>(collisionConfig.get(), this,
                                                         asCount(settings.maxContactConstraints),
                                                         asCount(settings.maxBodyPairs));
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      collisionConfig.get());
    world->setGravity(gravity);
    // Bounce only above 1 m/s of approach speed, so resting contacts do not jitter.
    world->getSolverInfo().m_restitutionVelocityThreshold = 1.0f;
    // Penetration is resolved by position correction only, never by added velocity.
    world->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    // True registers the callback that runs before each internal step, false the one that runs
    // after it.
    world->setInternalTickCallback(&PreTickThunk, this, true);
    world->setInternalTickCallback(&PostTickThunk, this, false);
}

// Takes things down from the outside in: vehicles, characters and constraints refer to bodies, and
// so go before them.
PhysicsWorld::Impl::~Impl() {
    for (uint32_t i = 0; i < vehicles.size(); ++i) DestroyVehicleSlot(i);
    vehicles.clear();
    characters.clear();
    for (uint32_t i = 0; i < constraints.size(); ++i) DestroyConstraintSlot(i);
    constraints.clear();
    // The bodies only leave the world here; they are freed after the world itself is gone.
    for (BodySlot& slot : bodies)
        if (slot.body) world->removeRigidBody(slot.body.get());
    triangleMeshes.clear();
    convexHulls.clear();
    // The world works through raw pointers to the solver, broadphase and dispatcher, and the
    // dispatcher uses pools owned by the configuration. Each is therefore freed before what it
    // relies on.
    world.reset();
    bodies.clear();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    collisionConfig.reset();
}

// Resolves an id to its live slot, or null. The top 8 bits hold the slot's sequence and the low
// bits its index: 0x03000005 means slot 5 at sequence 3. Once that body is erased the slot moves
// to sequence 4, and the old id finds nothing even when another body lives there.
BodySlot* PhysicsWorld::Impl::Slot(uint32_t id) {
    if (id == kInvalidId) return nullptr;
    const uint32_t index = id & kBodyIndexMask;
    if (index >= bodies.size()) return nullptr;
    BodySlot& slot = bodies[index];
    if (!slot.body || (id >> 24) != slot.sequence) return nullptr;
    return &slot;
}

// The lookup changes nothing itself, so the const overload can borrow it.
const BodySlot* PhysicsWorld::Impl::Slot(uint32_t id) const { return const_cast<Impl*>(this)->Slot(id); }

// The way back from a Bullet object to an id. The slot must still hold this very object; foreign
// objects and stale indices give kInvalidId.
uint32_t PhysicsWorld::Impl::IdOfObject(const btCollisionObject* object) const {
    if (!object || object->getUserPointer() != this) return kInvalidId;
    const int index = object->getUserIndex();
    if (index < 0 || static_cast<size_t>(index) >= bodies.size()) return kInvalidId;
    if (bodies[index].body.get() != object) return kInvalidId;
    return IdOfSlot(static_cast<uint32_t>(index));
}

// Takes over a prepared slot and gives it an index, returning its id. When the world is full it
// returns kInvalidId and leaves the prepared slot with the caller.
uint32_t PhysicsWorld::Impl::InsertBody(BodySlot&& prepared, bool activate) {
    if (liveBodyCount >= maxBodies) return kInvalidId;
    uint32_t index;
    // The slot freed last is reused first; the vector grows only when none is free.
    if (!freeBodySlots.empty()) {
        index = freeBodySlots.back();
        freeBodySlots.pop_back();
    } else {
        index = static_cast<uint32_t>(bodies.size());
        bodies.emplace_back();
    }
    BodySlot& slot = bodies[index];
    // The sequence belongs to the place and not to the body. Without saving it, the move would
    // overwrite it and ids of earlier bodies could match again.
    const uint8_t sequence = slot.sequence;
    slot = std::move(prepared);
    slot.sequence = sequence;
    btRigidBody* body = slot.body.get();
    // IdOfObject and the contact hook depend on these links, so they are set before the body
    // enters the world.
    body->setUserPointer(this);
    body->setUserIndex(static_cast<int>(index));
    body->setUserIndex2(slot.layer);
    world->addRigidBody(body);
    if (activate)
        body->activate(true);
    ++liveBodyCount;
    return IdOfSlot(index);
}

// Removes the body, frees its slot for reuse and makes its id stale. An id that no longer resolves
// is ignored, so erasing twice does no harm.
void PhysicsWorld::Impl::EraseBody(uint32_t id) {
    BodySlot* slot = Slot(id);
    if (!slot) return;
    const uint32_t index = id & kBodyIndexMask;
    // Must come before the slot is reset, which frees the body the world still points to.
    world->removeRigidBody(slot->body.get());
    // The sequence is 8 bits wide and goes from 255 back to 0. It is read now because the reset
    // below clears it.
    const uint8_t next = static_cast<uint8_t>(slot->sequence + 1);
    *slot = BodySlot{};
    slot->sequence = next;
    freeBodySlots.push_back(index);
    // A force still waiting for the old body would otherwise leave its index listed for the next
    // body in this slot.
    forcedBodies.erase(std::remove(forcedBodies.begin(), forcedBodies.end(), index), forcedBodies.end());
    --liveBodyCount;
}

// Bullet stores the centre of mass, while callers work with the entity's origin, which is the
// centre minus the rotated offset. Centre (0, 3, 0) with offset (0, 1, 0) and no rotation gives
// origin (0, 2, 0).
void PhysicsWorld::Impl::ReadOrigin(const BodySlot& slot, glm::vec3& position, glm::quat& rotation) const {
    // The rotation is taken out of the matrix once: OriginTransform's round trip costs a step of many bodies dearly.
    const btTransform& com = slot.body->getCenterOfMassTransform();
    const btQuaternion q = com.getRotation();
    // With no offset the origin is the centre of mass, and the quaternion rotation is skipped.
    const bool centred = slot.comOffset.x() == 0 && slot.comOffset.y() == 0 && slot.comOffset.z() == 0;
    position = ToGlm(centred ? com.getOrigin() : com.getOrigin() - quatRotate(q, slot.comOffset));
    rotation = ToGlm(q);
}

// The inverse of ReadOrigin. Origin (0, 2, 0) turned 90 degrees about Z takes offset (0, 1, 0) to
// (-1, 0, 0), so the centre lies at (-1, 2, 0).
btTransform PhysicsWorld::Impl::CenterOfMassTransform(const BodySlot& slot, const btTransform& origin) const {
    return btTransform(origin.getRotation(), origin.getOrigin() + quatRotate(origin.getRotation(), slot.comOffset));
}

void PhysicsWorld::Impl::PlaceBody(BodySlot& slot, const btTransform& origin, bool activate) {
    btRigidBody* body = slot.body.get();
    const btTransform com = CenterOfMassTransform(slot, origin);
    body->setCenterOfMassTransform(com);
    // Equal interpolation and world transforms: a kinematic body derives no velocity from the jump.
    body->setInterpolationWorldTransform(com);
    // Refreshes the body's bounds in the broadphase at once, so a ray cast before the next step
    // finds it in its new place.
    world->updateSingleAabb(body);
    // Lets ReadMovedBodyTransform report the new pose even if the body is still asleep.
    slot.restingPoseRead = false;
    if (activate) body->activate(true);
}

void PhysicsWorld::Impl::ClampVelocities() {
    btAlignedObjectArray<btRigidBody*>& moving = world->getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i) {
        btRigidBody* body = moving[i];
        if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
        const btVector3& v = body->getLinearVelocity();
        const btScalar v2 = v.length2();
        // Comparing squares needs a root only for bodies over the limit. Scaling keeps the
        // direction: a body at twice the limit has its velocity halved.
        if (v2 > kMaxLinearVelocity * kMaxLinearVelocity)
            body->setLinearVelocity(v * (kMaxLinearVelocity / std::sqrt(v2)));
        const btVector3& w = body->getAngularVelocity();
        const btScalar w2 = w.length2();
        if (w2 > kMaxAngularVelocity * kMaxAngularVelocity)
            body->setAngularVelocity(w * (kMaxAngularVelocity / std::sqrt(w2)));
    }
}

// Runs before every internal step. Bullet clears applied forces at the end of each stepSimulation
// call, so the pending force is applied again here and acts through all sub-steps of one Step.
void PhysicsWorld::Impl::OnPreTick(btScalar timeStep) {
    for (uint32_t index : forcedBodies) {
        BodySlot& slot = bodies[index];
        if (slot.body) slot.body->applyCentralForce(slot.pendingForce);
    }
    for (ConstraintSlot& c : constraints)
        if (c.distance) c.distance->ApplySpring(timeStep);
}

void PhysicsWorld::Impl::OnPostTick(btScalar) { ClampVelocities(); }

// After a layer pair is switched off, needsCollision stops updating the pair, but its old manifold
// would remain and go on being solved.
void PhysicsWorld::Impl::RemoveFilteredPairs() {
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // Cleaning frees the algorithm and its contacts but leaves the pair in the array. The loop
        // index stays valid, and Bullet can make a new algorithm if the layers are allowed to
        // collide again.
        if (pair.m_algorithm && !LayersCollide(LayerOf(a), LayerOf(b)))
            cache->cleanOverlappingPair(pair, dispatcher.get());
    }
}

// ---------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld::~PhysicsWorld() {
    Shutdown();
    m_impl.reset();
}

// Does the costly construction ahead of Initialize, which takes the result over if its settings
// fit. The world does not count as initialized yet; a second call, or one after Initialize, does
// nothing.
void PhysicsWorld::Prepare(const PhysicsWorldSettings& settings) {
    if (m_initialized || m_prepared) return;
    InstallProcessHooks();
    m_preparedSettings = settings;
    m_prepared = std::make_unique<Impl>(*this, settings);
}

// Repeated calls return true and keep the first settings; Shutdown has to come before a change of
// them.
bool PhysicsWorld::Initialize(const PhysicsWorldSettings& settings) {
    if (m_initialized) return true;
    m_settings = settings;
    InstallProcessHooks();
    m_impl.reset();
    const PhysicsWorldSettings& p = m_preparedSettings;
    // What the implementation is built from; the other settings are read later.
    const bool prepared = m_prepared && p.gravity == settings.gravity && p.maxBodies == settings.maxBodies &&
                          p.maxBodyPairs == settings.maxBodyPairs &&
                          p.maxContactConstraints == settings.maxContactConstraints;
    // A prepared world is used only when all four compared values are equal: one made for 10240
    // bodies is dropped if 4096 are asked for. A different collisionSteps does not matter, since
    // Step reads it from m_settings.
    m_impl = prepared ? std::move(m_prepared) : std::make_unique<Impl>(*this, m_settings);
    m_prepared.reset();
    m_initialized = true;
    Log<"Physics">(LogLevel::Info, "Physics world initialized (max bodies: {})", m_settings.maxBodies);
    return true;
}

// Frees every body, constraint and vehicle with the implementation, so all ids handed out before
// are void. Initialize may be called again afterwards.
void PhysicsWorld::Shutdown() {
    if (!m_initialized) return;
    m_impl.reset();
    m_initialized = false;
    Log<"Physics">(LogLevel::Info, "Physics world shut down");
}

void PhysicsWorld::Step(double deltaSeconds) {
    if (!m_initialized) return;
    MaskFloatingPointExceptions();
    Impl& impl = *m_impl;
    // The clean-up waits until here, so any number of layer changes between two steps costs one
    // pass over the pairs.
    if (impl.layerMatrixChanged) {
        impl.RemoveFilteredPairs();
        impl.layerMatrixChanged = false;
    }
    // A setting of 0 or less counts as 1. With 4 sub-steps, a call of 1/60 s runs four steps of
    // 1/240 s.
    const int steps = std::max(1, m_settings.collisionSteps);
    const btScalar sub = static_cast<btScalar>(deltaSeconds) / static_cast<btScalar>(steps);
    // One internal step per call (no accumulator), so the step length is always the caller's.
    for (int i = 0; i < steps; ++i) impl.world->stepSimulation(sub, 0);
    // Cleared only after the last sub-step, so each of them had the force. The indices are still
    // valid because EraseBody takes its own out of the list.
    for (uint32_t index : impl.forcedBodies) impl.bodies[index].pendingForce.setZero();
    impl.forcedBodies.clear();
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    if (!m_initialized) return;
    m_settings.gravity = gravity;
    Impl& impl = *m_impl;
    impl.gravity = ToBt(gravity);
    // Bullet copies the world's gravity into its bodies, which wipes out their own factors, so the
    // loop has to follow. A factor of 0.5 turns -9.81 into -4.905.
    impl.world->setGravity(impl.gravity);
    for (BodySlot& slot : impl.bodies)
        if (slot.body && slot.motionType == 2) slot.body->setGravity(impl.gravity * slot.gravityFactor);
}

void PhysicsWorld::SetLayerCollision(int32_t layerA, int32_t layerB, bool collide) {
    if (!m_impl) return;
    // The cast turns negative layers into huge numbers, so one test rejects both ends: -1 becomes
    // 4294967295.
    const auto a = static_cast<uint32_t>(layerA), b = static_cast<uint32_t>(layerB);
    if (a > 7 || b > 7) return;
    uint8_t* m = m_impl->layerMatrix;
    if (collide) {
        // Both rows are written, which keeps the matrix symmetric. Allowing layers 1 and 3 sets
        // bit 3 in row 1 and bit 1 in row 3.
        m[a] = static_cast<uint8_t>(m[a] | (1u << b));
        m[b] = static_cast<uint8_t>(m[b] | (1u << a));
    } else {
        m[a] = static_cast<uint8_t>(m[a] & ~(1u << b));
        m[b] = static_cast<uint8_t>(m[b] & ~(1u << a));
        // Only a ban leaves old contacts to remove; newly allowed pairs are picked up by Bullet in
        // the next step.
        m_impl->layerMatrixChanged = true;
    }
}

bool PhysicsWorld::ShouldLayersCollide(uint16_t layerA, uint16_t layerB) const {
    if (!m_impl) return true;
    return m_impl->LayersCollide(layerA, layerB);
}

void PhysicsWorld::GetBodyTransform(uint32_t id, glm::vec3& position, glm::quat& rotation) const {
    if (!m_initialized) return;
    const BodySlot* slot = m_impl->Slot(id);
    // An unknown id yields the identity pose, whereas a world that is not initialized leaves the
    // arguments untouched.
    if (!slot) {
        position = glm::vec3(0.0f);
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    m_impl->ReadOrigin(*slot, position, rotation);
}

// Returns true only when it has written a pose. PhysicsStep calls it for each dynamic body, and a
// false result leaves the entity's transform as it was.
bool PhysicsWorld::ReadMovedBodyTransform(uint32_t id, glm::vec3& position, glm::quat& rotation) {
    if (!m_initialized) return false;
    BodySlot* slot = m_impl->Slot(id);
    if (!slot) return false;
    // A sleeping body stays where it fell asleep: one read after that is enough.
    const bool asleep = !slot->body->isActive();
    if (asleep && slot->restingPoseRead) return false;
    m_impl->ReadOrigin(*slot, position, rotation);
    // A read while awake clears the flag, so the next time the body falls asleep its final pose is
    // read once more.
    slot->restingPoseRead = asleep;
    return true;
}

void PhysicsWorld::SetBodyTransform(uint32_t id, const glm::vec3& position, const glm::quat& rotation) {
    if (!m_initialized) return;
    BodySlot* slot = m_impl->Slot(id);
    if (!slot) return;
    // The pose is that of the origin, and PlaceBody adds the centre-of-mass offset. The body is
    // woken even if the pose has not changed.
    m_impl->PlaceBody(*slot, btTransform(NormalisedOrIdentity(rotation), ToBt(position)), true);
}

glm::vec3 PhysicsWorld::GetLinearVelocity(uint32_t id) const {
    if (!m_initialized) return glm::vec3(0.0f);
    const BodySlot* slot = m_impl->Slot(id);
    if (!slot || slot->motionType == 0) return glm::vec3(0.0f);
    return ToGlm(slot->body->getLinearVelocity());
}

void PhysicsWorld::SetLinearVelocity(uint32_t id, const glm::vec3& velocity) {
    if (!m_initialized) return;
    BodySlot* slot = m_impl->Slot(id);
    if (!slot || slot->motionType == 0) return;
    btVector3 v = ToBt(velocity);
    // The same limit that ClampVelocities keeps after each internal step, applied at once so the
    // first step does not start above it.
    if (v.length2() > kMaxLinearVelocity * kMaxLinearVelocity) v *= kMaxLinearVelocity / v.length();
    slot->body->setLinearVelocity(v);
    // Setting a velocity of practically zero does not wake a sleeping body.
    if (v.length2() > btScalar(1e-12)) slot->body->activate(true);
}

void PhysicsWorld::SetBodyUserData(uint32_t id, uint64_t userData) {
    if (!m_initialized) return;
    // OnContactStarted reads this value back as the entity of the body, so it has to be an entity
    // value for contact events to name the right one.
    if (BodySlot* slot = m_impl->Slot(id)) slot->userData = userData;
}

uint64_t PhysicsWorld::GetBodyUserData(uint32_t id) const {
    if (!m_initialized) return 0;
    const BodySlot* slot = m_impl->Slot(id);
    return slot ? slot->userData : 0;
}

bool PhysicsWorld::IsBodyActive(uint32_t id) const {
    if (!m_initialized) return false;
    const BodySlot* slot = m_impl->Slot(id);
    return slot && slot->motionType != 0 && slot->body->isActive();
}

uint32_t PhysicsWorld::GetBodyCount() const { return m_initialized ? m_impl->liveBodyCount : 0; }

namespace {

// Closest hit on an allowed layer below 16, sensors excluded.
struct LayerMaskRayCallback : btCollisionWorld::ClosestRayResultCallback {
    LayerMaskRayCallback(const btVector3& from, const btVector3& to, uint16_t mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}
    // Replaces Bullet's group and mask test entirely. With mask 0x0022 only bodies on layers 1 and
    // 5 can be hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const uint16_t layer = LayerOf(object);
        // The mask has 16 bits, so higher layers have none and are never hit; testing that first
        // also keeps the shift in range.
        if (layer >= 16 || !((layerMask >> layer) & 1u)) return false;
        return !IsSensor(object);
    }
    uint16_t layerMask;
};

}  // namespace

RaycastHit PhysicsWorld::Raycast(const RaycastRequest& request) const {
    RaycastHit result;
    if (!m_initialized) return result;
    const float length = glm::length(request.direction);
    // Written as a negated comparison so that a NaN length is turned away along with zero.
    if (!(length > 0.0f)) return result;
    const glm::vec3 dir = request.direction / length;
    const btVector3 from = ToBt(request.origin);
    const btVector3 to = ToBt(request.origin + dir * request.maxDistance);
    LayerMaskRayCallback callback(from, to, request.layerMask);
    m_impl->world->rayTest(from, to, callback);
    if (!callback.hasHit()) return result;
    result.hit = true;
    // The fraction runs along a segment of maxDistance, so 0.25 of 100 is a distance of 25.
    result.distance = callback.m_closestHitFraction * request.maxDistance;
    result.point = request.origin + dir * result.distance;
    btVector3 n = callback.m_hitNormalWorld;
    // A hit without a usable normal keeps the default, which points up.
    if (n.length2() > btScalar(0)) result.normal = ToGlm(n.normalized());
    return result;
}

}  // namespace zorv::physics
