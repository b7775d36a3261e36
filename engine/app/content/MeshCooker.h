#pragma once
// The model cooker: the source is copied as it is and its ZMSH form written
// beside the copy ("<destination>.zmesh"), which model loading prefers.

#include <string_view>

namespace zorv::app {

bool CookMesh(std::string_view source, std::string_view destination);

// The model extensions the cooker handles, in registration order.
inline constexpr const char* kMeshCookExtensions[] = {".gltf", ".glb", ".fbx", ".obj"};

}  // namespace zorv::app
