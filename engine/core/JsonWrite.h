#pragma once
// The one form documents are saved in, so a file kept under source control
// changes only where its content did: saved again unchanged, it is the same bytes.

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
// order. The text ends with a line break unless `previous` was a document
// that did not. Never throws.
std::string FormatJsonDocument(const nlohmann::json& document, std::string_view previous = {}, int indent = 2);

// Writes the document over `path` in that form, the file's current text (when
// it reads within `bounds` as JSON) giving the order, through the atomic
// ".tmp"-then-rename write: on any failure the old file is intact. No message:
// callers log.
bool WriteJsonDocumentFile(const std::string& path, const nlohmann::json& document,
                           const DocumentBounds& bounds = DocumentBounds{}, int indent = 2);

}  // namespace zorv::core
