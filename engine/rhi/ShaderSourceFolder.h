#pragma once
// Where the engine's GLSL sources are for hot reload: the folder
// "engine/rhi/private/vulkan/shaders" in the program's folder or one above it
// (a build inside the source tree), found from the executable's path.

#include <string>

namespace zorv::rhi {

// The folder, absolute with '/' separators, wherever the program was started
// from; empty when no sources lie beside the program. Found once.
const std::string& ShaderSourceFolder();

}  // namespace zorv::rhi
