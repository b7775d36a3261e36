#pragma once
// Ribbon trails: short histories of timed points (newest first) that age and
// expire, each turned into a camera-facing strip of triangles whose width and
// alpha fade with the points' age, appended to caller-owned vertex lists so
// many trails batch into one stream. One thread at a time.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {

struct TrailPoint {
    glm::vec3 position{0.0f};
    glm::vec3 extraVector{0.0f};  // stored for the caller
    float width = 0.0f;           // half-width of the ribbon here
    glm::vec4 color{1.0f};
    float age = 0.0f;
    float lifetime = 0.0f;
};

struct Trail {
    std::vector<TrailPoint> points;  // newest first
    glm::vec3 lastPosition{0.0f};

    void AddPoint(const glm::vec3& position, const glm::vec3& extraVector, float width, const glm::vec4& color,
                  float lifetime);
    // Ages every point and drops those at or past their lifetime.
    void Update(float dt);
    // Six vertices per segment, u from 0 at the newest point to 1 at the oldest.
    // A segment whose ends coincide, or whose end sits on the camera, has no
    // side direction and is left out (its u range stays unused).
    void BuildRibbon(const glm::vec3& cameraPosition, std::vector<glm::vec3>& positions, std::vector<glm::vec2>& uvs,
                     std::vector<glm::vec4>& colors) const;
};

class TrailManager {
public:
    // The new trail's index; indices of later trails move down when one is removed.
    uint32_t CreateTrail();
    void RemoveTrail(uint32_t index);
    Trail* GetTrail(uint32_t index);
    void Update(float dt);
    uint32_t TotalPointCount() const;
    uint32_t TrailCount() const { return uint32_t(trails.size()); }

    std::vector<Trail> trails;
};

}  // namespace zorv::rhi
