#include "ai/NavigationGeometry.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::ai {

namespace {

bool Fits(const NavigationGeometry& g, size_t triangles) {
    return g.indices.size() / 3 + triangles <= kNavigationTriangleLimit;
}

}  // namespace

bool NavigationGeometry::AddBox(const glm::vec3& half, const glm::vec3& centre, const glm::mat4& toWorld) {
    if (!Fits(*this, 12)) {
        truncated = true;
        return false;
    }
    const uint32_t base = static_cast<uint32_t>(points.size());
    // Corner i: bit 0 is +x, bit 1 is +y, bit 2 is +z.
    for (uint32_t i = 0; i < 8; ++i) {
        const glm::vec3 local = centre + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                   (i & 4) ? half.z : -half.z);
        points.push_back(glm::vec3(toWorld * glm::vec4(local, 1.0f)));
    }
    // Top and bottom wound to face up and down; the sides only block, so their winding does not matter.
    static constexpr uint32_t kFaces[36] = {2, 6, 7, 2, 7, 3,  0, 5, 4, 0, 1, 5,  0, 2, 3, 0, 3, 1,
                                            4, 5, 7, 4, 7, 6,  0, 4, 6, 0, 6, 2,  1, 3, 7, 1, 7, 5};
    for (uint32_t index : kFaces) indices.push_back(base + index);
    ++meshCount;
    return true;
}

bool NavigationGeometry::AddHeightGrid(const float* heights, uint32_t cols, uint32_t rows, float spacing) {
    if (!heights || cols < 2 || rows < 2) return true;
    const uint64_t samples = static_cast<uint64_t>(cols) * rows;
    const uint32_t stride =
        samples <= kNavigationHeightSamples
            ? 1u
            : static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(samples) / kNavigationHeightSamples)));
    const uint32_t readCols = (cols - 1) / stride + 1, readRows = (rows - 1) / stride + 1;
    if (readCols < 2 || readRows < 2) return true;
    const size_t triangles = static_cast<size_t>(readCols - 1) * (readRows - 1) * 2;
    if (!Fits(*this, triangles)) {
        truncated = true;
        return false;
    }
    const uint32_t base = static_cast<uint32_t>(points.size());
    const float step = spacing * static_cast<float>(stride);
    for (uint32_t row = 0; row < readRows; ++row)
        for (uint32_t col = 0; col < readCols; ++col)
            points.emplace_back(static_cast<float>(col) * step,
                                heights[static_cast<size_t>(row) * stride * cols + static_cast<size_t>(col) * stride],
                                static_cast<float>(row) * step);
    for (uint32_t row = 0; row + 1 < readRows; ++row)
        for (uint32_t col = 0; col + 1 < readCols; ++col) {
            const uint32_t a = base + row * readCols + col, b = a + 1, c = a + readCols, d = c + 1;
            // Counter-clockwise seen from above, so the faces point up.
            indices.insert(indices.end(), {a, c, d, a, d, b});
        }
    ++meshCount;
    return true;
}

uint32_t AddStaticBoxColliders(core::World& world, NavigationGeometry& geometry) {
    uint32_t added = 0;
    world.Each<Transform, RigidBodyComponent>([&](EntityID, Transform& t, RigidBodyComponent& body) {
        if (body.motionType != motion_type::Static || body.isTrigger || body.shape.type != shape_type::Box) return;
        // A scene may hold a zero quaternion: that body stands unrotated.
        const float length = glm::length(t.rotation);
        const glm::quat rotation = length > 1e-6f ? t.rotation / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        const glm::mat4 toWorld = glm::translate(glm::mat4(1.0f), t.position) * glm::mat4_cast(rotation);
        if (geometry.AddBox(body.shape.half, body.shape.offset, toWorld)) ++added;
    });
    return added;
}

}  // namespace zorv::ai
