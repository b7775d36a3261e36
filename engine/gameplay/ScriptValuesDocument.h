#pragma once
// The script values file as a document: a JSON object whose number members
// are the values game scripts keep (saveNumber/loadNumber) and the editor
// lists. One bounded reader and one atomic writer for the game and the editor;
// callers log in their own words.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/DocumentBounds.h"

namespace zorv::gameplay {

// A game's handful of named numbers fits far below this; a larger file is refused.
inline constexpr std::uint64_t kMaxScriptValuesFileBytes = 1u << 20;
// Deeper documents are refused: writing one back would recurse that deep.
inline constexpr int kMaxScriptValuesDepth = 64;
// Bounds on what scripts may store: a key longer than this, or a new key once
// the document holds this many members, is refused.
inline constexpr std::size_t kMaxScriptValueKeyBytes = 256;
inline constexpr std::size_t kMaxScriptValues = 1024;
// The file's bounds. The writer's indented text takes at least four bytes a
// value, so whatever it writes within the byte limit reads back.
inline constexpr core::DocumentBounds kScriptValuesDocumentBounds{
    .maxBytes = kMaxScriptValuesFileBytes, .maxDepth = kMaxScriptValuesDepth, .maxValues = 256u << 10};

// An empty object when nothing is at `path`; none when something is there that
// is not a readable object within the bounds above, with `problem` saying why
// ("not JSON", "more than 262144 values", "larger than 1048576 bytes", ...).
std::optional<nlohmann::json> ReadScriptValuesDocument(const std::string& path, std::string& problem);
// Writes the document (indented by 2) atomically, creating missing folders; a
// text over the read limit is not written. False with `problem` on failure.
bool WriteScriptValuesDocument(const std::string& path, const nlohmann::json& document, std::string& problem);

}  // namespace zorv::gameplay
