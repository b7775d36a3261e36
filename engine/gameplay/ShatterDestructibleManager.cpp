/*
 * Builds a box surface, fractures it around seeded random points and gives each resulting leaf
 * piece an entity. ApplyDamage frees pieces and gives them bodies and a push; Tick then carries
 * the body poses over to the entities. The leaf list and the leaf-to-entity map inside each
 * geometry tie the three together. Objects are known by their position in one list, and Clear
 * empties that list as a whole.
 */
#include "gameplay/ShatterDestructibleManager.h"

#include <algorithm>
#include <random>

#include "physics/DestructionDamage.h"
#include "physics/PhysicsWorld.h"
#include "physics/VoronoiFracture.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::gameplay {

// Gives 12 * n * n triangles and 6 * (n + 1) * (n + 1) vertices: 108 and 96 for the n = 3 used
// below.
uint32_t BuildBoxSurfaceMesh(physics::DestructibleGeometry& g, const glm::vec3& c, float h, uint32_t n) {
    if (n == 0) n = 1;
    struct Face {
        glm::vec3 corner, a, b;
    };
    const float e = 2.0f * h;
    // Each face is one corner and two edges of full length 2h; opposite faces differ only in the
    // corner.
    const Face faces[6] = {
        {c + glm::vec3(-h, -h, -h), {0, e, 0}, {e, 0, 0}}, {c + glm::vec3(-h, -h, +h), {0, e, 0}, {e, 0, 0}},
        {c + glm::vec3(-h, -h, -h), {0, e, 0}, {0, 0, e}}, {c + glm::vec3(+h, -h, -h), {0, e, 0}, {0, 0, e}},
        {c + glm::vec3(-h, -h, -h), {0, 0, e}, {e, 0, 0}}, {c + glm::vec3(-h, +h, -h), {0, 0, e}, {e, 0, 0}},
    };
    uint32_t triangles = 0;
    const float fn = static_cast<float>(n);
    for (const Face& f : faces) {
        // Indices start after whatever the geometry already holds, so each face addresses its own
        // vertices.
        const uint32_t base = static_cast<uint32_t>(g.vertices.size());
        for (uint32_t i = 0; i <= n; ++i)
            for (uint32_t j = 0; j <= n; ++j)
                g.AddVertex(f.corner + f.a * (static_cast<float>(i) / fn) + f.b * (static_cast<float>(j) / fn));
        // Row by row, n + 1 vertices to a row: for n = 3, v(1, 2) is base + 6.
        auto v = [&](uint32_t i, uint32_t j) { return base + i * (n + 1) + j; };
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t k = 0; k < n; ++k) {
                g.AddTriangle(v(i, k), v(i, k + 1), v(i + 1, k + 1));
                g.AddTriangle(v(i, k), v(i + 1, k + 1), v(i + 1, k));
                triangles += 2;
            }
    }
    return triangles;
}

// The piece count is the number of fracture sites, not a promise about the number of pieces. The
// same seed, centre and size give the same sites.
uint32_t ShatterDestructibleManager::CreateDestructibleBox(const glm::vec3& center, float halfSize,
                                                           uint32_t pieceCount, int32_t seed, uint32_t meshId,
                                                           const glm::vec4& color) {
    if (!m_world || !m_physicsWorld) return kNoDestructible;
    const uint32_t sites = std::max<uint32_t>(pieceCount, 2);
    auto g = std::make_unique<physics::DestructibleGeometry>();
    g->center = center;
    const uint32_t triangles = BuildBoxSurfaceMesh(*g, center, halfSize, 3);

    // Before the fracture, one anchored piece owns the whole surface. The geometry is new, so its
    // triangles are numbered from 0 without gaps.
    physics::DestructiblePiece root;
    root.id = 0;
    root.center = center;
    root.anchored = true;
    root.triangles.resize(triangles);
    for (uint32_t t = 0; t < triangles; ++t) root.triangles[t] = t;
    g->AddPiece(std::move(root));

    std::mt19937 generator(static_cast<uint32_t>(seed));
    // The upper 24 bits divided by 2^24 give a float from 0 up to but not including 1, without
    // rounding. A raw 0x80000000 becomes 0.5, which the lines below map to the box centre. The
    // standard fixes the output of mt19937, unlike that of its distributions, so a seed does not
    // depend on the library.
    auto uniform = [&] { return static_cast<float>(generator() >> 8) * (1.0f / 16777216.0f); };
    std::vector<glm::vec3> points(sites);
    for (glm::vec3& p : points) {
        // The first number of each site goes to z, then y, then x.
        p.z = center.z + uniform() * 2.0f * halfSize - halfSize;
        p.y = center.y + uniform() * 2.0f * halfSize - halfSize;
        p.x = center.x + uniform() * 2.0f * halfSize - halfSize;
    }
    uint32_t counter = 0;
    // Leaves before any entity is created, so a failed fracture has nothing to undo in the world.
    if (physics::VoronoiFracture(*g, 0, points, 1, counter).newPieces.empty()) return kNoDestructible;
    physics::RecomputeBounds(*g);
    g->leafIds = g->GetLeafIds();
    // The geometry lives behind a unique_ptr, so the address passed here stays the same when
    // m_objects grows.
    g->bodies.Bind(*m_physicsWorld, *g);

    for (const uint32_t id : g->leafIds) {
        const physics::DestructiblePiece* piece = g->GetPiece(id);
        const EntityID e = m_world->CreateEntity();
        Transform t;
        t.position = piece->center;
        // The scale follows the piece's radius, with a floor of 0.05 that keeps tiny pieces from
        // shrinking to nothing.
        t.scale = glm::vec3(std::max(piece->radius, 0.05f));
        m_world->AddComponent(e, t);
        MeshComponent mesh;
        mesh.meshID = meshId;
        m_world->AddComponent(e, mesh);
        MaterialParamsComponent material;
        material.baseColor = color;
        m_world->AddComponent(e, material);
        g->leafEntities[id] = e;
    }
    m_objects.push_back(std::move(g));
    // Indices stay valid until Clear, because objects are not removed one by one; after it they
    // start at 0 again.
    return static_cast<uint32_t>(m_objects.size() - 1);
}

