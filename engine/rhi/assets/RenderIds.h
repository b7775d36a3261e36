#pragma once
// Mesh and texture ids shared by the renderer and the render assets, and
// their failure values, defined once.

#include <cstdint>

namespace zorv::rhi {

// Mesh ids 0 to 8 are the built-in shapes; 9 to 568 runtime slots handed out
// in order and never reused.
inline constexpr uint32_t kBuiltinMeshCount = 9;
inline constexpr uint32_t kMeshSlotCount = 569;

// A failed mesh-slot (or GPU texture) creation.
inline constexpr uint32_t kInvalidId = 0xFFFFFFFFu;

// Texture ids handed to the render assets: 0 is the white fallback texture and
// stands for "no texture", so a texture that failed to load draws white.
inline constexpr uint32_t kNoTexture = 0;

}  // namespace zorv::rhi
