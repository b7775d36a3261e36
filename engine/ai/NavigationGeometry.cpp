/*
 * Turns static colliders and landscape heights into one world-space triangle list. Each Add method
 * first checks that its triangles fit under the limit, then notes the current point count as its
 * base and appends points and indices counted from that base. A shape that does not fit is left
 * out whole and sets the truncated flag. AddStaticColliders walks the world's bodies and sends
 * each one to the box, capsule or mesh method, loading a model or building a shape once per call
 * however many bodies share it.
 */
#include "ai/NavigationGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "asset/VirtualFileSystem.h"
#include "rhi/assets/BuiltinShapeMesh.h"
#include "rhi/assets/MeshAssetImport.h"
#include "rhi/assets/MeshData.h"
#include "world/Components.h"
#include "world/HierarchyComponents.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::ai {

namespace {

// Asked before anything is appended, so a refused shape leaves no half-written points behind. A
// smaller shape may still fit after a larger one was refused.
bool Fits(const NavigationGeometry& g, size_t triangles) {
    return g.indices.size() / 3 + triangles <= kNavigationTriangleLimit;
}

// A round collider's facets: around its axis, and from a pole to the equator.
constexpr uint32_t kNavigationRoundSegments = 16;
// A sphere thus has 7 rings of 16 points, 224 triangles; a capsule with a cylinder has 8 rings,
// 256 triangles.
constexpr uint32_t kNavigationRoundBands = 4;

// The point of the segment a-b nearest `p`.
glm::vec3 NavigationNearestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const glm::vec3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    // A sphere's axis has no length; returning its one point avoids dividing by zero.
    if (length2 <= 0.0f) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f);
}

}  // namespace

// The eight corners are shared by all six faces: 8 points and 12 triangles a box.
bool NavigationGeometry::AddBox(const glm::vec3& half, const glm::vec3& centre, const glm::mat4& toWorld) {
    if (!Fits(*this, 12)) {
        truncated = true;
        return false;
    }
    const uint32_t base = static_cast<uint32_t>(points.size());
    // Corner i: bit 0 is +x, bit 1 is +y, bit 2 is +z.
    for (uint32_t i = 0; i < 8; ++i) {
        // For example i = 6, binary 110, is the corner at -x, +y, +z.
        const glm::vec3 local = centre + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                   (i & 4) ? half.z : -half.z);
        points.push_back(glm::vec3(toWorld * glm::vec4(local, 1.0f)));
    }
    // Top and bottom wound to face up and down; the sides only block, so their winding does not matter.
    static constexpr uint32_t kFaces[36] = {2, 6, 7, 2, 7, 3,  0, 5, 4, 0, 1, 5,  0, 2, 3, 0, 3, 1,
                                            4, 5, 7, 4, 7, 6,  0, 4, 6, 0, 6, 2,  1, 3, 7, 1, 7, 5};
    // The table counts from 0, so base shifts it to this box's own corners in the shared list.
    for (uint32_t index : kFaces) indices.push_back(base + index);
    ++meshCount;
    return true;
}

