#pragma once
// World components tying entities to registered DigitalHuman rigs, and the
// callable that hands deformed face points to a renderer mesh. They sit with
// the World so the renderer can read them without knowing the rigs; the rig
// registry and its passes live with the animation code.

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

namespace zorv {

inline constexpr uint32_t kDigitalHumanKeyBytes = 64;  // 63 characters and the terminating zero

// The registry key of the entity's DigitalHuman; an empty key names none.
struct DigitalHumanComponent {
    char key[kDigitalHumanKeyBytes] = {};
};

struct DigitalHumanMeshComponent {
    uint32_t meshSlot = 0;      // id in the renderer's DigitalHuman mesh storage
    uint32_t vertexCount = 0;   // points handed over at the last upload
    uint64_t uploadedTick = 0;  // the instance's tick count then; 0 = never
};

using DigitalHumanMeshUploader = std::function<void(uint32_t meshSlot, const glm::vec3* positions, uint32_t count)>;

}  // namespace zorv
