#include "editor/content/ImportSources.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "project/ProjectManager.h"
#include "asset/DocumentRead.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;
using nlohmann::json;

namespace {
// A record file, one string a record, of far more imports than a project has.
constexpr core::DocumentBounds kImportSourcesBounds{.maxBytes = 64ull << 20, .maxDepth = 8, .maxValues = 256u << 10};
// Backups of damaged record files kept side by side before recording stops.
constexpr int kMaxDamagedCopies = 100;

std::string LexicalGeneric(const fs::path& path) { return path.lexically_normal().generic_string(); }
}  // namespace

std::string GetImportSourcesPath() { return ProjectManager::Get().GetSavedDirectory() + "/ImportSources.json"; }

namespace {
enum class SourcesFile { Missing, Read, Damaged };

// The document, and whether the file was absent, read, or there but not a record
// file (unreadable, not JSON, too deep, not an object); `cause` says which.
SourcesFile ReadSources(json& document, std::string& cause) {
    document = json::object();
    const std::string path = GetImportSourcesPath();
    if (!platform::PathExists(path)) return SourcesFile::Missing;
    // The project's record, read as its content is: a link out of the project is refused.
    std::optional<json> parsed = asset::ReadJsonObjectDocument(path, kImportSourcesBounds, &cause);
    if (!parsed) return SourcesFile::Damaged;
    document = std::move(*parsed);
    return SourcesFile::Read;
}

}  // namespace

json LoadImportSources() {
    json document;
    std::string cause;
    if (ReadSources(document, cause) == SourcesFile::Damaged)
        core::Log<"Editor">(LogLevel::Warning, "LoadImportSources: '{}' is not a record file: {}",
                            GetImportSourcesPath(), core::LoggedName(cause));
    return document;
}

std::string NormalizeImportKey(const std::string& assetPath) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::path(assetPath), ec);
    if (ec) full = fs::path(assetPath);
    fs::path chosen = full;
    const fs::path cwd = fs::current_path(ec);
    if (!ec) {
        const fs::path relative = full.lexically_relative(cwd);
        if (!relative.empty() && *relative.begin() != "..") chosen = relative;
    }
    std::string key = LexicalGeneric(chosen);
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

void RecordImportSource(const std::string& assetPath, const std::string& sourcePath) {
    const std::string path = GetImportSourcesPath();
    json document;
    std::string cause;
    if (ReadSources(document, cause) == SourcesFile::Damaged) {
        // Moved aside under a name not yet taken, so the next record starts a
        // new file without destroying what the old one held.
        std::string why;
        const std::optional<std::string> keptAs = platform::KeepDamagedFile(path, kMaxDamagedCopies, &why);
        if (!keptAs) {
            core::Log<"Editor">(LogLevel::Warning, "Could not record the import source in {}", core::LoggedName(path));
            core::Log<"Editor">(LogLevel::Warning, "RecordImportSource: '{}' is {} and cannot be moved aside: {}",
                                core::LoggedName(path), core::LoggedName(cause), why);
            return;
        }
        core::Log<"Editor">(LogLevel::Warning, "RecordImportSource: '{}' was {}; kept as '{}'", core::LoggedName(path),
                            core::LoggedName(cause), core::LoggedName(*keptAs));
    }
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(sourcePath), ec);
    if (ec) absolute = fs::path(sourcePath);
    document[NormalizeImportKey(assetPath)] = LexicalGeneric(absolute);
    // Serialised whole first, then written through a temporary file: a failed
    // or killed write leaves the old records as they were. Names that are not
    // UTF-8 are written with replacement characters rather than failing.
    const std::string text = document.dump(2, ' ', false, json::error_handler_t::replace);
    if (!platform::WriteFileAtomic(path, text))
        core::Log<"Editor">(LogLevel::Warning, "Could not record the import source in {}", core::LoggedName(path));
}

std::string GetImportSource(const std::string& assetPath) {
    const json document = LoadImportSources();
    const std::string key = NormalizeImportKey(assetPath);
    const json* member = core::JsonMember(document, key);
    if (!member) return {};
    if (!member->is_string()) {
        core::Log<"Editor">(LogLevel::Warning, "GetImportSource: the record of '{}' in '{}' is not a string",
                            core::LoggedName(key), GetImportSourcesPath());
        return {};
    }
    return member->get<std::string>();
}

}  // namespace zorv::editor
