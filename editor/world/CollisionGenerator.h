#pragma once
// Fits a physics collider of one kind to the mesh of every selected entity,
// as one undo step, reporting each entity into a progress report. Main thread only.

#include <cstdint>

namespace zorv::core {
class World;
}

namespace zorv::editor {

class BuildProgress;
class EditorContext;

enum class ColliderKind : uint8_t { Box = 0, Sphere = 1, ConvexHull = 2, Exact = 3 };

const char* ColliderKindName(ColliderKind kind);

// The number of entities that got a collider; `kind` is clamped to the four kinds.
int32_t GenerateColliders(EditorContext& editor, BuildProgress& progress, core::World& world, int32_t kind);

}  // namespace zorv::editor
