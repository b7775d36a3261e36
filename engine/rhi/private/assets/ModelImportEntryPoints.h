#pragma once
// The entry points of the bundled model-import library (libzorv_model_import.so)
// and the file callbacks it reads through. Shared by the library and the engine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rhi/private/assets/ImportedScene.h"

namespace zorv::rhi {

inline constexpr const char* kModelImportLibrary = "libzorv_model_import.so";
// The symbols carry the version of the structures they fill: change it with any
// of them, so a stale library beside a newer program is refused, not misread.
inline constexpr const char* kImportSceneSymbol = "zorv_model_import_scene_v3";
inline constexpr const char* kImportImageSymbol = "zorv_model_import_image_v3";
inline constexpr const char* kCheckSceneSymbol = "zorv_model_import_check_v3";
inline constexpr const char* kImportFormatsSymbol = "zorv_model_import_formats_v3";

enum class ModelImportStatus : int32_t {
    Imported = 0,
    NotRead = 1,      // the importer gave no usable scene; the message is its error
    NoSuchImage = 2,  // the model has no embedded image with that index
    Failed = 3,       // the importer threw; the message is what it said
    Unavailable = 4,  // never from the library: it could not be opened
};

// One file's bytes, owned by the engine until `close` is called with it.
struct ModelImportFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    void* owner = nullptr;
};

// The importer's only way to files: the engine backs these with its virtual
// file system, and answers only for the model and the files beside it.
struct ModelImportFiles {
    bool (*exists)(void* context, const char* path);
    bool (*open)(void* context, const char* path, ModelImportFile* file);
    void (*close)(void* context, ModelImportFile* file);
    void* context = nullptr;  // the engine's, handed back to each call
};

// What a trial read of a source model learns without converting it: the file as
// read, before any post-processing.
struct ModelSourceFacts {
    uint32_t meshes = 0;
    uint64_t triangles = 0;     // faces of three or more corners; points and lines are not counted
    uint32_t morphTargets = 0;  // shape keys over all meshes
    std::string nonFinite;      // the first attribute the level cannot draw, said for the user; empty when none
    // The image files the materials name beside the model, as written, each once
    // in first-found order; images inside the file are not listed.
    std::vector<std::string> textures;
};

// Reads the source model `path` into `scene`.
using ModelImportSceneFn = ModelImportStatus(const ModelImportFiles* files, const char* path, ImportedScene* scene,
                                             std::string* message) noexcept;
// Reads the source model `path` as it is and fills `facts`.
using ModelCheckSceneFn = ModelImportStatus(const ModelImportFiles* files, const char* path, ModelSourceFacts* facts,
                                            std::string* message) noexcept;
// Reads embedded image `index` of the model `path` into `image`.
using ModelImportImageFn = ModelImportStatus(const ModelImportFiles* files, const char* path, uint32_t index,
                                             ImportedImage* image, std::string* message) noexcept;

// The file name extensions the importer reads ("*.3ds;*.obj;..."), into `extensions`.
using ModelImportFormatsFn = ModelImportStatus(std::string* extensions, std::string* message) noexcept;

}  // namespace zorv::rhi
