/*
 * Turns a mouse ray into a paced paint or erase step: Stroke checks the timing, GroundHit finds
 * the point and StepAt edits the database there.
 */
#include "editor/world/FoliageBrush.h"

#include <cmath>

#include "editor/world/LandscapeBrush.h"
#include "effects/FoliageDB.h"
#include "rhi/assets/Heightmap.h"

namespace zorv::editor {
namespace {

bool GroundHit(const glm::vec3& origin, const glm::vec3& direction, const rhi::Heightmap* landscape, glm::vec3& hit) {
    if (landscape) return TerrainRayHit(*landscape, origin, direction, hit);
    if (!std::isfinite(origin.y) || !std::isfinite(direction.y) || std::fabs(direction.y) < 1e-6f) return false;
    // Solves origin.y + t * direction.y = 0. From height 10 with direction.y -0.5, t is 20; a
    // negative t means the plane lies behind the ray.
    const float t = -origin.y / direction.y;
    if (t < 0.0f) return false;
    hit = origin + direction * t;
    return std::isfinite(hit.x) && std::isfinite(hit.z);
}

}  // namespace

int32_t FoliageBrush::StepAt(rhi::FoliageDB& db, float x, float z, bool erase, const rhi::Heightmap* landscape) const {
    if (erase) return -static_cast<int32_t>(db.Erase(x, z, radius));
    if (activeType >= db.types.size()) return 0;
    return static_cast<int32_t>(db.Paint(activeType, x, z, radius, density, scaleMin, scaleMax, surfaceOffset, landscape));
}

int32_t FoliageBrush::Stroke(rhi::FoliageDB& db, const glm::vec3& origin, const glm::vec3& direction, bool leftHeld, bool shift,
                             float dt, const rhi::Heightmap* landscape) {
    // Time also builds up while the button is up, so a drag's first step need not wait. A ray that
    // misses the ground leaves the accumulator full, and the next frame tries again.
    accumulator += dt;
    if (!leftHeld || accumulator < kStepSeconds) return 0;
    glm::vec3 hit;
    if (!GroundHit(origin, direction, landscape, hit)) return 0;
    accumulator = 0.0f;
    return StepAt(db, hit.x, hit.z, shift, landscape);
}

}  // namespace zorv::editor
