/*
 * Reads and writes JSON documents for editor code, logging each failure under the caller's tag and
 * returning false instead of throwing. Reading goes through the virtual file system and a bounded
 * parse, while writing serialises in memory first and then replaces the file atomically. A
 * separate helper settles which path a save goes to, asking the user only when none is known.
 */
#include "editor/content/LoggedJsonFile.h"

#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include "asset/VirtualFileSystem.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

namespace {
// Equals 67,108,864 bytes; used for both the file read and the parse, so the two limits agree.
constexpr uint64_t kMaxDocumentBytes = 64ull << 20;
constexpr int kMaxDepth = 256;
}  // namespace

// `out` is assigned only on success, so a caller keeps its old document after a failure. `cause`
// may be null.
bool ReadTextFileLogged(const std::string& path, json& out, const std::string& tag, std::string* cause) {
    std::string refusal;
    const std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(path, kMaxDocumentBytes, &refusal);
    const std::optional<std::string> text =
        bytes ? std::optional<std::string>(std::in_place, bytes->begin(), bytes->end()) : std::nullopt;
    if (!text) {
        core::Log<"Editor">(LogLevel::Warning, "{}: failed to open '{}' for read", tag, core::LoggedName(path));
        if (cause) *cause = refusal.empty() ? std::string("cannot be read") : refusal;
        return false;
    }
    constexpr core::DocumentBounds kBounds{.maxBytes = kMaxDocumentBytes, .maxDepth = kMaxDepth, .maxValues = 16u << 20};
    std::string why;
    std::optional<json> document = core::ParseJsonDocument(*text, kBounds, &why);
    if (!document) {
        // Shortens the parser's message before it is logged and handed back, so both carry the
        // same wording.
        if (why.starts_with("nested deeper")) why = "nested too deep";
        core::Log<"Editor">(LogLevel::Warning, "{}: parse error '{}': {}", tag, core::LoggedName(path),
                            core::LoggedName(why));
        // Only syntax errors get the prefix; a document over a limit may be valid JSON, so its
        // reason stands alone.
        if (cause) *cause = core::IsJsonSyntaxError(why) ? "not a JSON document: " + why : why;
        return false;
    }
    out = std::move(*document);
    return true;
}

bool WriteTextFileLogged(const std::string& path, const json& document, const std::string& tag) {
    std::string text;
    try {
        // Text that is not valid UTF-8 is written with replacement characters instead of making
        // dump throw.
        text = document.dump(2, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception& e) {
        core::Log<"Editor">(LogLevel::Warning, "{}: failed to open '{}' for write ({})", tag, core::LoggedName(path),
                            e.what());
        return false;
    }
    const size_t slash = path.find_last_of('/');
    // "a/b/c.json" gives "a/b"; "c.json" and "/c.json" give an empty folder, and no directory is
    // created.
    const std::string folder = slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
    if ((!folder.empty() && !platform::CreateDirectories(folder)) || !platform::WriteFileAtomic(path, text)) {
        core::Log<"Editor">(LogLevel::Warning, "{}: failed to open '{}' for write", tag, core::LoggedName(path));
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "{}: saved to '{}'", tag, core::LoggedName(path));
    // Reached only after the write succeeded, so listeners are not told of a file that was not
    // saved.
    NotifyAssetFileSaved(path);
    return true;
}

std::string ChooseAssetSavePath(const std::string& path, const std::string& documentPath, const std::string& filterName,
                                const std::string& pattern, const std::string& defaultName, PathUse typedLater) {
    // An explicit path wins over the document's own; the user is asked only when both are empty.
    if (!path.empty()) return path;
    if (!documentPath.empty()) return documentPath;
    return AskForPathNow({true, {{filterName, pattern}, {"All Files", "*.*"}}, ".", "Save Asset", defaultName}, std::move(typedLater));
}

}  // namespace zorv::editor
