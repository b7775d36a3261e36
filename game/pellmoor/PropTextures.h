#pragma once
// How imported models of the city game find their textures and colour their
// parts when they bring none.

#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace zorv::game {

inline constexpr const char* kPellmoorAssetFolder = "projects/PellmoorSlice/assets";

// The path when the file system holds it, else the file of the same name in the
// asset folder when that exists, else empty.
std::string ResolvePropTexture(std::string_view path);
// The colour of a model part by keywords in its name (wheels, glass, tail lights, lights), white otherwise.
glm::vec4 PartColorFromName(std::string_view name);

}  // namespace zorv::game
