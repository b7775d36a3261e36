#pragma once
// The demo's navigation mesh drawn as debug segments: each polygon's edges,
// an edge shared by two polygons once, nearest the viewer first, within a budget.

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "rhi/DebugLine.h"

namespace zorv::ai {
class NavMesh;
}

namespace zorv::game {

// What the renderer draws of the debug segments in one go; more would be dropped unseen.
inline constexpr size_t kNavMeshWireframeLines = 8192;

// Appends at most `budget` segments, lifted a little above the polygons so the ground does not hide them.
void AppendNavMeshWireframe(const ai::NavMesh& mesh, const glm::vec3& viewer, size_t budget,
                            std::vector<DebugLine>& lines);

}  // namespace zorv::game
