#include "rhi/private/assets/ModelImportLibrary.h"

#include <cstring>
#include <filesystem>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/BundledLibrary.h"
#include "rhi/assets/ModelFileNames.h"
#include "rhi/assets/ModelLoader.h"
#include "rhi/private/assets/ModelCornerJudge.h"
#include "rhi/private/assets/ModelFileStatements.h"

namespace zorv::rhi {

namespace {

// Bounds the refusals one hostile model can log.
constexpr size_t kMaxRefusalsLogged = 32;
// A model file in text smaller than this costs little to read whole: its
// corners are judged after the read (AcceptDrawable), with the reader's own
// causes first. A binary FBX's arrays may be compressed: it is judged whatever its size.
constexpr uint64_t kLeastJudgedModelBytes = 64u << 10;

bool JudgedBeforeTheRead(const uint8_t* head, uint64_t fileBytes) {
    return fileBytes >= kLeastJudgedModelBytes || (fileBytes >= 4 && std::memcmp(head, "Kayd", 4) == 0);
}

// A glTF whose meshes state positions and no triangle: refused from its statements, before any buffer is read.
void RefuseDrawingNothing(ModelStatements& statements) {
    if (statements.refusal.empty() && statements.triangles == 0 && statements.vertices > 0)
        statements.refusal = "it holds no triangles (only points or lines), so there is nothing to draw";
}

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
bool IsMaterialLibrary(const std::string& path) {
    const std::string name = asset::NormalizePath(path);
    if (name.size() < 4) return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".mtl";
}

bool MaterialLibraryNeedsAMaterial(const std::string& path, const asset::ByteVector& bytes) {
    if (!IsMaterialLibrary(path)) return false;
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

// Parts of bytes already in memory.
ModelRangeReader MemoryReader(std::shared_ptr<const asset::ByteVector> bytes) {
    return [bytes = std::move(bytes)](uint64_t offset, uint64_t length) -> std::optional<asset::ByteVector> {
        if (offset > bytes->size() || length > bytes->size() - offset) return std::nullopt;
        const auto from = bytes->begin() + static_cast<std::ptrdiff_t>(offset);
        return asset::ByteVector(from, from + static_cast<std::ptrdiff_t>(length));
    };
}

// The part of `normal` below `folder` ('/' separated); empty when it is not below it.
std::string BelowFolder(const std::string& folder, const std::string& normal) {
    if (folder.empty()) return normal;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    return normal.starts_with(prefix) ? normal.substr(prefix.size()) : std::string();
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
    : m_model(std::move(modelPath)),
      m_uriNames(NamesFilesAsUris(m_model)),
      m_files{&ModelImportScope::Exists, &ModelImportScope::Open, &ModelImportScope::Close, this} {}

std::optional<std::string> ModelImportScope::Allow(const char* path) {
    std::string why;
    std::string request = path;
    // The importer joins a glTF's URIs to its folder as written; the file is named by the URI decoded.
    if (const std::string model = LexicallyNormal(m_model), normal = LexicallyNormal(request); m_uriNames && normal != model) {
        const std::string folder = GetModelFolder(model);
        const std::string below = BelowFolder(folder, normal);
        if (!below.empty()) request = (folder.empty() ? "" : folder + "/") + DecodeModelUri(below);
    }
    std::optional<std::string> name = ResolveModelFile(m_model, request, &why);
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
    auto* scope = static_cast<ModelImportScope*>(context);
    const std::optional<std::string> name = scope->Allow(path);
    // A refused model is not read again each time the importer asks.
    if (!name || !scope->m_failure.empty()) return false;
    if (!scope->AdmitHead(*name)) return false;
    // The importer opens a file once per reader it asks and again to read it:
    // the file is read once, and every open after the first is handed the same bytes.
    auto known = scope->m_read.find(*name);
    if (known == scope->m_read.end()) {
        std::string refusal;
        std::optional<asset::ByteVector> bytes =
            asset::VirtualFileSystem::Get().ReadFile(*name, kMaxModelFileBytes, &refusal);
        if (!refusal.empty()) {
            // Said once, for the whole import, instead of at each reader's try.
            scope->m_failure = "'" + *name + "' is " + refusal + " (the bound for a model file)";
            return false;
        }
        if (!bytes || bytes->empty()) return false;
        if (!scope->Admit(*name, *bytes)) return false;
        // Statements before the first material go to an unnamed one no face uses.
        if (MaterialLibraryNeedsAMaterial(*name, *bytes)) {
            static constexpr char kUnnamed[] = "newmtl ZorvUnnamedMaterial\n";
            bytes->insert(bytes->begin(), kUnnamed, kUnnamed + sizeof(kUnnamed) - 1);
        }
        // Its texture names as import reads them: the importer takes an option's numbers its own way.
        if (IsMaterialLibrary(*name)) {
            const std::string plain =
                WithPlainMaterialMaps(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
            bytes->assign(plain.begin(), plain.end());
        }
        known = scope->m_read.emplace(*name, std::make_shared<const asset::ByteVector>(std::move(*bytes))).first;
    }
    // The bytes stay where they are until the importer closes the file.
    auto* owner = new std::shared_ptr<const asset::ByteVector>(known->second);
    *file = {(*owner)->data(), (*owner)->size(), owner};
    return true;
}

std::optional<ModelFile> ModelImportScope::OpenBeside(const std::string& name) const {
    const std::string folder = GetModelFolder(LexicallyNormal(m_model));
    const std::optional<std::string> resolved = ResolveModelFile(m_model, folder.empty() ? name : folder + "/" + name, nullptr);
    if (!resolved) return std::nullopt;
    const asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    std::string refusal;
    uint64_t fileBytes = 0;
    if (vfs.ReadsInParts(*resolved)) {
        if (!vfs.ReadFileHead(*resolved, 1, kMaxModelFileBytes, &fileBytes, &refusal)) return std::nullopt;
        return ModelFile{fileBytes, [resolved = *resolved](uint64_t offset, uint64_t length) {
                             std::string ignored;
                             return asset::VirtualFileSystem::Get().ReadFileRange(resolved, offset, length, kMaxModelFileBytes,
                                                                                  nullptr, &ignored);
                         }};
    }
    // A delta's or a pak's entry is held whole: read once, its parts taken from memory.
    std::optional<asset::ByteVector> whole = vfs.ReadFile(*resolved, kMaxModelFileBytes, &refusal);
    if (!whole) return std::nullopt;
    return ModelFile{whole->size(), MemoryReader(std::make_shared<const asset::ByteVector>(std::move(*whole)))};
}

ModelFileOpener ModelImportScope::Beside() const {
    return [this](const std::string& name) { return OpenBeside(name); };
}

bool ModelImportScope::AdmitHead(const std::string& name) {
    if (m_modelChecked || m_headChecked || name != LexicallyNormal(m_model)) return true;
    m_headChecked = true;
    const asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    if (!vfs.ReadsInParts(name)) return true;
    uint64_t fileBytes = 0;
    std::string refusal;
    // A file refused here is refused again, and said, by the whole read.
    const std::optional<asset::ByteVector> head = vfs.ReadFileHead(name, 4, kMaxModelFileBytes, &fileBytes, &refusal);
    if (!head || head->size() < 4) return true;
    const ModelRangeReader read = [&](uint64_t offset, uint64_t length) {
        return vfs.ReadFileRange(name, offset, length, kMaxModelFileBytes, nullptr, &refusal);
    };
    // A glTF in text is its JSON alone: it is judged whole, with its buffers in parts, in Admit.
    ModelStatements statements;
    if (std::memcmp(head->data(), "glTF", 4) == 0) {
        statements = CheckBinaryModelHead(fileBytes, read, Beside());
        RefuseDrawingNothing(statements);
    } else if (!NamesFilesAsUris(m_model) && JudgedBeforeTheRead(head->data(), fileBytes)) {
        statements.refusal = JudgeModelCorners(m_model, fileBytes, read);
    } else {
        return true;
    }
    if (!statements.refusal.empty()) {
        m_modelChecked = true;
        m_failure = std::move(statements.refusal);
        return false;
    }
    m_headPassed = true;
    m_statedBuffers = std::move(statements.externalBuffers);
    return true;
}

bool ModelImportScope::Admit(const std::string& name, const asset::ByteVector& bytes) {
    const std::string model = LexicallyNormal(m_model);
    if (name == model) {
        // The importer opens the model more than once (to tell its format, then to read it).
        if (!m_modelChecked) {
            // What the head stated was judged there; the whole file's chunks are walked here.
            ModelStatements statements = CheckModelStatements(m_model, bytes, m_headPassed, Beside());
            if (!m_headPassed) RefuseDrawingNothing(statements);
            // A model whose head was not judged (a pak's entry) has its corners judged from its bytes.
            if (!m_headPassed && statements.refusal.empty() && !NamesFilesAsUris(m_model) &&
                JudgedBeforeTheRead(bytes.data(), bytes.size())) {
                const auto held = std::shared_ptr<const asset::ByteVector>(&bytes, [](const asset::ByteVector*) {});
                statements.refusal = JudgeModelCorners(m_model, bytes.size(), MemoryReader(held));
            }
            if (m_headPassed) statements.externalBuffers = std::move(m_statedBuffers);
            m_modelChecked = true;
            if (!statements.refusal.empty()) m_failure = std::move(statements.refusal);
            m_statedBuffers = std::move(statements.externalBuffers);
        }
        return m_failure.empty();
    }
    const auto stated = m_statedBuffers.find(BelowFolder(GetModelFolder(model), LexicallyNormal(name)));
    if (stated == m_statedBuffers.end() || stated->second <= bytes.size()) return true;
    if (m_failure.empty())
        m_failure = "buffer '" + stated->first + "' states " + std::to_string(stated->second) + " bytes, but its file holds " +
                    std::to_string(bytes.size());
    return false;
}

void ModelImportScope::Close(void*, ModelImportFile* file) {
    delete static_cast<std::shared_ptr<const asset::ByteVector>*>(file->owner);
    *file = {};
}

namespace {

// A read the scope refused for what the file states is said as that, not as the importer's "cannot open".
ModelImportStatus Explained(const ModelImportScope& scope, ModelImportStatus status, std::string& message) {
    if (status != ModelImportStatus::Imported && !scope.Failure().empty()) {
        message = scope.Failure();
        return ModelImportStatus::NotRead;
    }
    return status;
}

}  // namespace

const std::vector<std::string>& ModelImportFormats() {
    static const std::vector<std::string> formats = [] {
        std::vector<std::string> out;
        std::string message, list;
        auto* read = FindEntryPoint<ModelImportFormatsFn>(kModelImportLibrary, kImportFormatsSymbol, message);
        if (!read || read(&list, &message) != ModelImportStatus::Imported) {
            core::Log<"Rendering">(core::LogLevel::Error, "Model importer formats: {}", core::LoggedName(message));
            return out;
        }
        // "*.3ds;*.obj;..."
        for (size_t at = 0; at < list.size();) {
            size_t end = list.find(';', at);
            if (end == std::string::npos) end = list.size();
            std::string item = list.substr(at, end - at);
            if (item.starts_with("*")) item.erase(0, 1);
            for (char& c : item) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (item.size() > 1 && item[0] == '.') out.push_back(std::move(item));
            at = end + 1;
        }
        return out;
    }();
    return formats;
}

ModelImportStatus ImportModelScene(const std::string& path, ImportedScene& scene, std::string& message,
                                   const std::string& libraryFile) {
    auto* import = FindEntryPoint<ModelImportSceneFn>(libraryFile, kImportSceneSymbol, message);
    if (!import) return ModelImportStatus::Unavailable;
    ModelImportScope scope(path);
    return Explained(scope, import(&scope.Files(), path.c_str(), &scene, &message), message);
}

ModelImportStatus CheckModelScene(const std::string& path, ModelSourceFacts& facts, std::string& message,
                                  const std::string& libraryFile) {
    auto* check = FindEntryPoint<ModelCheckSceneFn>(libraryFile, kCheckSceneSymbol, message);
    if (!check) return ModelImportStatus::Unavailable;
    ModelImportScope scope(path);
    return Explained(scope, check(&scope.Files(), path.c_str(), &facts, &message), message);
}

ModelImportStatus ImportEmbeddedImage(const std::string& path, uint32_t index, ImportedImage& image,
                                      std::string& message, const std::string& libraryFile) {
    auto* import = FindEntryPoint<ModelImportImageFn>(libraryFile, kImportImageSymbol, message);
    if (!import) return ModelImportStatus::Unavailable;
    ModelImportScope scope(path);
    return Explained(scope, import(&scope.Files(), path.c_str(), index, &image, &message), message);
}

}  // namespace zorv::rhi
