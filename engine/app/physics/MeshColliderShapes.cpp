/*
 * Turns an entity's model into collision geometry and writes the resulting shape id into its rigid
 * body. A request first looks in a cache keyed by path, shape kind and scale; on a miss the
 * vertices of the model's meshes are merged into one scaled point list and registered with the
 * physics world. Only successful registrations are cached, so a failed one is tried again on the
 * next call.
 */
#include "app/physics/MeshColliderShapes.h"

#include <vector>

#include <glm/vec3.hpp>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "physics/PhysicsWorld.h"
#include "rhi/assets/ModelLoadReads.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::app {

using core::LogLevel;

namespace {
constexpr uint32_t kNoShape = 0xFFFFFFFFu;
}

bool MeshColliderShapes::Build(core::World& world, EntityID entity, RigidBodyComponent& body) {
    const uint8_t kind = body.shape.type;
    if ((kind != shape_type::ConvexHull && kind != shape_type::Exact) || !world.HasComponent<MeshAssetComponent>(entity))
        return false;
    const std::string path = std::string(core::TextOf(world.GetComponent<MeshAssetComponent>(entity).path));
    if (path.empty()) return false;
    const glm::vec3 scale = world.HasComponent<Transform>(entity) ? world.GetComponent<Transform>(entity).scale
                                                                   : glm::vec3(1.0f);
    // The scale is part of the key because it is baked into the points: one model at scales (1, 1,
    // 1) and (1, 1, 2) needs two shapes. The floats are compared exactly.
    const Key key{path, kind, scale.x, scale.y, scale.z};
    uint32_t id = kNoShape;
    if (auto it = m_shapes.find(key); it != m_shapes.end()) {
        id = it->second;
    } else {
        if (!asset::VirtualFileSystem::Get().AllowsScenePath("mesh", path)) return false;
        // The read the mesh of this load made, when it made one.
        const std::shared_ptr<const rhi::ModelData> read = rhi::ReadModelOfLoad(path);
        const rhi::ModelData& model = *read;
        std::vector<glm::vec3> points;
        std::vector<uint32_t> indices;
        for (const rhi::ModelMesh& mesh : model.meshes) {
            // Each mesh numbers its vertices from zero, so its indices are shifted by the points
            // already merged: after a first mesh of 4 vertices, index 0 of the second becomes 4.
            const auto base = static_cast<uint32_t>(points.size());
            for (const rhi::Vertex& v : mesh.mesh.vertices) points.push_back(v.position * scale);
            for (uint32_t index : mesh.mesh.indices) indices.push_back(base + index);
        }
        if (!model.loaded || points.empty()) {
            core::Log<"Physics">(LogLevel::Warning, "Collider of entity {}: model '{}' has no geometry", entity.index,
                                 core::LoggedName(path));
            return false;
        }
        // A hull is made from the points alone; the triangle mesh also needs the indices.
        id = kind == shape_type::ConvexHull
                 ? m_physicsWorld.RegisterConvexHull(points.data(), static_cast<uint32_t>(points.size()))
                 : m_physicsWorld.RegisterTriangleMesh(points.data(), static_cast<uint32_t>(points.size()),
                                                       indices.data(), static_cast<uint32_t>(indices.size()));
        if (id == kNoShape) {
            core::Log<"Physics">(LogLevel::Warning,
                                 "Collider of entity {}: the physics world refused the shape of '{}'", entity.index,
                                 core::LoggedName(path));
            return false;
        }
        m_shapes.emplace(key, id);
    }
    if (kind == shape_type::ConvexHull) {
        body.shape.convexShapeId = id;
    } else {
        body.shape.exactShapeId = id;
    }
    return true;
}

}  // namespace zorv::app
