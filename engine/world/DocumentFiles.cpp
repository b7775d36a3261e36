/*
 * Moves JSON documents between files and memory. Reads and existence checks ask the installed hook
 * first and otherwise go to the platform's file system, while writes bypass the hooks. Loading
 * reads the bytes within the size limit and then parses them under the same bounds.
 */
#include "world/DocumentFiles.h"

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"
#include "world/EntityJson.h"

namespace zorv::core {

namespace {

struct Hooks {
    DocumentReadFn read;
    DocumentExistsFn exists;
};

Hooks& GetHooks() {
    // Built on first use, so hooks may be set even during static initialisation.
    static Hooks hooks;
    return hooks;
}

}  // namespace

void SetDocumentFileHooks(DocumentReadFn read, DocumentExistsFn exists) {
    GetHooks().read = std::move(read);
    GetHooks().exists = std::move(exists);
}

std::optional<std::string> ReadDocumentFile(const std::string& path, std::uint64_t maxBytes) {
    // An installed hook replaces the platform read completely, including the refusal message
    // below.
    if (GetHooks().read) return GetHooks().read(path, maxBytes);
    std::string refusal;
    std::optional<std::string> bytes = platform::ReadRegularFile(path, maxBytes, &refusal);
    // A failure with no refusal text, such as a missing file, stays silent here.
    if (!refusal.empty()) Log<"Core">(LogLevel::Error, "Refusing to read document '{}': {}", path, refusal);
    return bytes;
}

bool DocumentFileExists(const std::string& path) {
    if (GetHooks().exists) return GetHooks().exists(path);
    return platform::IsRegularFile(path);
}

bool WriteDocumentFile(const std::string& path, const nlohmann::json& document, int indent) {
    return WriteJsonDocumentFile(path, document, kSceneDocumentBounds, indent);
}

bool LoadJsonDocument(const std::string& path, nlohmann::json& out, const DocumentBounds& bounds) {
    std::optional<std::string> bytes = ReadDocumentFile(path, bounds.maxBytes);
    if (!bytes) return false;
    std::string why;
    std::optional<nlohmann::json> document = ParseJsonDocument(*bytes, bounds, &why);
    if (!document) {
        if (IsJsonSyntaxError(why)) Log<"Core">(LogLevel::Error, "Failed to parse JSON '{}': {}", LoggedName(path), why);
        else Log<"Core">(LogLevel::Error, "Refusing document '{}': {}", LoggedName(path), LoggedName(why));
        return false;
    }
    // Assigned only after a successful parse, so a failed load leaves the caller's value as it
    // was.
    out = std::move(*document);
    return true;
}

std::optional<nlohmann::json> ParseSceneDocumentText(std::string_view text, std::string& why) {
    return ParseJsonDocument(text, kSceneDocumentBounds, &why);
}

nlohmann::json ParseSceneFragment(std::string_view text) {
    // Callers must test is_discarded(), since no reason is returned.
    return ParseJsonDocument(text, kSceneDocumentBounds).value_or(nlohmann::json(nlohmann::json::value_t::discarded));
}

}  // namespace zorv::core
