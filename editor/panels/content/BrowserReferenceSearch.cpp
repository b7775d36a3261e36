/*
 * Searches text files for quoted spellings of an asset path, by plain text matching with no
 * parsing of the file formats. FindQuotedReferences walks the tree, reads each file whole and adds
 * up what CountQuotedReferences finds for each spelling. Files that cannot be read or have no
 * match leave no entry.
 */
#include "editor/panels/content/BrowserReferenceSearch.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "editor/panels/content/AssetScan.h"
#include "asset/DocumentRead.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace {

constexpr std::uint64_t kMaxSearchedFileBytes = 16ull << 20;

}  // namespace

std::size_t CountQuotedReferences(std::string_view text, std::string_view path, bool isFolder) {
    if (path.empty()) return 0;
    std::size_t count = 0;
    // The search resumes one character after each hit, so a rejected hit cannot hide a later one
    // that overlaps it.
    for (std::size_t at = text.find(path); at != std::string_view::npos; at = text.find(path, at + 1)) {
        if (at == 0) continue;
        const char quote = text[at - 1];
        if (quote != '"' && quote != '\'') continue;
        const std::size_t end = at + path.size();
        if (end >= text.size()) continue;
        if (text[end] == quote) {
            ++count;
            continue;
        }
        // Inside the folder: the path, a '/', and more before the closing quote.
        if (!isFolder || text[end] != '/') continue;
        // For the folder a/b, 'a/b/c' counts: the slash is at 4 and the closing quote at 6. "a/b/"
        // does not, since its quote at 5 follows the slash directly.
        const std::size_t close = text.find(quote, end + 1);
        if (close != std::string_view::npos && close > end + 1) ++count;
    }
    return count;
}

std::vector<FileReferences> FindQuotedReferences(const std::string& root, const std::vector<std::string>& forms, bool isFolder) {
    namespace fs = std::filesystem;
    std::vector<FileReferences> found;
    std::error_code error;
    if (!fs::is_directory(root, error)) return found;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    std::size_t visited = 0;
    for (const fs::recursive_directory_iterator end; !error && it != end && visited < kMaxScannedFiles; it.increment(error)) {
        std::error_code entryError;
        if (!fs::is_regular_file(it->symlink_status(entryError)) || entryError) continue;
        ++visited;
        const std::string file = it->path().generic_string();
        std::string refusal;
        const std::optional<std::string> text = asset::ReadTextFile(file, kMaxSearchedFileBytes, &refusal);
        if (!text) continue;
        std::size_t count = 0;
        // Counts are summed over the forms, so the spellings passed in must differ or a reference
        // is counted twice.
        for (const std::string& form : forms) count += CountQuotedReferences(*text, form, isFolder);
        if (count > 0) found.push_back({file, count});
    }
    return found;
}

}  // namespace zorv::editor
