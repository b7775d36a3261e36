#pragma once
// Pins cloth particles to points fixed in the space of bone matrices (4 x 4,
// column-major, as a skinned mesh's bone palette).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "physics/ClothSimulator.h"

namespace zorv::physics {

struct ClothAttachment {
    uint32_t particle = 0;
    uint32_t bone = 0;
    glm::vec3 localOffset{0.0f};
};

struct ClothAttachments {
    std::vector<ClothAttachment> attachments;

    void AddAttachment(uint32_t particle, uint32_t bone, const glm::vec3& localOffset);
    // Entries naming a particle or bone out of range are skipped by both.
    // Bind: each local offset becomes the particle's current position in its bone's space.
    void BindAttachments(const std::vector<ClothParticle>& particles, const glm::mat4* bones, uint32_t boneCount);
    // Apply: attached particles follow their bones rigidly, pinned and without velocity.
    void ApplyAttachments(std::vector<ClothParticle>& particles, const glm::mat4* bones, uint32_t boneCount) const;
};

}  // namespace zorv::physics
