// PhysicsWorld: the shape registry, body creation from rigid-body components,
// height fields, forces, impulses, friction and removal.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include <LinearMath/btConvexHullComputer.h>

#include "core/Log.h"
#include "physics/PhysicsWorld.h"
#include "physics/private/BulletConvert.h"
#include "physics/private/PhysicsWorldImpl.h"
#include "world/Components.h"

namespace zorv::physics {

using core::Log;
using core::LogLevel;
using namespace detail;

namespace {

// Used only when a dynamic body has no positive mass of its own.
constexpr btScalar kDensity = 1000.0f;
constexpr btScalar kConvexRadius = 0.05f;
constexpr btScalar kPi = 3.14159265358979f;

// A null shape means the build failed and error says why; the other fields are then not to be
// used.
struct HullBuild {
    std::unique_ptr<btConvexHullShape> shape;
    btVector3 centerOfMass{0, 0, 0};
    btScalar volume = 0;
    std::string error;
};

// Hull of a point set, centred on its volume centroid and rounded by the convex radius
// (the faces are pulled in by that radius first, so the rounded hull keeps its size).
HullBuild BuildHull(const std::vector<btVector3>& points) {
    HullBuild out;
    btConvexHullComputer exact;
    // Taking the address of points[0] needs a non-empty set, which RegisterConvexHull ensures by
    // refusing fewer than four points.
    exact.compute(&points[0].x(), static_cast<int>(sizeof(btVector3)), static_cast<int>(points.size()), 0, 0);
    if (exact.vertices.size() < 4) {
        out.error = "too few distinct points (" + std::to_string(exact.vertices.size()) + ")";
        return out;
    }
    // The mean of the hull's vertices lies inside it, so every face can be joined to it to cut the
    // solid into tetrahedra.
    btVector3 ref(0, 0, 0);
    for (int i = 0; i < exact.vertices.size(); ++i) ref += exact.vertices[i];
    ref /= static_cast<btScalar>(exact.vertices.size());
    btScalar volume = 0;
    btVector3 weighted(0, 0, 0);
    for (int f = 0; f < exact.faces.size(); ++f) {
        // Each face is split into a fan around its first vertex a. For a face a, b, c, d the walk
        // starts at edge b-c, giving triangles (a, b, c) and (a, c, d), and stops at the edge that
        // returns to a. The guard bounds the walk if the edges never lead back.
        const btConvexHullComputer::Edge* first = &exact.edges[exact.faces[f]];
        const int a = first->getSourceVertex();
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        int guard = 0;
        while (e->getTargetVertex() != a && guard++ < 4096) {
            const btVector3& p0 = exact.vertices[a];
            const btVector3& p1 = exact.vertices[e->getSourceVertex()];
            const btVector3& p2 = exact.vertices[e->getTargetVertex()];
            // Signed volume of the tetrahedron ref, p0, p1, p2. The sign depends on the winding of
            // the face, so it is kept during the sum and removed only at the end.
            const btScalar v = (p0 - ref).dot((p1 - ref).cross(p2 - ref)) / btScalar(6);
            volume += v;
            // A tetrahedron's centroid is the mean of its four corners; it is weighted by the
            // volume v.
            weighted += (ref + p0 + p1 + p2) * (v / btScalar(4));
            e = e->getNextEdgeOfFace();
        }
    }
    if (std::fabs(volume) < btScalar(1e-9)) {
        out.error = "the points span no volume (coplanar or collinear)";
        return out;
    }
    out.volume = std::fabs(volume);
    // Divides by the signed sum, not by out.volume: weighted carries the same sign, so the two
    // cancel.
    out.centerOfMass = weighted / volume;

    // The last argument limits the shrinking to half the distance from the centre to the nearest
    // face, so a thin hull loses less than the convex radius. The return value is the distance
    // really used, negative when nothing is left.
    btConvexHullComputer shrunk;
    btScalar margin = shrunk.compute(&points[0].x(), static_cast<int>(sizeof(btVector3)),
                                     static_cast<int>(points.size()), kConvexRadius, btScalar(0.5));
    const btConvexHullComputer& source = (margin >= 0 && shrunk.vertices.size() >= 4) ? shrunk : exact;
    // The exact hull was not pulled in, so it must not be given the full radius as well; it gets
    // just the 0.001 floor below.
    if (&source == &exact) margin = 0;
    out.shape = std::make_unique<btConvexHullShape>();
    // Points are stored relative to the centroid because Bullet takes a body's origin as its
    // centre of mass. Passing false puts off the bounds update, so recalcLocalAabb has to follow
    // the loop.
    for (int i = 0; i < source.vertices.size(); ++i)
        out.shape->addPoint(source.vertices[i] - out.centerOfMass, false);
    out.shape->recalcLocalAabb();
    out.shape->setMargin(std::max<btScalar>(margin, btScalar(0.001)));
    return out;
}

btScalar PrimitiveVolume(const CollisionShape& s) {
    switch (s.type) {
        case shape_type::Sphere: return btScalar(4) / 3 * kPi * s.radius * s.radius * s.radius;
        case shape_type::Box: return 8 * s.half.x * s.half.y * s.half.z;
        case shape_type::Capsule: {
            const btScalar r = s.capsuleRadius, h = s.halfHeight;
            // halfHeight covers the cylinder alone, and the two caps add up to one sphere. With r
            // = 0.5 and h = 0.5 this is about 0.785 + 0.524 = 1.309.
            return kPi * r * r * (2 * h) + btScalar(4) / 3 * kPi * r * r * r;
        }
        default: return 0;
    }
}

std::unique_ptr<btCollisionShape> MakePrimitive(const CollisionShape& s) {
    switch (s.type) {
        case shape_type::Sphere: return std::make_unique<btSphereShape>(s.radius);
        case shape_type::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(s.half));
            // Bullet keeps its margin inside the box; it cannot exceed the smallest half extent.
            const btScalar smallest = std::min({s.half.x, s.half.y, s.half.z});
            // A smallest half extent of 0.04 gives a margin of 0.02; from 0.1 upwards the margin
            // stays at 0.05.
            box->setMargin(std::clamp(smallest * btScalar(0.5), btScalar(0.001), kConvexRadius));
            return box;
        }
        // Bullet's capsule height also leaves out the caps, so it is twice halfHeight.
        case shape_type::Capsule: return std::make_unique<btCapsuleShape>(s.capsuleRadius, 2 * s.halfHeight);
        default: return nullptr;
    }
}

