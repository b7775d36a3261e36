#include "rhi/private/assets/ModelImportLibrary.h"

#include <filesystem>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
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

// A material library whose first statement is not "newmtl": the importer sets
// that statement's value on a material that does not exist yet and crashes.
bool MaterialLibraryNeedsAMaterial(const std::string& path, const asset::ByteVector& bytes) {
    const std::string name = asset::NormalizePath(path);
    if (name.size() < 4) return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension != ".mtl") return false;
    size_t at = 0;
    while (at < bytes.size()) {
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
        if (at >= bytes.size()) return false;
        if (bytes[at] != '#') break;
        while (at < bytes.size() && bytes[at] != '\n') ++at;
    }
    static constexpr char kNewMaterial[] = "newmtl";
    for (size_t i = 0; i < sizeof(kNewMaterial) - 1; ++i)
        if (at + i >= bytes.size() || bytes[at + i] != static_cast<uint8_t>(kNewMaterial[i])) return true;
    return false;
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
        core::Log<"Rendering">(core::LogLevel::Error, "Model '{}': refusing '{}': {}", core::LoggedName(m_model),
                               core::LoggedName(path), core::LoggedName(why));
    return name;
}

bool ModelImportScope::Exists(void* context, const char* path) {
    const std::optional<std::string> name = static_cast<ModelImportScope*>(context)->Allow(path);
    return name && asset::VirtualFileSystem::Get().Exists(*name);
}

bool ModelImportScope::Open(void* context, const char* path, ModelImportFile* file) {
    const std::optional<std::string> name = static_cast<ModelImportScope*>(context)->Allow(path);
    if (!name) return false;
    std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(*name, kMaxModelFileBytes);
    if (!bytes || bytes->empty()) return false;
    // Statements before the first material go to an unnamed one no face uses.
    if (MaterialLibraryNeedsAMaterial(*name, *bytes)) {
        static constexpr char kUnnamed[] = "newmtl ZorvUnnamedMaterial\n";
        bytes->insert(bytes->begin(), kUnnamed, kUnnamed + sizeof(kUnnamed) - 1);
    }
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

ModelImportStatus CheckModelScene(const std::string& path, ModelSourceFacts& facts, std::string& message,
                                  const std::string& libraryFile) {
    auto* check = FindEntryPoint<ModelCheckSceneFn>(libraryFile, kCheckSceneSymbol, message);
    if (!check) return ModelImportStatus::Unavailable;
    ModelImportScope scope(path);
    return check(&scope.Files(), path.c_str(), &facts, &message);
}

ModelImportStatus ImportEmbeddedImage(const std::string& path, uint32_t index, ImportedImage& image,
                                      std::string& message, const std::string& libraryFile) {
    auto* import = FindEntryPoint<ModelImportImageFn>(libraryFile, kImportImageSymbol, message);
    if (!import) return ModelImportStatus::Unavailable;
    ModelImportScope scope(path);
    return import(&scope.Files(), path.c_str(), index, &image, &message);
}

}  // namespace zorv::rhi
