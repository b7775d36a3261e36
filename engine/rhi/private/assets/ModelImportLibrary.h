#pragma once
// The engine's side of the bundled model-import library: opened on the first
// source model or embedded image read, its files served by the virtual file system.

#include <string>

#include "rhi/private/assets/ModelImportEntryPoints.h"

namespace zorv::rhi {

// Reads the source model `path` into `scene` through the bundled library
// `libraryFile`. Anything but Imported leaves the cause in `message`;
// Unavailable names the library and why it could not be used.
ModelImportStatus ImportModelScene(const std::string& path, ImportedScene& scene, std::string& message,
                                   const std::string& libraryFile = kModelImportLibrary);

// Reads embedded image `index` of the model `path`, with the same answers.
ModelImportStatus ImportEmbeddedImage(const std::string& path, uint32_t index, ImportedImage& image,
                                      std::string& message, const std::string& libraryFile = kModelImportLibrary);

// The file callbacks over the virtual file system that both calls pass.
const ModelImportFiles& VfsModelImportFiles();

}  // namespace zorv::rhi
