#include "rhi/private/assets/ModelImportLibrary.h"

#include <filesystem>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "platform/BundledLibrary.h"
#include "rhi/assets/ModelLoader.h"

namespace zorv::rhi {

namespace {

// Bounds the refusals one hostile model can log.
constexpr size_t kMaxRefusalsLogged = 32;

std::string LexicallyNormal(const std::string& path) {
    return std::filesystem::path(asset::NormalizePath(path)).lexically_normal().generic_string();
}

template <typename Fn>
Fn* FindEntryPoint(const std::string& libraryFile, const char* symbol, std::string& message) {
    std::string reason;
    Fn* fn = platform::FindBundledFunction<Fn>(libraryFile, symbol, reason);
    if (!fn) message = "the model importer is unavailable: " + reason;
    return fn;
}

}  // namespace

std::optional<std::string> ResolveModelFile(const std::string& modelPath, const std::string& path, std::string* why) {
    // The importer joins names to the model's folder as written ("a/./b", "a//b", "a/../b").
    const std::string model = LexicallyNormal(modelPath);
    const std::string request = LexicallyNormal(path);
    if (request == model) return request;
    const std::string folder = GetModelFolder(model);
    std::string rest = request;
    if (!folder.empty()) {
        const std::string prefix = folder.back() == '/' ? folder : folder + "/";
        if (!request.starts_with(prefix)) {
            if (why) *why = "it lies outside the model's folder '" + folder + "'";
            return std::nullopt;
        }
        rest = request.substr(prefix.size());
    }
    return asset::VirtualFileSystem::Get().ResolveProjectPath(folder, rest, why);
}

ModelImportScope::ModelImportScope(std::string modelPath)
    : m_model(std::move(modelPath)), m_files{&ModelImportScope::Exists, &ModelImportScope::Open, &ModelImportScope::Close, this} {}

std::optional<std::string> ModelImportScope::Allow(const char* path) {
    std::string why;
    std::optional<std::string> name = ResolveModelFile(m_model, path, &why);
    if (!name && m_refused.size() < kMaxRefusalsLogged && m_refused.insert(path).second)
        core::Log<"Rendering">(core::LogLevel::Error, "Model '{}': refusing '{}': {}", m_model, path, why);
    return name;
}

bool ModelImportScope::Exists(void* context, const char* path) {
    const std::optional<std::string> name = static_cast<ModelImportScope*>(context)->Allow(path);
    return name && asset::VirtualFileSystem::Get().Exists(*name);
}

bool ModelImportScope::Open(void* context, const char* path, ModelImportFile* file) {
    const std::optional<std::string> name = static_cast<ModelImportScope*>(context)->Allow(path);
    if (!name) return false;
    std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(*name);
    if (!bytes || bytes->empty()) return false;
    // The bytes stay where they are until the importer closes the file.
    auto* owner = new asset::ByteVector(std::move(*bytes));
    *file = {owner->data(), owner->size(), owner};
    return true;
}

void ModelImportScope::Close(void*, ModelImportFile* file) {
    delete static_cast<asset::ByteVector*>(file->owner);
    *file = {};
}

ModelImportStatus ImportModelScene(const std::string& path, ImportedScene& scene, std::string& message,
                                   const std::string& libraryFile) {
    auto* import = FindEntryPoint<ModelImportSceneFn>(libraryFile, kImportSceneSymbol, message);
    if (!import) return ModelImportStatus::Unavailable;
    ModelImportScope scope(path);
    return import(&scope.Files(), path.c_str(), &scene, &message);
}

ModelImportStatus ImportEmbeddedImage(const std::string& path, uint32_t index, ImportedImage& image,
                                      std::string& message, const std::string& libraryFile) {
    auto* import = FindEntryPoint<ModelImportImageFn>(libraryFile, kImportImageSymbol, message);
    if (!import) return ModelImportStatus::Unavailable;
    ModelImportScope scope(path);
    return import(&scope.Files(), path.c_str(), index, &image, &message);
}

}  // namespace zorv::rhi
