#include "rhi/private/assets/ModelImportLibrary.h"

#include "asset/VirtualFileSystem.h"
#include "platform/BundledLibrary.h"

namespace zorv::rhi {

namespace {

bool VfsExists(const char* path) { return asset::VirtualFileSystem::Get().Exists(asset::NormalizePath(path)); }

bool VfsOpen(const char* path, ModelImportFile* file) {
    std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(asset::NormalizePath(path));
    if (!bytes || bytes->empty()) return false;
    // The bytes stay where they are until the importer closes the file.
    auto* owner = new asset::ByteVector(std::move(*bytes));
    *file = {owner->data(), owner->size(), owner};
    return true;
}

void VfsClose(ModelImportFile* file) {
    delete static_cast<asset::ByteVector*>(file->owner);
    *file = {};
}

const ModelImportFiles kVfsFiles{VfsExists, VfsOpen, VfsClose};

template <typename Fn>
Fn* FindEntryPoint(const std::string& libraryFile, const char* symbol, std::string& message) {
    std::string reason;
    Fn* fn = platform::FindBundledFunction<Fn>(libraryFile, symbol, reason);
    if (!fn) message = "the model importer is unavailable: " + reason;
    return fn;
}

}  // namespace

const ModelImportFiles& VfsModelImportFiles() { return kVfsFiles; }

ModelImportStatus ImportModelScene(const std::string& path, ImportedScene& scene, std::string& message,
                                   const std::string& libraryFile) {
    auto* import = FindEntryPoint<ModelImportSceneFn>(libraryFile, kImportSceneSymbol, message);
    if (!import) return ModelImportStatus::Unavailable;
    return import(&VfsModelImportFiles(), path.c_str(), &scene, &message);
}

ModelImportStatus ImportEmbeddedImage(const std::string& path, uint32_t index, ImportedImage& image,
                                      std::string& message, const std::string& libraryFile) {
    auto* import = FindEntryPoint<ModelImportImageFn>(libraryFile, kImportImageSymbol, message);
    if (!import) return ModelImportStatus::Unavailable;
    return import(&VfsModelImportFiles(), path.c_str(), index, &image, &message);
}

}  // namespace zorv::rhi
