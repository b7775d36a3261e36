#pragma once
// Where scene, prefab, manifest, actor and sidecar documents are read from and
// written to. Reads go through a hook the application points at the virtual
// file system (the default reads the real file system); writes always go to
// the real file system through the atomic ".tmp"-then-rename write.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/DocumentBounds.h"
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

// Writes in the one saved form (core/JsonWrite.h), each object's keys in the
// order the file being replaced has them, atomically: the old file stays
// intact on any failure. No message: callers log.
bool WriteDocumentFile(const std::string& path, const nlohmann::json& document, int indent = 2);

// Scenes, prefabs, a folder scene's files and sidecars: room for large levels
// (a landscape's grid is values too), nesting far beyond what entities need.
inline constexpr DocumentBounds kSceneDocumentBounds{.maxBytes = 256ull << 20, .maxDepth = 64,
                                                     .maxValues = 64u << 20};

// Reads and parses a whole document within `bounds` (strict JSON). A missing
// file returns false without a message; a file past a bound logs "Refusing
// document '{}': {}", a parse error "Failed to parse JSON '{}': {}".
bool LoadJsonDocument(const std::string& path, nlohmann::json& out,
                      const DocumentBounds& bounds = kSceneDocumentBounds);
// The same bounds for a document's text already in hand: the parse error or
// the bound it breaks in `why`.
std::optional<nlohmann::json> ParseSceneDocumentText(std::string_view text, std::string& why);
// An entity's, a tree's or a level's extras text the editor keeps (undo
// states, the clipboard) within the same bounds: discarded when it breaks them
// or is not JSON.
nlohmann::json ParseSceneFragment(std::string_view text);

}  // namespace zorv::core
