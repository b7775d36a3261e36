#pragma once
// Voronoi-destructible boxes: a box surface mesh cut into pieces shown as
// entities; damage releases pieces, which get physics bodies and an outward
// push, and from then on follow their bodies every fixed step
// ("ShatterDestructionTick"). Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "physics/DestructibleGeometry.h"

namespace zorv::core {
class World;
}
namespace zorv::physics {
class PhysicsWorld;
}

namespace zorv::gameplay {

inline constexpr uint32_t kNoDestructible = 0xFFFFFFFFu;

// The six faces of a box of half size h round c, each an n x n grid of cells of two
// triangles with vertices of its own (n = 0 counts as 1); returns the triangle count.
uint32_t BuildBoxSurfaceMesh(physics::DestructibleGeometry& geometry, const glm::vec3& center, float half,
                             uint32_t subdivisions);

class ShatterDestructibleManager {
public:
    ShatterDestructibleManager(core::World* world, physics::PhysicsWorld* physicsWorld)
        : m_world(world), m_physicsWorld(physicsWorld) {}
    ShatterDestructibleManager(const ShatterDestructibleManager&) = delete;
    ShatterDestructibleManager& operator=(const ShatterDestructibleManager&) = delete;

    // The object's index, or kNoDestructible without a world or physics world, or when the
    // fracture made no piece. At least 2 sites are used.
    uint32_t CreateDestructibleBox(const glm::vec3& center, float halfSize, uint32_t pieceCount, int32_t seed,
                                   uint32_t meshId, const glm::vec4& color);
    // Damages, releases, gives bodies and pushes; returns the pieces the damage itself released.
    uint32_t ApplyDamage(uint32_t index, const glm::vec3& point, float radius, float strength);
    // Copies released pieces' body poses into their entities.
    void Tick();
    // Removes every object's bodies and live piece entities, then the objects.
    void Clear();
    uint32_t CountReleasedPieces(uint32_t index) const;

    uint32_t Count() const { return static_cast<uint32_t>(m_objects.size()); }
    const physics::DestructibleGeometry* Get(uint32_t index) const {
        return index < m_objects.size() ? m_objects[index].get() : nullptr;
    }

private:
    core::World* m_world;
    physics::PhysicsWorld* m_physicsWorld;
    std::vector<std::unique_ptr<physics::DestructibleGeometry>> m_objects;
};

namespace shatter_destruction_system {
// "ShatterDestructionTick", phase 2, priority 85; the manager must outlive the world's system runs.
void Register(core::World& world, ShatterDestructibleManager& manager);
}  // namespace shatter_destruction_system

}  // namespace zorv::gameplay
