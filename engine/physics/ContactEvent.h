#pragma once
// Posted on the event bus for every pair of bodies that starts touching;
// subscribers receive it at the end-of-frame dispatch.

#include <glm/glm.hpp>

#include "world/EntityID.h"

namespace zorv::physics {

struct ContactEvent {
    EntityID entityA{};  // from the first body's user data (index low, generation high)
    EntityID entityB{};
    glm::vec3 point{0.0f};                // world space, between the two surfaces
    glm::vec3 normal{0.0f, 1.0f, 0.0f};   // world space, from the first body towards the second
    float impulse = 0.0f;
    bool began = true;
};

}  // namespace zorv::physics
