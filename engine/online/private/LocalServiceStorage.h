#pragma once
// What the file-backed local services share: file names from ids, the time
// stamp, reading a document (a damaged file is kept aside, never silently
// replaced) and writing one whole through a temporary and a rename.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/DocumentBounds.h"

namespace zorv::online::local {

// Injective: bytes outside [A-Za-z0-9-] become "_" and two lower-case hex
// digits ("_" itself too), so two ids never share a file. Empty gives "_".
std::string SanitizeFileName(std::string_view id);

std::uint64_t NowSeconds();

// The largest document a local service reads.
inline constexpr std::uint64_t kMaxDocumentBytes = 64ull * 1024 * 1024;
// Friends, saves, stats and the like of one user: lists of small records.
inline constexpr core::DocumentBounds kDocumentBounds{.maxBytes = kMaxDocumentBytes, .maxDepth = 32,
                                                      .maxValues = 4u << 20};

enum class DocumentRead { Missing, Read, Damaged };

// Missing: no file. Damaged: logged as "<operation>: parse '<path>' failed:
// <why>" and renamed to "<path>.corrupt". Read: `out` holds the first JSON
// value of the file.
DocumentRead ReadDocument(const std::string& path, std::string_view operation, nlohmann::json& out);
// ReadDocument, then the document's kind: anything but an object whose "type"
// is `type` is Damaged too (reported and kept aside), since the next save
// would otherwise replace data this build could not read.
DocumentRead ReadDocumentOf(const std::string& path, std::string_view operation, std::string_view type,
                            nlohmann::json& out);
// For a member error found while taking a read document apart.
void ReportDamaged(const std::string& path, std::string_view operation, std::string_view why);
// The member when it has the JSON type wanted; null when it is absent. Any
// other type throws std::invalid_argument naming it, which the loaders catch
// and report as damage.
const nlohmann::json* MemberOfType(const nlohmann::json& object, const char* key, nlohmann::json::value_t type);

// Creates the parent folders and writes the document indented by two spaces.
// `saveOperation` names the failing step in the log ("X::SaveToDisk").
bool WriteDocument(const std::string& path, const nlohmann::json& document, std::string_view saveOperation,
                   bool pathInFolderError = true);

// An object whose "type" equals the expected text.
bool IsDocumentOf(const nlohmann::json& document, std::string_view type);
// False, with a warning and the file kept aside, when the stored "uid" names
// another user (a file copied or renamed by hand).
bool BelongsTo(const nlohmann::json& document, const std::string& path, std::string_view operation,
               std::string_view uid);

}  // namespace zorv::online::local
