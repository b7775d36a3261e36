/*
 * Keeps decals oldest first and turns them into draw instances. AddDecal computes a decal's
 * matrices once; Update then ages the list, drops what has expired and rebuilds the instances from
 * the rest. A decal added after an Update therefore shows up in the instances only at the next
 * one.
 */
#include "effects/DecalManager.h"

#include <algorithm>


namespace zorv::rhi {

void DecalManager::AddDecal(glm::vec3 position, glm::vec3 normal, glm::vec3 tangent, glm::vec2 size, uint32_t tag,
                            glm::vec4 colour, float lifetime) {
    if (!decals.empty() && decals.size() >= maxDecals) decals.erase(decals.begin());
    if (maxDecals == 0) return;
    // Crossing twice squares the tangent up to the normal: a slanted tangent keeps only its part
    // lying in the surface.
    const glm::vec3 c = glm::cross(normal, tangent);
    const glm::vec3 u = glm::normalize(glm::cross(c, normal));
    const glm::vec3 b = glm::normalize(c);
    const glm::vec3 n = glm::normalize(normal);
    Decal d;
    d.position = position;
    d.normal = n;
    d.tangent = u;
    d.size = size;
    d.tag = tag;
    d.colour = colour;
    d.lifetime = lifetime;
    // The columns are the box's axes: tangent by width, bitangent by height, normal by a fixed 0.1
    // of depth. Both sizes must be non-zero, or the matrix has no inverse.
    d.model[0] = glm::vec4(u * size.x, 0.0f);
    d.model[1] = glm::vec4(b * size.y, 0.0f);
    d.model[2] = glm::vec4(n * 0.1f, 0.0f);
    d.model[3] = glm::vec4(position, 1.0f);
    d.worldToDecal = glm::inverse(d.model);
    decals.push_back(d);
}

void DecalManager::Update(float dt) {
    decals.erase(std::remove_if(decals.begin(), decals.end(),
                                [dt](Decal& d) {
                                    if (d.lifetime <= 0.0f) return false;
                                    d.age += dt;
                                    return d.age >= d.lifetime;
                                }),
                 decals.end());
    instances.clear();
    if (instances.capacity() < decals.size()) instances.reserve(decals.size());
    for (const Decal& d : decals) {
        float fade = 1.0f;
        if (d.lifetime > 0.0f) {
            // Full strength until 80% of the lifetime, then linear to zero: with a lifetime of 10,
            // fading starts at 8 and age 9 gives 0.5.
            const float s = 0.8f * d.lifetime;
            if (d.age > s) fade = 1.0f - (d.age - s) / (d.lifetime - s);
        }
        DecalInstance i;
        i.worldToDecal = d.worldToDecal;
        i.model = d.model;
        i.colour = {d.colour.r, d.colour.g, d.colour.b, d.colour.a * fade};
        instances.push_back(i);
    }
}

void DecalManager::Clear() {
    decals.clear();
    instances.clear();
}

std::unique_ptr<DecalManager> CreateDecalManager() { return std::make_unique<DecalManager>(1024); }

}  // namespace zorv::rhi
