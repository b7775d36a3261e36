// The entry points of libzorv_model_import.so: Assimp is linked here only, so a
// program pays for loading it on the first source model it reads, not at start.
// Nothing thrown inside leaves an entry point.

#include <exception>
#include <type_traits>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "rhi/private/assets/ModelImportEntryPoints.h"
#include "rhi/private/assets/bundled/CallbackIOSystem.h"
#include "rhi/private/assets/bundled/SceneCopy.h"
#include "rhi/private/assets/bundled/SceneFacts.h"

namespace zorv::rhi {
namespace {

// Assimp hands every format over right-handed; the engine is left-handed, so
// z is mirrored (positions, normals, node and bone transforms, animation keys).
// The mirror alone turns the faces the way the engine's front faces turn, so
// the winding is not flipped as well.
constexpr unsigned kImportFlags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                  aiProcess_GenNormals | aiProcess_LimitBoneWeights | aiProcess_OptimizeMeshes |
                                  aiProcess_FlipUVs | aiProcess_MakeLeftHanded | aiProcess_GlobalScale;

ModelImportStatus ImportScene(const ModelImportFiles& files, const char* path, ImportedScene& out,
                              std::string& message) {
    Assimp::Importer importer;
    importer.SetIOHandler(new CallbackIOSystem(files));
    const aiScene* scene = importer.ReadFile(path, kImportFlags);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
        message = importer.GetErrorString();
        return ModelImportStatus::NotRead;
    }
    if (std::string why = SceneOverBounds(*scene); !why.empty()) {
        message = std::move(why);
        return ModelImportStatus::NotRead;
    }
    CopyScene(*scene, out);
    return ModelImportStatus::Imported;
}

// The import's trial read: the file as it is, no post-processing and no copy,
// so checking a large model costs little more than reading it.
ModelImportStatus CheckScene(const ModelImportFiles& files, const char* path, ModelSourceFacts& out, std::string& message) {
    Assimp::Importer importer;
    importer.SetIOHandler(new CallbackIOSystem(files));
    const aiScene* scene = importer.ReadFile(path, 0);
    // A reader marks a scene of no meshes incomplete; that is said as what it is.
    const bool noMeshes = scene && scene->mRootNode && scene->mNumMeshes == 0;
    if (!scene || ((scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) && !noMeshes) || !scene->mRootNode) {
        message = importer.GetErrorString();
        return ModelImportStatus::NotRead;
    }
    if (std::string why = SceneOverBounds(*scene); !why.empty()) {
        message = std::move(why);
        return ModelImportStatus::NotRead;
    }
    GatherSceneFacts(*scene, out);
    return ModelImportStatus::Imported;
}

ModelImportStatus ImportImage(const ModelImportFiles& files, const char* path, uint32_t index, ImportedImage& out,
                              std::string& message) {
    Assimp::Importer importer;
    importer.SetIOHandler(new CallbackIOSystem(files));
    const aiScene* scene = importer.ReadFile(path, 0);
    if (!scene) {
        message = importer.GetErrorString();
        return ModelImportStatus::NotRead;
    }
    return CopyEmbeddedImage(*scene, index, out) ? ModelImportStatus::Imported : ModelImportStatus::NoSuchImage;
}

template <typename Step>
ModelImportStatus Guarded(std::string* message, Step step) noexcept {
    try {
        return step();
    } catch (const std::exception& e) {
        *message = e.what();
    } catch (...) {
        *message = "unknown exception";
    }
    return ModelImportStatus::Failed;
}

}  // namespace
}  // namespace zorv::rhi

using namespace zorv::rhi;

extern "C" __attribute__((visibility("default"))) ModelImportStatus zorv_model_import_scene_v3(
    const ModelImportFiles* files, const char* path, ImportedScene* scene, std::string* message) noexcept {
    return Guarded(message, [&] { return ImportScene(*files, path, *scene, *message); });
}

extern "C" __attribute__((visibility("default"))) ModelImportStatus zorv_model_import_check_v3(
    const ModelImportFiles* files, const char* path, ModelSourceFacts* facts, std::string* message) noexcept {
    return Guarded(message, [&] { return CheckScene(*files, path, *facts, *message); });
}

extern "C" __attribute__((visibility("default"))) ModelImportStatus zorv_model_import_image_v3(
    const ModelImportFiles* files, const char* path, uint32_t index, ImportedImage* image,
    std::string* message) noexcept {
    return Guarded(message, [&] { return ImportImage(*files, path, index, *image, *message); });
}

extern "C" __attribute__((visibility("default"))) ModelImportStatus zorv_model_import_formats_v3(
    std::string* extensions, std::string* message) noexcept {
    return Guarded(message, [&] {
        Assimp::Importer importer;
        importer.GetExtensionList(*extensions);
        return ModelImportStatus::Imported;
    });
}

// The engine looks the entry points up by these names and these types.
static_assert(std::is_same_v<decltype(zorv_model_import_scene_v3), ModelImportSceneFn>);
static_assert(std::is_same_v<decltype(zorv_model_import_image_v3), ModelImportImageFn>);
static_assert(std::is_same_v<decltype(zorv_model_import_check_v3), ModelCheckSceneFn>);
static_assert(std::is_same_v<decltype(zorv_model_import_formats_v3), ModelImportFormatsFn>);
