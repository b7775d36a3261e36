#pragma once
// Model files to ModelData: the cooked "<path>.zmesh" first, else the source
// (glTF, GLB, FBX, OBJ) through the bundled importer over the virtual file system.

#include <cstdint>
#include <string>
#include <vector>

#include "core/DocumentBounds.h"
#include "rhi/assets/ModelData.h"

namespace zorv::rhi {

// A model file (cooked, a source or one of its buffers) is read whole: none larger is.
inline constexpr std::uint64_t kMaxModelFileBytes = 1ull << 30;
// What one model may hold, over all its meshes: a file stating more is refused
// before anything is allocated for it (the level keeps about 100 bytes a vertex).
inline constexpr std::uint64_t kMaxModelVertices = 16ull << 20;
inline constexpr std::uint64_t kMaxModelTriangles = 16ull << 20;
// The elements of one of a glTF's accessors (an index list is three a triangle).
inline constexpr std::uint64_t kMaxModelAccessorElements = 3 * kMaxModelTriangles;
// A glTF's JSON part: its nodes, meshes, accessors, a few hundred buffers and
// images, and the data URIs it may carry, up to the bound of a model file.
inline constexpr core::DocumentBounds kGltfDocumentBounds{.maxBytes = kMaxModelFileBytes, .maxDepth = 64, .maxValues = 4u << 20};

// Never throws; failure is a record with `loaded` false.
ModelData LoadModel(const std::string& path);
// True when the cooked file or the source exists in the virtual file system.
bool ModelFileExists(const std::string& path);
// A source format the loader imports (.gltf, .glb, .fbx, .obj, any case), by name alone.
bool IsModelSourceFile(const std::string& path);
// A model format that the import library reads and the level does not draw
// (.dae, .3ds, .ac, .iqm, ...), or one of another tool's (.blend, .wrl, ...),
// by the whole name, any case: such a file is exported again, not imported.
bool IsUndrawableModelFile(const std::string& path);
// That format as the name ends in it (".mesh.xml", ".dae"), lower case; empty for any other file.
std::string UndrawableModelFormat(const std::string& path);
// What the import's trial read learns of a source model (never its cooked file):
// whether LoadModel's importer reads it and the level can draw it (triangles,
// finite positions, normals and texture coordinates), and what the engine leaves out.
struct ModelSourceCheck {
    bool drawable = false;
    std::string why;            // the cause when not drawable, for the user
    uint32_t morphTargets = 0;  // shape keys in the file; the engine does not keep them
    // The image files its materials name beside it, as the importer read the names
    // (an FBX's relative file names among them); images inside the file are not listed.
    std::vector<std::string> textures;
};
// Reads the file as it is, without converting it or post-processing. Nothing is logged.
ModelSourceCheck CheckModelSource(const std::string& path);

// Steps of the import, exposed for the editor's model tools.
// Parent folder of `path` ('/' and '\' both separate), empty for a bare name.
std::string GetModelFolder(const std::string& path);
// A texture path from a model file: drive-letter paths ("C:\x", "C:/x") and share
// paths ("\\server\x", "//server/x") stay as written; anything else is joined to
// `folder` with every backslash turned into '/'.
std::string ResolveTexturePath(const std::string& folder, const std::string& texturePath);

}  // namespace zorv::rhi
