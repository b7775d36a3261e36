#include "asset/UnusedPackFiles.h"

#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "asset/GamePackager.h"
#include "asset/ModelFileReferences.h"
#include "asset/PackManifest.h"
#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

namespace fs = std::filesystem;

// The folder the pack installer writes ("Packs/<id>/"), exactly so spelt.
constexpr std::string_view kFolder = "Packs";
constexpr std::string_view kPrefix = "Packs/";
constexpr std::string_view kDelimiters = "\"'\n\r\t <>(),;|*?";

struct PackReferenceScan {
    std::set<std::string> all;
    std::set<std::string> used;
    std::vector<std::string> work;
    // The project folder's own path, '/'-separated: the installer writes a pack's
    // references with the project's content prefix ("Projects/Demo/Packs/..."),
    // which is this path's tail.
    std::string rootPath;
};

// Whether the text from `start` up to the "Packs/" at `at` is the project's
// content prefix: the trailing folders of the project's path, ending in '/'.
bool IsContentPrefix(const PackReferenceScan& scan, std::string_view text, size_t start, size_t at) {
    const std::string_view prefix = text.substr(start, at - start);
    if (prefix.size() < 2 || prefix.back() != '/' || prefix.front() == '/') return false;
    const std::string_view folders = prefix.substr(0, prefix.size() - 1);
    const std::string_view root = scan.rootPath;
    if (folders.find("..") != std::string_view::npos || root.size() < folders.size()) return false;
    return root.ends_with(folders) && (root.size() == folders.size() || root[root.size() - folders.size() - 1] == '/');
}

void MarkOne(PackReferenceScan& scan, const std::string& key) {
    if (scan.used.insert(key).second) scan.work.push_back(key);
}

void MarkPackFileUsed(PackReferenceScan& scan, const std::string& key) {
    MarkOne(scan, key);
    // Files beside it with the same stem: a model's buffers and textures.
    const size_t slash = key.rfind('/');
    const std::string folder = key.substr(0, slash + 1);
    const std::string name = key.substr(slash + 1);
    const std::string stem = folder + name.substr(0, name.find('.')) + ".";
    for (auto it = scan.all.lower_bound(stem); it != scan.all.end() && it->starts_with(stem); ++it)
        if (it->find('/', folder.size()) == std::string::npos) MarkOne(scan, *it);
}

void AddPackReference(PackReferenceScan& scan, const std::string& token) {
    if (!token.starts_with(kPrefix) || token.size() <= kPrefix.size() ||
        token.find('/', kPrefix.size()) == std::string::npos)
        return;
    std::vector<std::string> hits;
    for (auto it = scan.all.lower_bound(token); it != scan.all.end() && it->starts_with(token); ++it) hits.push_back(*it);
    for (const std::string& key : hits) MarkPackFileUsed(scan, key);
}

// A file a model or material names: beside it or under it as written; a name
// written as a path of the machine it was made on (an FBX often keeps one) is
// looked for by its file name beside the model.
void MarkNamedFile(PackReferenceScan& scan, const std::string& base, const std::string& name) {
    const std::string file = name.substr(name.rfind('/') + 1);
    std::vector<std::string> keys;
    const bool absolute = name.front() == '/' || (name.size() > 1 && name[1] == ':');
    if (!absolute) keys.push_back((fs::path(base) / name).lexically_normal().generic_string());
    if (!file.empty()) keys.push_back((fs::path(base) / file).lexically_normal().generic_string());
    for (const std::string& key : keys)
        if (scan.all.count(key)) MarkPackFileUsed(scan, key);
}

// Texts between two `quote` characters on one line.
void AddQuotedReferences(PackReferenceScan& scan, const std::string& text, const std::string& base, char quote) {
    const std::string stops = std::string(1, quote) + "\n";
    size_t open = text.find(quote);
    while (open != std::string::npos) {
        const size_t next = text.find_first_of(stops, open + 1);
        if (next == std::string::npos) break;
        if (text[next] == '\n') {
            open = text.find(quote, open + 1);
            continue;
        }
        const std::string candidate = text.substr(open + 1, next - open - 1);
        open = text.find(quote, next + 1);
        if (candidate.empty() || candidate.size() > 1024 || candidate.find(':') != std::string::npos ||
            candidate.front() == '/')
            continue;
        AddPackReference(scan, (fs::path(base) / candidate).lexically_normal().generic_string());
    }
}

void ScanFileForPackReferences(PackReferenceScan& scan, const fs::path& file, const std::string& base,
                               bool resolveQuoted) {
    const std::string name = file.filename().string();
    if (IsDocumentFile(name)) return;
    std::optional<std::string> bytes = platform::ReadRegularFile(file.string());
    if (!bytes) return;
    // What a model or material names, in its own format, text or binary.
    for (const std::string& named : FilesNamedByModel(name, *bytes)) MarkNamedFile(scan, base, named);
    if (!IsTextContent(*bytes)) return;
    std::string text = std::move(*bytes);
    for (char& c : text)
        if (c == '\\') c = '/';
    for (size_t d = text.find(kPrefix); d != std::string::npos; d = text.find(kPrefix, d + 1)) {
        if (d != 0 && kDelimiters.find(text[d - 1]) == std::string_view::npos) {
            const size_t before = text.find_last_of(kDelimiters, d - 1);
            if (!IsContentPrefix(scan, text, before == std::string::npos ? 0 : before + 1, d)) continue;
        }
        const size_t end = text.find_first_of(kDelimiters, d);
        AddPackReference(scan, text.substr(d, end == std::string::npos ? std::string::npos : end - d));
    }
    // A model or material names its files as its format does (above): the
    // words quoted in it otherwise (an FBX's "Texture" type names) are no paths.
    if (!resolveQuoted || IsModelOrMaterialFile(name)) return;
    AddQuotedReferences(scan, text, base, '"');
    // Lua writes its strings in either quote.
    if (file.extension() == ".lua") AddQuotedReferences(scan, text, base, '\'');
}

}  // namespace

std::vector<std::string> FindUnusedPackFiles(const std::string& projectFile) {
    const fs::path parent = fs::path(projectFile).parent_path();
    const fs::path root = parent.empty() ? fs::path(".") : parent;
    std::error_code ec;
    if (!fs::is_directory(root / kFolder, ec)) return {};
    PackReferenceScan scan;
    scan.rootPath = fs::weakly_canonical(fs::absolute(root, ec), ec).generic_string();
    for (fs::recursive_directory_iterator it(root / kFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (it->is_regular_file(e)) scan.all.insert(it->path().lexically_relative(root).generic_string());
    }
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        const fs::path rel = it->path().lexically_relative(root);
        if (it->is_directory(e)) {
            if (IsExcludedFromPackage((rel / "x").generic_string()) || rel == kFolder) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(e) || IsExcludedFromPackage(rel.generic_string())) continue;
        ScanFileForPackReferences(scan, it->path(), rel.parent_path().generic_string(), false);
    }
    while (!scan.work.empty()) {
        const std::string key = scan.work.back();
        scan.work.pop_back();
        ScanFileForPackReferences(scan, root / key, fs::path(key).parent_path().generic_string(), true);
    }
    std::vector<std::string> unused;
    for (const std::string& key : scan.all)
        if (!scan.used.count(key)) unused.push_back(key);
    return unused;
}

}  // namespace zorv::asset