uint32_t PrimitiveBits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The shape an equal primitive already uses, or a new one. Keys whose shapes
// are gone are swept once they outnumber the bodies, so varied debris sizes
// do not grow the table for good.
std::shared_ptr<btCollisionShape> SharedPrimitive(PhysicsWorld::Impl& impl, const CollisionShape& s) {
    PrimitiveKey key;
    key.type = s.type;
    if (s.type == shape_type::Sphere) {
        key.dims[0] = PrimitiveBits(s.radius);
    } else if (s.type == shape_type::Box) {
        key.dims[0] = PrimitiveBits(s.half.x);
        key.dims[1] = PrimitiveBits(s.half.y);
        key.dims[2] = PrimitiveBits(s.half.z);
    } else {
        key.dims[0] = PrimitiveBits(s.capsuleRadius);
        key.dims[1] = PrimitiveBits(s.halfHeight);
    }
    // The table holds weak pointers: the bodies' slots own the shapes, and a shape goes away with
    // its last body. An expired entry is refilled under the same key.
    std::weak_ptr<btCollisionShape>& known = impl.primitives[key];
    if (std::shared_ptr<btCollisionShape> shape = known.lock()) return shape;
    std::shared_ptr<btCollisionShape> shape = MakePrimitive(s);
    known = shape;
    // With 100 live bodies the sweep starts above 264 entries. The entry just written survives
    // because the local shape pointer still owns its shape.
    if (impl.primitives.size() > 2 * static_cast<size_t>(impl.liveBodyCount) + 64)
        std::erase_if(impl.primitives, [](const auto& entry) { return entry.second.expired(); });
    return shape;
}

bool NonZero(const glm::vec3& v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }

// Bullet's index array and mesh shape keep raw pointers into this data, so the vectors are moved
// to their final place before either is built and must not be resized afterwards. There must be at
// least one vertex.
std::shared_ptr<MeshData> MakeMesh(std::vector<btVector3> vertices, std::vector<int> indices) {
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices = std::move(vertices);
    mesh->indices = std::move(indices);
    mesh->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh->vertices.size()), mesh->vertices[0].m_floats, static_cast<int>(sizeof(btVector3)));
    mesh->shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true, true);
    return mesh;
}

bool Degenerate(const btVector3& a, const btVector3& b, const btVector3& c) {
    // The cross product's length is twice the area, so triangles of less than about 5e-7 square
    // units count as degenerate.
    return (b - a).cross(c - a).length2() < btScalar(1e-12);
}

}  // namespace

