/*
 * Turns pieces marked as released into bodies of the physics world and remembers each body under
 * its piece id. Binding comes first; after that CreateBodies can be called whenever more pieces
 * have been released, as it skips those already served. Impulses reach only pieces that have a
 * body. The bodies must be removed while the bound world still exists, since removal goes through
 * the stored pointer.
 */
#include "physics/DestructionBodies.h"

#include <algorithm>
#include <unordered_set>

#include "physics/DestructibleGeometry.h"
#include "physics/DestructionDamage.h"
#include "physics/PhysicsWorld.h"
#include "world/Components.h"

namespace zorv::physics {

void DestructionBodies::Bind(PhysicsWorld& physicsWorld, DestructibleGeometry& destructible) {
    // Removes the old bodies through the old world, which must still be alive here.
    Reset();
    world = &physicsWorld;
    geometry = &destructible;
}

void DestructionBodies::Reset() {
    // Has to come before the pointers are cleared; without the world the ids would be forgotten
    // but the bodies not removed.
    RemoveAllBodies();
    world = nullptr;
    geometry = nullptr;
}

uint32_t DestructionBodies::BodyOfPiece(uint32_t pieceId) const {
    return pieceId < bodyOfPiece.size() ? bodyOfPiece[pieceId] : kInvalidId;
}

uint32_t DestructionBodies::BodyCount() const {
    return static_cast<uint32_t>(std::count_if(bodyOfPiece.begin(), bodyOfPiece.end(),
                                               [](uint32_t id) { return id != kInvalidId; }));
}

uint32_t DestructionBodies::CreateBodies() {
    if (!IsBound()) return 0;
    const DestructibleGeometry& g = *geometry;
    uint32_t made = 0;
    // Sorted order makes the creation order independent of how the pieces happen to be stored.
    for (const DestructiblePiece& p : g.GetSortedPieces()) {
        if (!p.released) continue;
        if (bodyOfPiece.size() <= p.id) bodyOfPiece.resize(static_cast<size_t>(p.id) + 1, kInvalidId);
        if (bodyOfPiece[p.id] != kInvalidId) continue;
        // A piece with neither triangles nor children passes this test and gets a sphere.
        if (p.triangles.empty() && !p.children.empty()) continue;  // a cluster has no body of its own

        std::vector<glm::vec3> points;
        std::unordered_set<uint32_t> seen;
        for (const uint32_t t : p.triangles) {
            const size_t base = static_cast<size_t>(t) * 3;
            if (base + 2 >= g.indices.size()) continue;
            for (size_t k = 0; k < 3; ++k) {
                const uint32_t v = g.indices[base + k];
                // Vertices shared between triangles count once, so two triangles forming a quad
                // give 4 points, not 6. Points are stored relative to the piece centre, where the
                // body is placed.
                if (v < g.vertices.size() && seen.insert(v).second) points.push_back(g.vertices[v] - p.center);
            }
        }
        const float r = std::max(0.01f, p.radius);
        RigidBodyComponent rb;
        rb.motionType = motion_type::Dynamic;
        rb.layer = 8;  // past the matrix: collides with everything
        rb.friction[0] = rb.friction[1] = 0.5f;
        rb.restitution = 0.3f;
        rb.mass = 0.0f;
        rb.linearDamping = rb.angularDamping = 0.05f;
        rb.gravityFactor = 1.0f;
        // Copied before the box is set up, so it can serve both as the shape for tiny pieces and
        // as the fallback further down.
        RigidBodyComponent sphere = rb;
        sphere.shape.type = shape_type::Sphere;
        sphere.shape.radius = r;
        // Fewer than four distinct points can't enclose a volume.
        if (points.size() < 4) {
            rb = sphere;
        } else {
            glm::vec3 lo = points[0], hi = points[0];
            for (const glm::vec3& q : points) {
                lo = glm::min(lo, q);
                hi = glm::max(hi, q);
            }
            rb.shape.type = shape_type::Box;
            // The lower limit gives flat pieces some thickness: extents of 2, 0 and 1 become half
            // sizes of 1, 0.06 and 0.5.
            rb.shape.half = glm::max(glm::vec3(0.06f), (hi - lo) * 0.5f);
        }
        const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
        uint32_t id = world->AddBody(rb, p.center, identity);
        // If the world returns no body for the box, the sphere is tried once. If that fails too,
        // the piece keeps no entry, and the next call tries again.
        if (id == kInvalidId && rb.shape.type == shape_type::Box) id = world->AddBody(sphere, p.center, identity);
        if (id != kInvalidId) {
            bodyOfPiece[p.id] = id;
            ++made;
        }
    }
    return made;
}

uint32_t DestructionBodies::ApplyImpulses(const std::vector<PieceImpulse>& impulses) {
    if (!IsBound()) return 0;
    uint32_t applied = 0;
    for (const PieceImpulse& i : impulses) {
        // Pieces without a body are passed over and not counted. Several impulses for one piece
        // are all applied.
        if (i.pieceId >= bodyOfPiece.size() || bodyOfPiece[i.pieceId] == kInvalidId) continue;
        world->AddImpulse(bodyOfPiece[i.pieceId], i.impulse);
        ++applied;
    }
    return applied;
}

void DestructionBodies::RemoveAllBodies() {
    // Without a world there is nothing to remove, and only the table is cleared.
    if (world)
        for (const uint32_t id : bodyOfPiece)
            if (id != kInvalidId) world->RemoveBody(id);
    bodyOfPiece.clear();
}

}  // namespace zorv::physics