bool NavigationGeometry::AddCapsule(float radius, float halfHeight, const glm::vec3& centre, const glm::mat4& toWorld) {
    // Written as a negation so that NaN is refused too. This refusal leaves truncated alone,
    // because the limit had no part in it.
    if (!(radius > 0.0f) || !std::isfinite(radius)) return false;
    // A negative, infinite or NaN half height becomes 0, which makes the shape a sphere.
    const float h = std::isfinite(halfHeight) ? std::max(halfHeight, 0.0f) : 0.0f;
    // Rings from the top down, each half sphere's own; the equator is one ring for a sphere, two around a cylinder.
    std::vector<glm::vec2> rings;  // (height, ring radius)
    constexpr float kQuarterTurn = 1.57079632679f;
    for (uint32_t i = 1; i <= kNavigationRoundBands; ++i) {
        // The angle grows from the pole, skipping 0 because the pole is a single point added
        // later. With radius 1 and h = 0, i = 1 gives height 0.924 and ring radius 0.383, and i =
        // 4 gives the equator.
        const float a = kQuarterTurn * static_cast<float>(i) / kNavigationRoundBands;
        rings.emplace_back(h + radius * std::cos(a), radius * std::sin(a));
    }
    // A cylinder needs a second full-width ring at -h, so i starts at 0. A sphere already has its
    // equator from the loop above, and repeating it would add a band of flat triangles.
    for (uint32_t i = h > 0.0f ? 0 : 1; i < kNavigationRoundBands; ++i) {
        const float a = kQuarterTurn * static_cast<float>(i) / kNavigationRoundBands;
        rings.emplace_back(-h - radius * std::sin(a), radius * std::cos(a));
    }
    const uint32_t ringCount = static_cast<uint32_t>(rings.size()), segments = kNavigationRoundSegments;
    // Two fans of one triangle per segment plus ringCount - 1 bands of two per segment come to 2 *
    // segments * ringCount.
    if (!Fits(*this, static_cast<size_t>(2) * segments * ringCount)) {
        truncated = true;
        return false;
    }
    const auto place = [&](const glm::vec3& local) { return glm::vec3(toWorld * glm::vec4(centre + local, 1.0f)); };
    const uint32_t base = static_cast<uint32_t>(points.size());
    // The order of the points is what the index arithmetic below relies on: top pole at base, then
    // the rings from the top down, then the bottom pole.
    points.push_back(place({0.0f, h + radius, 0.0f}));
    for (const glm::vec2& ring : rings)
        for (uint32_t s = 0; s < segments; ++s) {
            // Four quarter turns make the full circle, so neighbouring points lie 22.5 degrees
            // apart.
            const float a = 4.0f * kQuarterTurn * static_cast<float>(s) / segments;
            points.push_back(place({ring.y * std::cos(a), ring.x, ring.y * std::sin(a)}));
        }
    const uint32_t bottom = static_cast<uint32_t>(points.size());
    points.push_back(place({0.0f, -h - radius, 0.0f}));
    // Each face is wound to point away from the axis, the way a floor's top points up.
    const glm::vec3 axisTop = place({0.0f, h, 0.0f}), axisBottom = place({0.0f, -h, 0.0f});
    const auto face = [&](uint32_t a, uint32_t b, uint32_t c) {
        // These references point into the vector, so no point may be added while faces are being
        // made.
        const glm::vec3 &pa = points[a], &pb = points[b], &pc = points[c];
        const glm::vec3 middle = (pa + pb + pc) / 3.0f;
        // The test uses the transformed points, so the faces still end up outwards under a
        // mirroring matrix. The reference is the nearest point of the axis: the centre for a
        // sphere, a point at the same height along a cylinder.
        if (glm::dot(glm::cross(pb - pa, pc - pa), middle - NavigationNearestOnSegment(axisTop, axisBottom, middle)) < 0.0f)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    };
    // The modulo joins the last segment to the first: s = 16 is point 0 of the ring again.
    const auto at = [&](uint32_t ring, uint32_t s) { return base + 1 + ring * segments + s % segments; };
    for (uint32_t s = 0; s < segments; ++s) {
        face(base, at(0, s), at(0, s + 1));
        for (uint32_t ring = 0; ring + 1 < ringCount; ++ring) {
            face(at(ring, s), at(ring + 1, s), at(ring + 1, s + 1));
            face(at(ring, s), at(ring + 1, s + 1), at(ring, s + 1));
        }
        face(bottom, at(ringCount - 1, s + 1), at(ringCount - 1, s));
    }
    ++meshCount;
    return true;
}

bool NavigationGeometry::AddMesh(const rhi::MeshData& mesh, const glm::mat4& toWorld) {
    const size_t vertexCount = mesh.vertices.size();
    // Judged by the full index count, including triangles that the loop below may drop.
    if (!Fits(*this, mesh.indices.size() / 3)) {
        truncated = true;
        return false;
    }
    const uint32_t base = static_cast<uint32_t>(points.size());
    // Unused vertices are copied as well, so that base plus a model index always names the right
    // point.
    for (const rhi::Vertex& v : mesh.vertices) points.push_back(glm::vec3(toWorld * glm::vec4(v.position, 1.0f)));
    // The inverse transpose keeps normals at right angles to their surface when the scale differs
    // between axes.
    const glm::mat3 normals = glm::inverseTranspose(glm::mat3(toWorld));
    // One or two indices left over at the end do not form a triangle and are ignored.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        const glm::vec3 face = glm::cross(points[base + b] - points[base + a], points[base + c] - points[base + a]);
        const glm::vec3 vertexNormals =
            normals * (mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal);
        // A mirroring matrix reverses the winding but not the side the normals point to, so
        // mirrored models are turned back here. Normals that sum to zero leave the order as it is.
        if (glm::dot(face, vertexNormals) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
    ++meshCount;
    return true;
}

bool NavigationGeometry::AddHeightGrid(const float* heights, uint32_t cols, uint32_t rows, float spacing) {
    // Having nothing to add is not a failure, so it returns true; false is kept for the triangle
    // limit.
    if (!heights || cols < 2 || rows < 2) return true;
    const uint64_t samples = static_cast<uint64_t>(cols) * rows;
    // The stride applies to both axes, hence the square root. A 4096 x 4096 grid holds 16 times
    // the allowed samples, so the stride is 4 and 1024 x 1024 samples are read.
    const uint32_t stride =
        samples <= kNavigationHeightSamples
            ? 1u
            : static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(samples) / kNavigationHeightSamples)));
    const uint32_t readCols = (cols - 1) / stride + 1, readRows = (rows - 1) / stride + 1;
    // A stride longer than one side leaves a single line of samples, which spans no faces.
    if (readCols < 2 || readRows < 2) return true;
    const size_t triangles = static_cast<size_t>(readCols - 1) * (readRows - 1) * 2;
    if (!Fits(*this, triangles)) {
        truncated = true;
        return false;
    }
    const uint32_t base = static_cast<uint32_t>(points.size());
    // Samples lie farther apart by the stride, which keeps the terrain at its true size.
    const float step = spacing * static_cast<float>(stride);
    for (uint32_t row = 0; row < readRows; ++row)
        for (uint32_t col = 0; col < readCols; ++col)
            points.emplace_back(static_cast<float>(col) * step,
                                heights[static_cast<size_t>(row) * stride * cols + static_cast<size_t>(col) * stride],
                                static_cast<float>(row) * step);
    for (uint32_t row = 0; row + 1 < readRows; ++row)
        for (uint32_t col = 0; col + 1 < readCols; ++col) {
            // The corners of one grid square: b is next to a along x, c next to a along z, and d
            // lies opposite a.
            const uint32_t a = base + row * readCols + col, b = a + 1, c = a + readCols, d = c + 1;
            // Counter-clockwise seen from above, so the faces point up.
            indices.insert(indices.end(), {a, c, d, a, d, b});
        }
    ++meshCount;
    return true;
}

