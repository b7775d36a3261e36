/*
 * Pins cloth particles to bones: BindAttachments stores each particle's position in bone space,
 * and ApplyAttachments later puts it back wherever the bone has moved. Entries with an index out
 * of range are skipped.
 */
#include "physics/ClothAttachments.h"

namespace zorv::physics {

void ClothAttachments::AddAttachment(uint32_t particle, uint32_t bone, const glm::vec3& localOffset) {
    attachments.push_back({particle, bone, localOffset});
}

void ClothAttachments::BindAttachments(const std::vector<ClothParticle>& particles, const glm::mat4* bones,
                                       uint32_t boneCount) {
    for (ClothAttachment& a : attachments) {
        if (a.particle >= particles.size() || a.bone >= boneCount || !bones) continue;
        // Replaces the offset given to AddAttachment: an unrotated, unscaled bone at x = 2 and a
        // particle at x = 5 store 3.
        a.localOffset = glm::vec3(glm::inverse(bones[a.bone]) * glm::vec4(particles[a.particle].position, 1.0f));
    }
}

void ClothAttachments::ApplyAttachments(std::vector<ClothParticle>& particles, const glm::mat4* bones,
                                        uint32_t boneCount) const {
    for (const ClothAttachment& a : attachments) {
        if (a.particle >= particles.size() || a.bone >= boneCount || !bones) continue;
        const glm::vec3 p = glm::vec3(bones[a.bone] * glm::vec4(a.localOffset, 1.0f));
        ClothParticle& particle = particles[a.particle];
        particle.position = p;
        particle.previousPosition = p;
        // Nothing here restores the earlier mass.
        particle.inverseMass = 0.0f;
    }
}

}  // namespace zorv::physics
