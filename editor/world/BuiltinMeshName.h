#pragma once
// Which of the renderer's nine built-in meshes (ids 0 to 8) a mesh asset's
// file name stands for, for tools that place entities by asset path but draw
// them with a built-in mesh. Pure functions.

#include <string>
#include <string_view>

namespace zorv::editor {

// The file name without its folders and its last extension, lower-cased byte by byte.
std::string MeshNameKey(std::string_view path);
// The built-in mesh whose name equals the whole key, else `defaultMesh`.
int BuiltinMeshForName(std::string_view path, int defaultMesh);

}  // namespace zorv::editor
