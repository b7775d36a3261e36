/*
 * Finds where the mouse ray meets the terrain and applies one frame of sculpting or painting
 * there. Stroke does the ray test and passes the hit's x and z to StrokeAt, which can also be
 * called directly with a known point.
 */
#include "editor/world/LandscapeBrush.h"

#include <algorithm>
#include <cmath>

#include "rhi/assets/Heightmap.h"

namespace zorv::editor {

bool TerrainRayHit(const rhi::Heightmap& heightmap, const glm::vec3& origin, const glm::vec3& direction, glm::vec3& hit) {
    // One NaN or infinite component makes the whole sum non-finite. Past this test a NaN height
    // would fail `> 0` and count as a hit.
    if (!std::isfinite(origin.x + origin.y + origin.z + direction.x + direction.y + direction.z)) return false;
    const auto above = [&](float t) {
        const glm::vec3 p = origin + direction * t;
        return p.y - heightmap.SampleHeight(p.x, p.z);
    };
    if (above(0.0f) <= 0.0f) {
        hit = origin;
        return true;
    }
    constexpr float kStep = 0.5f, kFar = 1024.0f;
    float low = 0.0f;
    for (float t = kStep; t <= kFar; t += kStep) {
        if (above(t) > 0.0f) {
            low = t;
            continue;
        }
        // The surface lies between `low` and `high`. For a crossing at t = 3.2 that is 3.0 to 3.5,
        // and 12 halvings narrow it to 0.5 / 4096, about 0.0001.
        float high = t;
        for (int i = 0; i < 12; ++i) {
            const float mid = 0.5f * (low + high);
            if (above(mid) > 0.0f) low = mid;
            else high = mid;
        }
        hit = origin + direction * high;
        return true;
    }
    return false;
}

void LandscapeBrush::StrokeAt(rhi::Heightmap& heightmap, float x, float z, float dt) {
    if (mode == Paint) {
        // A layer above 3 paints layer 3.
        heightmap.PaintLayer(std::min(paintLayer, 3u), x, z, radius, paintStrength, dt);
    } else {
        heightmap.Sculpt(kind, x, z, radius, strength, dt, flattenTarget);
    }
}

bool LandscapeBrush::Stroke(rhi::Heightmap& heightmap, const glm::vec3& origin, const glm::vec3& direction, bool leftHeld,
                            float dt) {
    if (!leftHeld) return false;
    glm::vec3 hit;
    if (!TerrainRayHit(heightmap, origin, direction, hit)) return false;
    StrokeAt(heightmap, hit.x, hit.z, dt);
    return true;
}

}  // namespace zorv::editor
