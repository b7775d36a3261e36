#pragma once
// The running game's decals: a bounded list of tinted boxes laid on surfaces,
// aged in real time and faded over the last fifth of their life, turned once
// per frame into draw instances for the renderer.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {

struct Decal {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 tangent{1.0f, 0.0f, 0.0f};
    glm::vec2 size{1.0f};
    uint32_t tag = 0;
    glm::vec4 colour{1.0f};
    float lifetime = 0.0f;  // 0 or less: permanent
    float age = 0.0f;
    glm::mat4 worldToDecal{1.0f};
    glm::mat4 model{1.0f};
};

struct DecalInstance {
    glm::mat4 worldToDecal{1.0f};
    glm::mat4 model{1.0f};
    glm::vec4 colour{1.0f};
    glm::vec4 params{1.0f, 1.0f, 0.0f, 0.0f};
};

class DecalManager {
public:
    explicit DecalManager(uint32_t limit = 1024) : maxDecals(limit) {}

    // When the list is full the oldest decal goes first. The normal must not be
    // zero and the tangent neither zero nor parallel to it.
    void AddDecal(glm::vec3 position, glm::vec3 normal, glm::vec3 tangent, glm::vec2 size, uint32_t tag,
                  glm::vec4 colour, float lifetime);
    void Update(float dt);
    void Clear();

    std::vector<Decal> decals;
    std::vector<DecalInstance> instances;  // valid until the next Update or Clear
    uint32_t maxDecals = 1024;
};

// The engine's decal manager: no decals, at most 1024 live.
std::unique_ptr<DecalManager> CreateDecalManager();

}  // namespace zorv::rhi
