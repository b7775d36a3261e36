#pragma once
// Writes one CPU mesh as a glTF 2.0 model: the JSON file and a ".bin" buffer
// beside it (positions, normals, uvs, colours, indices), optionally naming a
// base-colour texture. Each file is replaced whole or not at all.

#include <string>

#include "rhi/assets/MeshData.h"

namespace zorv::editor {

// Triangles are written (a, c, b) and a trailing partial triangle is dropped.
// The buffer is written first, then the JSON. False with the reason in
// `error` (when given): "no triangles to write" (nothing written) or
// "could not write <file>".
bool WriteMergedMeshGltf(const std::string& outputPath, const rhi::MeshData& mesh, const std::string& texturePath,
                         std::string* error);

}  // namespace zorv::editor
