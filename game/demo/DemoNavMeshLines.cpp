#include "game/demo/DemoNavMeshLines.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include <glm/geometric.hpp>

#include "ai/NavMesh.h"

namespace zorv::game {

namespace {
constexpr glm::vec4 kWireColour{0.2f, 0.9f, 1.0f, 1.0f};
constexpr float kLift = 0.03f;
// A grid cell's neighbour links run -x, +x, -z, +z; its edges from corner k to k + 1 face -z, +x, +z, -x.
constexpr int kLinkOfEdge[4] = {2, 1, 3, 0};
}  // namespace

void AppendNavMeshWireframe(const ai::NavMesh& mesh, const glm::vec3& viewer, size_t budget,
                            std::vector<DebugLine>& lines) {
    const size_t count = mesh.polygons.size();
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    const auto distance = [&](uint32_t i) {
        const glm::vec3 d = mesh.polygons[i].centre - viewer;
        return glm::dot(d, d);
    };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return distance(a) < distance(b); });
    std::vector<uint32_t> rank(count);
    for (uint32_t i = 0; i < count; ++i) rank[order[i]] = i;
    size_t added = 0;
    const glm::vec3 lift(0.0f, kLift, 0.0f);
    for (const uint32_t index : order) {
        const ai::NavPolygon& polygon = mesh.polygons[index];
        const uint32_t corners = std::min<uint32_t>(polygon.vertexCount, 6u);
        for (uint32_t edge = 0; edge < corners; ++edge) {
            if (added >= budget) return;
            // A shared edge is drawn with whichever of its two polygons comes first.
            const int32_t across = corners == 4 ? polygon.neighbours[kLinkOfEdge[edge]] : -1;
            if (across >= 0 && static_cast<uint32_t>(across) < count && rank[static_cast<uint32_t>(across)] < rank[index])
                continue;
            lines.push_back({polygon.vertices[edge] + lift, polygon.vertices[(edge + 1) % corners] + lift, kWireColour});
            ++added;
        }
    }
}

}  // namespace zorv::game