// Only copies the points; the hull is built in AddBody. Four coplanar points therefore get an id
// here and are refused there. The id is the index in convexHulls, so entries must keep their
// positions.
uint32_t PhysicsWorld::RegisterConvexHull(const glm::vec3* points, uint32_t count) {
    if (count < 4) {
        Log<"Physics">(LogLevel::Error, "RegisterConvexHull: need >= 4 points, got {}", count);
        return kInvalidId;
    }
    if (!m_initialized || !points) return kInvalidId;
    std::vector<btVector3> copy;
    copy.reserve(count);
    for (uint32_t i = 0; i < count; ++i) copy.push_back(ToBt(points[i]));
    m_impl->convexHulls.push_back(std::move(copy));
    return static_cast<uint32_t>(m_impl->convexHulls.size() - 1);
}

uint32_t PhysicsWorld::RegisterTriangleMesh(const glm::vec3* vertices, uint32_t vertexCount, const uint32_t* indices,
                                            uint32_t indexCount) {
    if (!m_initialized || !vertices || !indices || indexCount <= 2) return kInvalidId;
    std::vector<btVector3> verts;
    verts.reserve(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) verts.push_back(ToBt(vertices[i]));
    std::vector<int> kept;
    size_t validTriples = 0;
    std::set<std::array<uint32_t, 3>> seen;
    // One or two leftover indices at the end are ignored, and a triple that names a missing vertex
    // is skipped without failing the mesh.
    for (uint32_t i = 0; i + 2 < indexCount; i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        // Counted before the degenerate test, so a mesh with no usable indices fails silently,
        // while one made only of degenerate triangles also logs an error.
        ++validTriples;
        // Degenerate and duplicate triangles are dropped, whatever their winding start.
        if (Degenerate(verts[a], verts[b], verts[c])) continue;
        std::array<uint32_t, 3> key{a, b, c};
        // Turns the smallest index to the front and keeps the winding. (5, 2, 9) and (9, 5, 2)
        // both become (2, 9, 5) and count as one triangle, while the reversed (9, 2, 5) becomes
        // (2, 5, 9) and is kept.
        std::rotate(key.begin(), std::min_element(key.begin(), key.end()), key.end());
        if (!seen.insert(key).second) continue;
        kept.insert(kept.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    }
    if (validTriples == 0) return kInvalidId;
    if (kept.empty()) {
        Log<"Physics">(LogLevel::Error, "RegisterTriangleMesh: {}", "every triangle is degenerate");
        return kInvalidId;
    }
    m_impl->triangleMeshes.push_back(MakeMesh(std::move(verts), std::move(kept)));
    return static_cast<uint32_t>(m_impl->triangleMeshes.size() - 1);
}

// Picks the shape and centre-of-mass offset first, then mass and inertia, then builds the Bullet
// body and hands the slot to InsertBody. A refused shape returns kInvalidId before anything is
// inserted.
uint32_t PhysicsWorld::AddBody(const RigidBodyComponent& rb, const glm::vec3& position, const glm::quat& rotation) {
    if (!m_initialized) return kInvalidId;
    MaskFloatingPointExceptions();
    Impl& impl = *m_impl;
    // 0 is static and 1 kinematic; any other value is treated as dynamic.
    const uint8_t motion = rb.motionType == 0 ? 0 : (rb.motionType == 1 ? 1 : 2);
    const bool dynamic = motion == 2;

    BodySlot slot;
    btCollisionShape* shape = nullptr;
    btScalar volume = 0;
    switch (rb.shape.type) {
        case shape_type::Sphere:
        case shape_type::Box:
        case shape_type::Capsule:
            slot.shape = SharedPrimitive(impl, rb.shape);
            volume = PrimitiveVolume(rb.shape);
            shape = slot.shape.get();
            // The primitive is shared between bodies, so its offset cannot be part of the shape;
            // it is kept in this body's slot.
            if (NonZero(rb.shape.offset)) slot.comOffset = ToBt(rb.shape.offset);
            break;
        case shape_type::ConvexHull: {
            const uint32_t hullId = rb.shape.convexShapeId;
            if (hullId >= impl.convexHulls.size()) {
                Log<"Physics">(LogLevel::Error, "AddBody: invalid convex hull id {}", hullId);
                return kInvalidId;
            }
            // The hull is rebuilt for each body from the registered points and is not shared as
            // primitives are.
            HullBuild hull = BuildHull(impl.convexHulls[hullId]);
            if (!hull.shape) {
                Log<"Physics">(LogLevel::Error, "AddBody: convex hull creation failed: {}", hull.error);
                return kInvalidId;
            }
            volume = hull.volume;
            slot.comOffset = hull.centerOfMass;
            slot.shape = std::move(hull.shape);
            shape = slot.shape.get();
            break;
        }
        case shape_type::Exact: {
            const uint32_t meshId = rb.shape.exactShapeId;
            if (meshId >= impl.triangleMeshes.size()) {
                Log<"Physics">(LogLevel::Error, "AddBody: invalid triangle mesh id {}", meshId);
                return kInvalidId;
            }
            if (dynamic) {
                Log<"Physics">(LogLevel::Warning,
                               "AddBody: an exact (triangle mesh) collider must be Static or Kinematic; use a "
                               "convex hull for moving bodies");
                return kInvalidId;
            }
            slot.mesh = impl.triangleMeshes[meshId];
            shape = slot.mesh->shape.get();
            break;
        }
        default:
            return kInvalidId;  // no engine path makes another shape kind
    }

    // Mass and inertia stay zero for static and kinematic bodies, which Bullet requires of bodies
    // that forces must not move.
    btScalar mass = 0;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
        // A box with half extents of 0.5 has volume 1 and so weighs 1000 when the component gives
        // no positive mass.
        mass = rb.mass > 0.0f ? btScalar(rb.mass) : kDensity * volume;
        // Bullet treats zero mass as static, so a dynamic body without a usable volume gets 1. The
        // negated test catches NaN too.
        if (!(mass > 0)) mass = 1;
        shape->calculateLocalInertia(mass, inertia);
    }
    slot.motionType = motion;
    slot.layer = rb.layer;
    slot.gravityFactor = dynamic ? rb.gravityFactor : 1.0f;

    const btTransform origin(NormalisedOrIdentity(rotation), ToBt(position));
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    // Needs slot.comOffset, so it comes after the shape switch: the caller's position is that of
    // the shape's origin, not of the centre of mass.
    info.m_startWorldTransform = impl.CenterOfMassTransform(slot, origin);
    info.m_friction = dynamic ? rb.friction[1] : 0.2f;
    info.m_restitution = dynamic ? rb.restitution : 0.0f;
    info.m_linearDamping = dynamic ? rb.linearDamping : 0.05f;
    info.m_angularDamping = dynamic ? rb.angularDamping : 0.05f;
    slot.body = std::make_unique<btRigidBody>(info);
    btRigidBody* body = slot.body.get();
    int flags = body->getCollisionFlags();
    if (motion == 1) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Overlaps are still detected, but no contact pushes the bodies apart.
    if (rb.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setCollisionFlags(flags);
    if (dynamic) {
        // Per-body gravity factor: the world's gravity is not pushed onto this body.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // Without the world's gravity the body has only this value, so a factor of 0 makes it
        // float. The flag has to be set before the body joins a Bullet world, which would
        // otherwise assign its own gravity.
        body->setGravity(impl.gravity * slot.gravityFactor);
    }
    return impl.InsertBody(std::move(slot), motion != 0);
}

// Expects sampleCount squared heights, row by row along x, with FLT_MAX marking a hole. The offset
// and scale go into the vertices, so the body itself stays at the identity transform.
uint32_t PhysicsWorld::AddHeightField(const float* samples, uint32_t sampleCount, const glm::vec3& offset,
                                      const glm::vec3& scale, uint16_t layer) {
    if (!m_initialized || !samples) return kInvalidId;
    if (sampleCount < 2 || (sampleCount % 2) != 0) {
        Log<"Physics">(LogLevel::Error, "AddHeightField: sampleCount {} must be >= 2 and even", sampleCount);
        return kInvalidId;
    }
    MaskFloatingPointExceptions();
    // The grid becomes a static triangle mesh; triangles touching a hole sample are left out.
    const uint32_t n = sampleCount;
    auto isHole = [&](uint32_t x, uint32_t z) { return samples[z * n + x] == FLT_MAX; };
    std::vector<btVector3> verts;
    verts.reserve(static_cast<size_t>(n) * n);
    for (uint32_t z = 0; z < n; ++z)
        for (uint32_t x = 0; x < n; ++x) {
            // Hole samples still get a vertex, at height 0, so that z * n + x remains the index of
            // every sample; no triangle uses it.
            const float h = isHole(x, z) ? 0.0f : samples[z * n + x];
            verts.push_back(ToBt(offset + scale * glm::vec3(static_cast<float>(x), h, static_cast<float>(z))));
        }
    std::vector<int> indices;
    auto addTriangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        if (Degenerate(verts[a], verts[b], verts[c])) return;
        indices.insert(indices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    };
    for (uint32_t z = 0; z + 1 < n; ++z)
        for (uint32_t x = 0; x + 1 < n; ++x) {
            // With n = 4, x = 1 and z = 2 the corners are 9, 10, 13 and 14. Both triangles share
            // the i01-i10 diagonal, so a hole at i00 or i11 removes one of them, and a hole on the
            // diagonal removes both. The winding makes normals point up when the scale is
            // positive.
            const uint32_t i00 = z * n + x, i10 = i00 + 1, i01 = i00 + n, i11 = i01 + 1;
            if (!isHole(x, z) && !isHole(x, z + 1) && !isHole(x + 1, z)) addTriangle(i00, i01, i10);
            if (!isHole(x + 1, z) && !isHole(x, z + 1) && !isHole(x + 1, z + 1)) addTriangle(i10, i01, i11);
        }
    if (indices.empty()) {
        Log<"Physics">(LogLevel::Error, "AddHeightField: Bullet shape creation failed: {}",
                       "every cell touches a hole");
        return kInvalidId;
    }
    BodySlot slot;
    slot.mesh = MakeMesh(std::move(verts), std::move(indices));
    slot.layer = layer;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot.mesh->shape.get(), btVector3(0, 0, 0));
    info.m_friction = 0.2f;
    info.m_restitution = 0.0f;
    info.m_linearDamping = 0.05f;
    info.m_angularDamping = 0.05f;
    slot.body = std::make_unique<btRigidBody>(info);
    return m_impl->InsertBody(std::move(slot), false);
}

