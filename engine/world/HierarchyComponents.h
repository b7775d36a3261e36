#pragma once
// Components of the parent/child hierarchy and of cached world matrices.

#include <cstdint>

#include <glm/glm.hpp>

#include "world/EntityID.h"

namespace zorv {

// Present only on entities that have a parent.
struct ParentComponent {
    EntityID parent{};
};
static_assert(sizeof(ParentComponent) == 8 && alignof(ParentComponent) == 4);

// Marks an entity whose world matrix must be recomputed by the TransformSystem.
struct TransformDirtyComponent {
    uint8_t value = 0;
};
static_assert(sizeof(TransformDirtyComponent) == 1 && alignof(TransformDirtyComponent) == 1);
using TransformDirtyTag = TransformDirtyComponent;

// World-space model matrix (column-major), kept only where code adds it; runtime data.
struct WorldMatrixComponent {
    glm::mat4 matrix{1.0f};
};
static_assert(sizeof(WorldMatrixComponent) == 64);

}  // namespace zorv
