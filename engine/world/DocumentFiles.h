#pragma once
// Where scene, prefab, manifest, actor and sidecar documents are read from and
// written to. Reads go through a hook the application points at the virtual
// file system (the default reads the real file system); writes always go to
// the real file system through the atomic ".tmp"-then-rename write.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/FileSystem.h"

namespace zorv::core {

// The read hook honours the document kind's size limit.
using DocumentReadFn = std::function<std::optional<std::string>(const std::string& path, std::uint64_t maxBytes)>;
using DocumentExistsFn = std::function<bool(const std::string& path)>;

// Empty callables restore the real-file-system defaults.
void SetDocumentFileHooks(DocumentReadFn read, DocumentExistsFn exists);

std::optional<std::string> ReadDocumentFile(const std::string& path,
                                            std::uint64_t maxBytes = platform::kMaxWholeFileBytes);
bool DocumentFileExists(const std::string& path);

// Dumps with sorted keys and the given indentation, then writes atomically;
// the old file stays intact on any failure. No message: callers log.
bool WriteDocumentFile(const std::string& path, const nlohmann::json& document, int indent = 2);

// Reads and parses a whole document (strict JSON). A missing file returns false
// without a message; a parse error logs "Failed to parse JSON '{}': {}".
bool LoadJsonDocument(const std::string& path, nlohmann::json& out,
                      std::uint64_t maxBytes = platform::kMaxWholeFileBytes);

}  // namespace zorv::core
