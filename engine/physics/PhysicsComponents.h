#pragma once
// Components the physics integration adds to the world's catalogue.

#include <cstdint>

namespace zorv::physics {

// Marks an entity whose body request PhysicsAddBodies has handled (also when creation
// failed); only such entities are stepped. Stays on the entity for good.
struct PhysicsBodyCreatedTag {
    uint8_t value = 0;
};
static_assert(sizeof(PhysicsBodyCreatedTag) == 1);

// Fracture debris: aged every fixed step and destroyed once its lifetime has run out.
// A lifetime of 0 or less never expires. Not saved.
struct DebrisLifetimeComponent {
    float lifetime = 0.0f;
    float age = 0.0f;
};

}  // namespace zorv::physics