uint32_t AddStaticColliders(core::World& world, NavigationGeometry& geometry) {
    uint32_t added = 0;
    // A child's model lies where its hierarchy puts it, not where its own Transform alone would.
    const auto modelMatrix = [&world](EntityID e, const Transform& t) {
        // Used for model-shaped bodies alone; boxes, spheres and capsules take just position and
        // rotation.
        return world.HasComponent<WorldMatrixComponent>(e) ? world.GetComponent<WorldMatrixComponent>(e).matrix : t.ToMatrix();
    };
    // Null for a model that did not load: its loader has said why, once.
    std::unordered_map<std::string, std::unique_ptr<rhi::MeshData>> models;
    // Built once per call and shape id; an empty mesh for an id without one.
    std::unordered_map<uint32_t, std::optional<rhi::MeshData>> builtins;
    world.Each<Transform, RigidBodyComponent>([&](EntityID e, Transform& t, RigidBodyComponent& body) {
        if (body.motionType != motion_type::Static || body.isTrigger) return;
        const CollisionShape& shape = body.shape;
        if (shape.type == shape_type::Box || shape.type == shape_type::Sphere || shape.type == shape_type::Capsule) {
            // A scene may hold a zero quaternion: that body stands unrotated.
            const float length = glm::length(t.rotation);
            // Normalising matters because a quaternion of another length would scale the matrix
            // made from it.
            const glm::quat rotation = length > 1e-6f ? t.rotation / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            const glm::mat4 toWorld = glm::translate(glm::mat4(1.0f), t.position) * glm::mat4_cast(rotation);
            const bool placed = shape.type == shape_type::Box      ? geometry.AddBox(shape.half, shape.offset, toWorld)
                                : shape.type == shape_type::Sphere ? geometry.AddCapsule(shape.radius, 0.0f, shape.offset, toWorld)
                                                                   : geometry.AddCapsule(shape.capsuleRadius, shape.halfHeight,
                                                                                         shape.offset, toWorld);
            if (placed) ++added;
            return;
        }
        if (shape.type != shape_type::ConvexHull && shape.type != shape_type::Exact) return;
        std::string path;
        if (world.HasComponent<MeshAssetComponent>(e)) {
            const char* text = world.GetComponent<MeshAssetComponent>(e).path;
            // Bounded by the array's size, so a path that fills it without a terminator is not
            // read past its end.
            path.assign(text, strnlen(text, sizeof(MeshAssetComponent::path)));
        }
        if (path.empty()) {
            // No model: the built-in shape the entity is drawn with, when it has triangles.
            if (!world.HasComponent<MeshComponent>(e)) return;
            const uint32_t shape = world.GetComponent<MeshComponent>(e).meshID;
            auto& built = builtins[shape];
            // The optional tells "not built yet" from "built and empty", so a shape without
            // triangles is tried just once.
            if (!built.has_value()) {
                rhi::MeshData mesh;  // stays empty for a shape without triangles
                (void)rhi::BuildBuiltinShapeMesh(shape, mesh);
                built = std::move(mesh);
            }
            // AddMesh would accept an empty mesh and count it, so that case is stopped here.
            if (!built->indices.empty() && geometry.AddMesh(*built, modelMatrix(e, t))) ++added;
            return;
        }
        // The null entry goes in before loading. A refused or failed path keeps it, and later
        // bodies naming the same path skip the load.
        auto [it, fresh] = models.try_emplace(path);
        // A path leaving the project is refused here without a word: the
        // body's collider shape reports it.
        if (fresh && asset::VirtualFileSystem::Get().IsScenePathAllowed(path, nullptr)) {
            auto mesh = std::make_unique<rhi::MeshData>();
            if (rhi::MeshAsset::LoadMeshData(path, *mesh, nullptr, nullptr, nullptr)) it->second = std::move(mesh);
        }
        // Twenty bodies sharing a model read it once but add its triangles twenty times, each with
        // its own matrix.
        if (it->second && geometry.AddMesh(*it->second, modelMatrix(e, t))) ++added;
    });
    return added;
}

}  // namespace zorv::ai
