/*
 * Builds the fallback sun as one entity, filling each component locally before handing it to the
 * world.
 */
#include "world/DefaultSun.h"

#include <glm/glm.hpp>

#include "world/Components.h"
#include "world/World.h"

namespace zorv::core {

EntityID AddDefaultSun(core::World& world) {
    const EntityID sun = world.CreateEntity();
    Transform t;
    t.position = glm::vec3(0.0f, 10.0f, 0.0f);
    world.AddComponent(sun, t);
    DirectionalLightComponent light;
    // Scaled to unit length: (0.3, 1, 0.4) becomes roughly (0.27, 0.89, 0.36).
    light.direction = glm::normalize(glm::vec3(0.3f, 1.0f, 0.4f));
    light.color = glm::vec3(1.0f, 0.96f, 0.88f);
    light.intensity = 3.0f;
    light.castShadows = true;
    world.AddComponent(sun, light);
    return sun;
}

}  // namespace zorv::core
