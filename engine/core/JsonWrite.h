#pragma once
// The one form documents are saved in, so a file kept under source control
// changes only where its content did: saved again unchanged, it is the same bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/DocumentBounds.h"

namespace zorv::core {

// The document as text: two-space indentation (`indent` spaces a level), text
// as UTF-8 (bytes that are not UTF-8 replaced), a number that holds a float as
// the shortest text that reads back to that float (0.3, not 0.30000001192092896),
// an array of numbers on one line (16 to a line when longer). Each object's keys
// come in the order the same object has them in `previous` (the text the file
// held: objects matched by key, array elements by place, an element past the
// old array's end by its last), the keys it did not have after them in byte
// order. No line break after the last line. Like the JSON library's own dump,
// it throws only when there is no memory for the text.
std::string FormatJsonDocument(const nlohmann::json& document, std::string_view previous = {}, int indent = 2);

// The text the document is saved as over `path`: the file's current text
// (a regular file, not a link, of at most `maxPreviousBytes`) gives the order, and its last
// line break is kept; a new file ends with one when `lineBreakAtEnd` asks.
std::string FormatJsonDocumentOver(const std::string& path, const nlohmann::json& document,
                                   std::uint64_t maxPreviousBytes = DocumentBounds{}.maxBytes, int indent = 2,
                                   bool lineBreakAtEnd = false);

// Writes that text over `path` through the atomic ".tmp"-then-rename write: on
// any failure (no memory for the text included) the old file is intact. No
// message: callers log.
bool WriteJsonDocumentFile(const std::string& path, const nlohmann::json& document,
                           const DocumentBounds& bounds = DocumentBounds{}, int indent = 2);

}  // namespace zorv::core
