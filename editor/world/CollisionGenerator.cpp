/*
 * Walks the selected entities and rewrites the shape in each one's rigid body from its mesh.
 * Bounds come from the vertices of the entity's model or, without a model path, from the
 * renderer's bounds for its mesh id; half extents and centre follow from those bounds and the
 * entity's scale. A living entity that fails a check is named in the report and skipped before
 * anything on it changes, and the loop goes on with the next. Undo recording surrounds the loop,
 * and the report and status message close it.
 */
#include "editor/world/CollisionGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <glm/glm.hpp>

#include "editor/project/BuildProgress.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/commands/SceneEditScope.h"
#include "editor/shell/scene/SceneEditing.h"
#include "rhi/assets/MeshAssetImport.h"
#include "rhi/assets/MeshData.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

std::string DisplayName(const core::World& world, EntityID e) {
    if (world.HasComponent<NameComponent>(e)) {
        const NameComponent& name = world.GetComponent<NameComponent>(e);
        // strnlen stops at the array's end, so a name that fills the buffer without a terminator
        // is still read within bounds.
        return std::string(name.name, strnlen(name.name, sizeof(name.name)));
    }
    return "Entity " + std::to_string(e.index);
}

std::string Format(const char* format, const std::string& name, float a, float b = 0.0f, float c = 0.0f) {
    char text[256];
    std::snprintf(text, sizeof(text), format, name.c_str(), static_cast<double>(a), static_cast<double>(b), static_cast<double>(c));
    return text;
}

}  // namespace

const char* ColliderKindName(ColliderKind kind) {
    switch (kind) {
        case ColliderKind::Box: return "Box";
        case ColliderKind::Sphere: return "Sphere";
        case ColliderKind::ConvexHull: return "Convex Hull";
        case ColliderKind::Exact: return "Exact";
    }
    return "Box";
}

int32_t GenerateColliders(EditorContext& editor, BuildProgress& progress, core::World& world, int32_t kindValue) {
    // Clamped before the cast so that the switches meet a named kind: -1 becomes Box and 9 becomes
    // Exact.
    const ColliderKind kind = static_cast<ColliderKind>(std::clamp(kindValue, 0, 3));
    const std::string kindName = ColliderKindName(kind);
    progress.Begin("Collision Generator: " + kindName);
    int32_t count = 0;
    {
        SceneEditScope scope(world, editor.Edits(), "Generate Collision (" + kindName + ")");
        for (const EntityID e : editor.Editing().selection.Selected()) {
            if (!world.IsAlive(e)) continue;
            const std::string name = DisplayName(world, e);
            glm::vec3 lo(0.0f), hi(0.0f);
            bool fromModel = false;
            const MeshAssetComponent* asset = world.HasComponent<MeshAssetComponent>(e) ? &world.GetComponent<MeshAssetComponent>(e) : nullptr;
            // A model path takes precedence over the mesh component. Once one is set, a failed
            // load skips the entity instead of falling back to the renderer's bounds.
            if (asset && asset->path[0] != '\0') {
                rhi::MeshData mesh;
                const std::string path(asset->path, strnlen(asset->path, sizeof(asset->path)));
                if (!rhi::MeshAsset::LoadMeshData(path, mesh, nullptr, nullptr, nullptr) || mesh.vertices.empty()) {
                    progress.AddDetail(name + ": its model did not load");
                    continue;
                }
                // Reversed extremes let the first vertex set both corners; a mesh without vertices
                // has already been turned away.
                lo = glm::vec3(std::numeric_limits<float>::max());
                hi = -lo;
                for (const rhi::Vertex& v : mesh.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
                fromModel = true;
            } else if (!world.HasComponent<MeshComponent>(e) || !editor.Engine().renderer ||
                       !editor.Engine().renderer->MeshLocalBounds(world.GetComponent<MeshComponent>(e).meshID, lo, hi)) {
                progress.AddDetail(name + ": no mesh");
                continue;
            }
            if ((kind == ColliderKind::ConvexHull || kind == ColliderKind::Exact) && !fromModel) {
                progress.AddDetail(name + ": a hull / exact collider needs a model (Mesh Asset)");
                continue;
            }
            const bool hasBody = world.HasComponent<RigidBodyComponent>(e);
            // An entity without a body passes this check, because the body added for it below is
            // Static.
            if (kind == ColliderKind::Exact && hasBody &&
                world.GetComponent<RigidBodyComponent>(e).motionType == motion_type::Dynamic) {
                progress.AddDetail(name + ": an exact collider cannot be Dynamic; use Convex Hull");
                continue;
            }
            // This must stay after the last check and before the first change: skipped entities
            // are not recorded, and the state kept is the one before a body was added.
            scope.RecordBefore(e);
            if (!hasBody) {
                RigidBodyComponent body;
                body.motionType = motion_type::Static;
                body.layer = physics_layer::Environment;
                world.AddComponent(e, body);
            }
            const glm::vec3 s = world.HasComponent<Transform>(e) ? glm::abs(world.GetComponent<Transform>(e).scale) : glm::vec3(1.0f);
            // Bounds (0,0,0) to (2,1,0) at scale (1,2,1) give half (1, 1, 0.01) and centre (1, 1,
            // 0). The 0.01 floor keeps a flat mesh from producing a box without thickness, and the
            // absolute scale keeps a mirrored entity's half extents positive.
            const glm::vec3 half = glm::max(glm::vec3(0.01f), s * (hi - lo) * 0.5f);
            const glm::vec3 centre = s * (hi + lo) * 0.5f;
            CollisionShape& shape = world.GetComponent<RigidBodyComponent>(e).shape;
            std::string text;
            switch (kind) {
                case ColliderKind::Box:
                    shape.type = shape_type::Box, shape.half = half, shape.radius = 0.5f, shape.offset = centre;
                    text = Format("%s: box %.2f x %.2f x %.2f m", name, 2 * half.x, 2 * half.y, 2 * half.z);
                    break;
                case ColliderKind::Sphere:
                    // The largest half extent becomes the radius. That suits a round mesh; a cube
                    // with half extents of 1 also gets radius 1, so its corners lie outside the
                    // sphere.
                    shape.type = shape_type::Sphere, shape.radius = std::max({half.x, half.y, half.z});
                    shape.half = glm::vec3(0.5f), shape.offset = centre;
                    text = Format("%s: sphere r %.2f m", name, shape.radius);
                    break;
                case ColliderKind::ConvexHull:
                case ColliderKind::Exact:
                    shape.type = kind == ColliderKind::Exact ? shape_type::Exact : shape_type::ConvexHull;
                    shape.radius = 0.5f, shape.half = glm::vec3(0.5f), shape.offset = glm::vec3(0.0f);
                    text = name + (kind == ColliderKind::Exact ? ": exact triangles from its model" : ": convex hull from its model");
                    break;
            }
            shape.capsuleRadius = 0.5f;
            shape.halfHeight = 1.0f;
            // The physics side builds the shape again.
            shape.convexShapeId = kNoHandle32;
            shape.exactShapeId = kNoHandle32;
            if (!world.HasComponent<PhysicsBodyTag>(e)) world.AddComponent(e, PhysicsBodyTag{});
            progress.AddLogLine(text);
            ++count;
        }
        (void)scope.Commit();
    }
    const std::string status = std::to_string(count) + " collider(s) generated";
    progress.SetProgress(1.0f);
    // A run that wrote no collider, such as one with an empty selection, finishes as unsuccessful.
    progress.Finish(count > 0, status);
    editor.Toasts().SetStatusMessage(status);
    return count;
}

}  // namespace zorv::editor
