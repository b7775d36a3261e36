#pragma once
// The landscape brush: sculpt or paint, its kind and settings. One frame of
// left-button dragging is one stroke step at the point where the mouse ray
// meets the terrain; strengths are rates per second.

#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::rhi {
class Heightmap;
}

namespace zorv::editor {

struct LandscapeBrush {
    enum Mode : uint8_t { Sculpt = 0, Paint = 1 };

    uint8_t mode = Sculpt;
    float radius = 5.0f;
    uint8_t kind = 0;  // rhi::Heightmap::SculptMode: raise, lower, flatten, smooth
    float strength = 8.0f;
    float flattenTarget = 0.0f;
    uint32_t paintLayer = 0;
    float paintStrength = 4.0f;

    // One frame of brushing: nothing unless the button is held and the ray
    // meets the terrain; true when the heightmap changed.
    bool Stroke(rhi::Heightmap& heightmap, const glm::vec3& origin, const glm::vec3& direction, bool leftHeld, float dt);
    // The same at a point of the terrain's plane (x, z).
    void StrokeAt(rhi::Heightmap& heightmap, float x, float z, float dt);
};

// Where the ray meets the terrain: marched in steps of 0.5 of the ray's
// parameter up to 1024, then 12 halvings; a ray that starts below the surface
// meets it at its origin. False when it never comes down to the surface.
bool TerrainRayHit(const rhi::Heightmap& heightmap, const glm::vec3& origin, const glm::vec3& direction, glm::vec3& hit);

}  // namespace zorv::editor
