#pragma once
// The foliage brush: the active type, radius, density, scale range and
// surface offset. Dragging paints (Shift: erases) at most one step every
// 0.06 s, the first at once, where the mouse ray meets the ground.

#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::rhi {
class FoliageDB;
class Heightmap;
}

namespace zorv::editor {

struct FoliageBrush {
    static constexpr float kStepSeconds = 0.06f;

    uint32_t activeType = 0;
    float radius = 2.0f;
    float density = 0.3f;  // instances per square metre
    float scaleMin = 0.8f;
    float scaleMax = 1.2f;
    float surfaceOffset = 0.0f;
    float accumulator = kStepSeconds;

    // One frame: the instances added, minus those removed, 0 when nothing
    // happened. The ground is the landscape when given, else the plane y = 0.
    int32_t Stroke(rhi::FoliageDB& db, const glm::vec3& origin, const glm::vec3& direction, bool leftHeld, bool shift, float dt,
                   const rhi::Heightmap* landscape);
    // One step at (x, z) without the pacing.
    int32_t StepAt(rhi::FoliageDB& db, float x, float z, bool erase, const rhi::Heightmap* landscape) const;
};

}  // namespace zorv::editor