// Returns 0 for an unknown index as well as for damage that freed nothing.
uint32_t ShatterDestructibleManager::ApplyDamage(uint32_t index, const glm::vec3& point, float radius,
                                                 float strength) {
    if (index >= m_objects.size()) return 0;
    physics::DestructibleGeometry& g = *m_objects[index];
    const auto released = physics::ApplyDamage(g, physics::DamageSphere{point, strength, radius});
    // Pieces freed for lack of support are not in the returned count. This runs before
    // CreateBodies so that they get their bodies in the same call.
    physics::ReleaseUnsupported(g);
    g.bodies.CreateBodies();
    // The push is half as strong as the damage and reaches twice as far: strength 10 and radius 1
    // give 5 over a radius of 2. It comes after CreateBodies, because the impulses act on those
    // bodies.
    physics::DestructionField field;
    field.kind = static_cast<uint8_t>(physics::FieldKind::Radial);
    field.origin = point;
    field.direction = {0.0f, 1.0f, 0.0f};
    field.strength = strength * 0.5f;
    field.radius = radius * 2.0f;
    field.seed = 0xdeadbeefu;
    g.bodies.ApplyImpulses(physics::ComputeFieldImpulses(g, field));
    return static_cast<uint32_t>(released.size());
}

void ShatterDestructibleManager::Tick() {
    if (!m_world || !m_physicsWorld) return;
    for (const auto& object : m_objects) {
        const physics::DestructibleGeometry& g = *object;
        for (const uint32_t id : g.leafIds) {
            const physics::DestructiblePiece* piece = g.GetPiece(id);
            // A piece still in place has no pose to follow, so its entity keeps the transform it
            // was created with.
            if (!piece || !piece->released) continue;
            const uint32_t body = g.bodies.BodyOfPiece(id);
            if (body == physics::kNoPiece) continue;
            const auto it = g.leafEntities.find(id);
            // A piece a game destroyed, or stripped of its Transform, has nothing to follow the body.
            if (it == g.leafEntities.end() || !m_world->IsAlive(it->second) ||
                !m_world->HasComponent<Transform>(it->second))
                continue;
            Transform& t = m_world->GetComponent<Transform>(it->second);
            // Overwrites position and rotation; the scale set at creation remains.
            m_physicsWorld->GetBodyTransform(body, t.position, t.rotation);
        }
    }
}

// Bodies are removed while the geometry that tracks them still exists, and even without a world.
// Entities are checked first, since the game may already have destroyed some.
void ShatterDestructibleManager::Clear() {
    for (const auto& object : m_objects) {
        object->bodies.RemoveAllBodies();
        if (!m_world) continue;
        for (const auto& [id, entity] : object->leafEntities)
            if (m_world->IsAlive(entity)) m_world->DestroyEntity(entity);
    }
    m_objects.clear();
}

// Counts all leaves released so far, including unsupported ones, so it can exceed the sum of what
// ApplyDamage returned.
uint32_t ShatterDestructibleManager::CountReleasedPieces(uint32_t index) const {
    if (index >= m_objects.size()) return 0;
    const physics::DestructibleGeometry& g = *m_objects[index];
    uint32_t count = 0;
    for (const uint32_t id : g.leafIds)
        if (const physics::DestructiblePiece* p = g.GetPiece(id); p && p->released) ++count;
    return count;
}

void shatter_destruction_system::Register(core::World& world, ShatterDestructibleManager& manager) {
    // The step length is ignored because Tick copies poses and integrates nothing.
    world.AddSystem(core::SystemDescriptor{"ShatterDestructionTick", 2, 85,
                                           [&manager](core::World&, double) { manager.Tick(); }});
}

}  // namespace zorv::gameplay
