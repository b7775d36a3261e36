#pragma once
// How imported models of the city game find their textures and colour their
// parts when they bring none.

#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace zorv::game {

// The game's asset folder, inside its project.
inline constexpr const char* kPellmoorAssetFolder = "assets";

// A file of the asset folder of the project in `projectFolder` (the game
// context's), by the name the engine reads it with: a pak entry first, else
// the file below the project's folder wherever the program was started. Empty,
// with the cause in `why`, when the name would leave the asset folder.
std::string PellmoorAssetPath(std::string_view projectFolder, std::string_view file, std::string* why = nullptr);

// The path when the file system holds it, else the file of the same name in the
// project's asset folder when that exists, else empty.
std::string ResolvePropTexture(std::string_view path, std::string_view projectFolder = {});
// The colour of a model part by keywords in its name (wheels, glass, tail lights, lights), white otherwise.
glm::vec4 PartColorFromName(std::string_view name);

}  // namespace zorv::game
