#pragma once
// Model files to ModelData: the cooked "<path>.zmesh" first, else the source
// (glTF, GLB, FBX, OBJ) through the bundled importer over the virtual file system.

#include <cstdint>
#include <string>

#include "rhi/assets/ModelData.h"

namespace zorv::rhi {

// A model file (cooked, a source or one of its buffers) is read whole: none larger is.
inline constexpr std::uint64_t kMaxModelFileBytes = 1ull << 30;

// Never throws; failure is a record with `loaded` false.
ModelData LoadModel(const std::string& path);
// True when the cooked file or the source exists in the virtual file system.
bool ModelFileExists(const std::string& path);
// A source format the loader imports (.gltf, .glb, .fbx, .obj, any case), by name alone.
bool IsModelSourceFile(const std::string& path);
// Whether LoadModel's importer reads the source model `path` (never its cooked
// file); false with the importer's cause in `why`. Nothing is logged.
bool CanReadModelSource(const std::string& path, std::string* why);

// Steps of the import, exposed for the editor's model tools.
// Parent folder of `path` ('/' and '\' both separate), empty for a bare name.
std::string GetModelFolder(const std::string& path);
// A texture path from a model file: drive-letter paths ("C:\x", "C:/x") and share
// paths ("\\server\x", "//server/x") stay as written; anything else is joined to
// `folder` with every backslash turned into '/'.
std::string ResolveTexturePath(const std::string& folder, const std::string& texturePath);

}  // namespace zorv::rhi