// Adds to the slot's pending force instead of calling Bullet at once, and lists the body's index
// in forcedBodies. Bodies that are not dynamic are ignored.
void PhysicsWorld::AddForce(uint32_t id, const glm::vec3& force) {
    if (!m_initialized) return;
    BodySlot* slot = m_impl->Slot(id);
    if (!slot || slot->motionType != 2) return;
    const uint32_t index = id & kBodyIndexMask;
    if (slot->pendingForce.isZero()) {
        // A zero sum does not prove the body is unlisted: a force and its opposite cancel while
        // the index stays in the list. The search keeps it from being added twice.
        if (std::find(m_impl->forcedBodies.begin(), m_impl->forcedBodies.end(), index) == m_impl->forcedBodies.end())
            m_impl->forcedBodies.push_back(index);
    }
    slot->pendingForce += ToBt(force);
    slot->body->activate(true);
}

void PhysicsWorld::AddImpulse(uint32_t id, const glm::vec3& impulse) {
    if (!m_initialized) return;
    BodySlot* slot = m_impl->Slot(id);
    if (!slot || slot->motionType != 2) return;
    btRigidBody* body = slot->body.get();
    // Unlike AddForce this changes the velocity at once: an impulse of 10 on a mass of 2 adds 5.
    body->applyCentralImpulse(ToBt(impulse));
    const btVector3 v = body->getLinearVelocity();
    // Scales the whole vector, so a body over the limit keeps its direction.
    if (v.length2() > kMaxLinearVelocity * kMaxLinearVelocity)
        body->setLinearVelocity(v * (kMaxLinearVelocity / v.length()));
    body->activate(true);
}

void PhysicsWorld::SetBodyFriction(uint32_t id, float friction) {
    if (!m_initialized) return;
    if (BodySlot* slot = m_impl->Slot(id)) slot->body->setFriction(friction);
}

void PhysicsWorld::RemoveBody(uint32_t id) {
    // An unknown id leaves everything untouched.
    if (!m_initialized || !m_impl->Slot(id)) return;
    Impl& impl = *m_impl;
    // Bullet keeps raw pointers to the bodies a constraint or vehicle uses: detach those first.
    for (uint32_t v = 0; v < impl.vehicles.size(); ++v)
        if (impl.vehicles[v].used && impl.vehicles[v].chassisBodyId == id) impl.DestroyVehicleSlot(v);
    // The body may be at either end of several constraints, so the whole table is scanned.
    for (uint32_t c = 0; c < impl.constraints.size(); ++c) {
        const ConstraintSlot& slot = impl.constraints[c];
        if (slot.constraint && (slot.bodyA == id || slot.bodyB == id)) impl.DestroyConstraintSlot(c);
    }
    impl.EraseBody(id);
}

}  // namespace zorv::physics
