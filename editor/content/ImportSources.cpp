#include "editor/content/ImportSources.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "editor/project/ProjectManager.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;
using nlohmann::json;

namespace {
// A record file of this size holds far more imports than a project has.
constexpr std::uint64_t kMaxImportSourcesBytes = 64ull << 20;
constexpr int kMaxImportSourcesDepth = 8;

std::string LexicalGeneric(const fs::path& path) { return path.lexically_normal().generic_string(); }
}  // namespace

std::string GetImportSourcesPath() { return ProjectManager::Get().GetSavedDirectory() + "/ImportSources.json"; }

json LoadImportSources() {
    const std::optional<std::string> text = platform::ReadRegularFile(GetImportSourcesPath(), kMaxImportSourcesBytes);
    if (!text) return json::object();
    bool tooDeep = false;
    json document = core::ParseJsonWithinDepth(*text, kMaxImportSourcesDepth, tooDeep);
    return document.is_object() ? document : json::object();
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
    json document = LoadImportSources();
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(sourcePath), ec);
    if (ec) absolute = fs::path(sourcePath);
    document[NormalizeImportKey(assetPath)] = LexicalGeneric(absolute);
    const std::string path = GetImportSourcesPath();
    // Serialised whole first, then written through a temporary file: a failed
    // or killed write leaves the old records as they were. Names that are not
    // UTF-8 are written with replacement characters rather than failing.
    const std::string text = document.dump(2, ' ', false, json::error_handler_t::replace);
    if (!platform::WriteFileAtomic(path, text))
        core::Log<"Editor">(LogLevel::Warning, "Could not record the import source in {}", path);
}

std::string GetImportSource(const std::string& assetPath) {
    const json document = LoadImportSources();
    const json* member = core::JsonMember(document, NormalizeImportKey(assetPath));
    return member && member->is_string() ? member->get<std::string>() : std::string();
}

}  // namespace zorv::editor
