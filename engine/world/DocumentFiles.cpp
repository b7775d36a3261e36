#include "world/DocumentFiles.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "platform/FileSystem.h"
#include "world/EntityJson.h"

namespace zorv::core {

namespace {

struct Hooks {
    DocumentReadFn read;
    DocumentExistsFn exists;
};

Hooks& GetHooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void SetDocumentFileHooks(DocumentReadFn read, DocumentExistsFn exists) {
    GetHooks().read = std::move(read);
    GetHooks().exists = std::move(exists);
}

std::optional<std::string> ReadDocumentFile(const std::string& path, std::uint64_t maxBytes) {
    if (GetHooks().read) return GetHooks().read(path, maxBytes);
    std::string refusal;
    std::optional<std::string> bytes = platform::ReadRegularFile(path, maxBytes, &refusal);
    if (!refusal.empty()) Log<"Core">(LogLevel::Error, "Refusing to read document '{}': {}", path, refusal);
    return bytes;
}

bool DocumentFileExists(const std::string& path) {
    if (GetHooks().exists) return GetHooks().exists(path);
    return platform::IsRegularFile(path);
}

bool WriteDocumentFile(const std::string& path, const nlohmann::json& document, int indent) {
    return platform::WriteFileAtomic(path, DumpDocument(document, indent));
}

bool LoadJsonDocument(const std::string& path, nlohmann::json& out, std::uint64_t maxBytes) {
    std::optional<std::string> bytes = ReadDocumentFile(path, maxBytes);
    if (!bytes) return false;
    try {
        out = nlohmann::json::parse(*bytes);
        return true;
    } catch (const nlohmann::json::exception& ex) {
        Log<"Core">(LogLevel::Error, "Failed to parse JSON '{}': {}", path, ex.what());
        return false;
    }
}

}  // namespace zorv::core
